// The account service: the device id and the packing of request payloads,
// done by the game's own Android activity through the Java bridge.
//
//     AccountMgr::S().Init();                          // installs the Android adapter
//     std::string id = AccountMgr::S().GetOpenUdid();
//     ByteArray packed = AccountMgr::S().Encrypt(R"({"a":1})");   // compress, then encipher
//     ByteArray json = AccountMgr::S().Decrypt(*packed);          // decipher only
//
// Results pass through unchanged: a null payload (std::nullopt) or an empty
// id is what the adapter, or a failed bridge call (logged by the bridge),
// gave. The iOS and default adapters answer "openudid" and null payloads.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/foundation/core/Singleton.h"
#include "framework/sdk/core/SDKAdapter.h"
#include "platform/sdk/AndroidBridge.h"

namespace Ostrel {

// A Java byte[]: nullopt is null.
using ByteArray = std::optional<std::vector<std::uint8_t>>;

class IAccountAdapter : public virtual ISDKAdapter {
public:
    virtual std::string GetOpenUdid() = 0;
    virtual ByteArray Encrypt(const std::string& _json) = 0;
    virtual ByteArray Decrypt(const std::vector<std::uint8_t>& _data) = 0;
};

// Calls static methods of the game's activity class (the application
// identifier + ".MainActivity"), the current activity always first.
class AndroidAccountAdapter : public AbstractSDKAdapter, public IAccountAdapter {
public:
    // The game's activity class name.
    static std::string GameActivityClass();

    std::string GetOpenUdid() override;
    ByteArray Encrypt(const std::string& _json) override;
    ByteArray Decrypt(const std::vector<std::uint8_t>& _data) override;

private:
    static std::shared_ptr<Engine::JavaObject> GetActivity();
};

class IOSAccountAdapter : public AbstractSDKAdapter, public IAccountAdapter {
public:
    std::string GetOpenUdid() override { return "openudid"; }
    ByteArray Encrypt(const std::string&) override { return std::nullopt; }
    ByteArray Decrypt(const std::vector<std::uint8_t>&) override { return std::nullopt; }
};

class DefauleAccountAdapter : public AbstractSDKAdapter, public IAccountAdapter {
public:
    std::string GetOpenUdid() override { return "openudid"; }
    ByteArray Encrypt(const std::string&) override { return std::nullopt; }
    ByteArray Decrypt(const std::vector<std::uint8_t>&) override { return std::nullopt; }
};

class AccountMgr : public TSingleton<AccountMgr>, public IAccountAdapter {
public:
    // Installs the Android adapter; no adapter's InitWithConfig, no log, no listener.
    void Init();
    // Installs an adapter once per run (Init uses it; other platforms and
    // tests choose theirs first). False, logged, when one is installed.
    static bool InstallAdapter(std::unique_ptr<IAccountAdapter> adapter);
    static IAccountAdapter* adapter() { return m_Adapter.get(); }

    std::string GetOpenUdid() override;
    ByteArray Encrypt(const std::string& _json) override;
    ByteArray Decrypt(const std::vector<std::uint8_t>& _data) override;

    // Not supported by the facade: throw SDKNotImplementedError.
    int GetPriorityScore() override;
    bool InitWithConfig(SDKConfig* config, SDKAdapterConfig* adapterConfig) override;

    // Removes the adapter (a new engine world).
    static void Reset();

private:
    friend class TSingleton<AccountMgr>;
    AccountMgr() = default;
    static bool HasAdapter(const char* operation);

    static inline std::unique_ptr<IAccountAdapter> m_Adapter;
};

} // namespace Ostrel
