/*
 * Passes requests for the device id and for payload packing from one facade to a single installed
 * adapter. The Android adapter turns them into static Java calls on the game's activity class. The
 * adapter is shared static state: Init or InstallAdapter has to run first, otherwise a call logs
 * an error and gives an empty id or a null payload. An engine world reset removes it, so it must
 * then be installed again.
 */
#include "framework/services/account/AccountMgr.h"

#include "framework/foundation/core/Log.h"
#include "platform/engine/World.h"
#include "platform/sdk/GameActivity.h"

namespace Ostrel {

namespace {
[[maybe_unused]] const int s_ResetListener = Engine::World::AddResetListener([] { AccountMgr::Reset(); });

// Only a Java byte array yields bytes; null or a value of another type becomes nullopt. An empty
// array stays an empty vector, distinct from null.
ByteArray ToByteArray(const Engine::JavaValue& value) {
    if (const auto* bytes = std::get_if<Engine::JavaBytes>(&value)) return *bytes;
    return std::nullopt;
}
} // namespace

// ---- AndroidAccountAdapter ----

std::string AndroidAccountAdapter::GameActivityClass() { return Engine::GameActivity::ClassName(); }

std::shared_ptr<Engine::JavaObject> AndroidAccountAdapter::GetActivity() {
    return Engine::JavaAs<std::shared_ptr<Engine::JavaObject>>(
        Engine::JavaBridge::GetStatic(Engine::JavaBridge::kPlayerClass, "currentActivity"));
}

std::string AndroidAccountAdapter::GetOpenUdid() {
    return Engine::JavaBridge::CallStatic<std::string>(GameActivityClass(), "GetOpenUdid", {GetActivity()});
}

// Both steps get the same activity object. The compressed result goes on as a raw Java value,
// unchecked here, so a null from the first step is handed to the second.
ByteArray AndroidAccountAdapter::Encrypt(const std::string& _json) {
    const std::string activityClass = GameActivityClass();
    auto activity = GetActivity();
    Engine::JavaValue compressed = Engine::JavaBridge::CallStatic(activityClass, "HttpCompress", {activity, _json});
    return ToByteArray(Engine::JavaBridge::CallStatic(activityClass, "HttpEncrypt", {activity, std::move(compressed)}));
}

ByteArray AndroidAccountAdapter::Decrypt(const std::vector<std::uint8_t>& _data) {
    return ToByteArray(
        Engine::JavaBridge::CallStatic(GameActivityClass(), "HttpDecrypt", {GetActivity(), Engine::JavaBytes(_data)}));
}

// ---- AccountMgr ----

void AccountMgr::Init() { InstallAdapter(std::make_unique<AndroidAccountAdapter>()); }

bool AccountMgr::InstallAdapter(std::unique_ptr<IAccountAdapter> adapter) {
    return InstallAdapterOnce(m_Adapter, std::move(adapter), "AccountMgr");
}

// Guards the forwarding calls; for "Encrypt" the log reads "AccountMgr.Encrypt before Init: no
// adapter".
bool AccountMgr::HasAdapter(const char* operation) {
    if (m_Adapter) return true;
    Log::e(std::string("AccountMgr.") + operation + " before Init: no adapter");
    return false;
}

std::string AccountMgr::GetOpenUdid() { return HasAdapter("GetOpenUdid") ? m_Adapter->GetOpenUdid() : std::string(); }

ByteArray AccountMgr::Encrypt(const std::string& _json) {
    return HasAdapter("Encrypt") ? m_Adapter->Encrypt(_json) : std::nullopt;
}

ByteArray AccountMgr::Decrypt(const std::vector<std::uint8_t>& _data) {
    return HasAdapter("Decrypt") ? m_Adapter->Decrypt(_data) : std::nullopt;
}

int AccountMgr::GetPriorityScore() { throw SDKNotImplementedError("AccountMgr.GetPriorityScore"); }

bool AccountMgr::InitWithConfig(SDKConfig*, SDKAdapterConfig*) {
    throw SDKNotImplementedError("AccountMgr.InitWithConfig");
}

// Pointers obtained earlier from adapter() are invalid after this.
void AccountMgr::Reset() { m_Adapter.reset(); }

} // namespace Ostrel
