/*
 * Answers one Firebase remote value, but only after the event that reports the remote
 * configuration's arrival. Init clears the arrival flag and registers the handler that sets it, so
 * it has to run before that event is sent.
 */
#include "game/core/ab/FirebaseGetValueMgr.h"

#include <cstdint>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/sdk/core/SDKEventID.h"
#include "platform/sdk/Firebase.h"

namespace Corbell::Game {

void FirebaseGetValueMgr::Init() {
    isRemoteFinish = false;
    Ostrel::EventSystem::S().Register(Ostrel::SDKEventID::OnFirebaseRemoteFinish,
                                      Ostrel::OnEvent(this, &FirebaseGetValueMgr::OnFirebaseRemoteFinish));
}

void FirebaseGetValueMgr::OnFirebaseRemoteFinish(int /*key*/, const Ostrel::Args& /*args*/) {
    isRemoteFinish = true;
    Ostrel::Log::i("FirebaseRemoteFinish");
}

int FirebaseGetValueMgr::LazadaEntrance_Ipu() const {
    const char* flag = isRemoteFinish ? "True" : "False";
    // Before arrival the answer is 3, which a caller cannot tell from a remote value of 3 without
    // asking IsRemoteFinish.
    if (!isRemoteFinish) {
        Ostrel::Log::i("Firebase云配数据获取：尝试获取了{0}，但是云配拉取成功状态{1}", kLazadaEntranceKey, flag);
        return kBeforeRemote;
    }
    // Keeps the low 32 bits and reads them as signed: 4294967301 becomes 5, and 4294967295 becomes
    // -1.
    const auto value =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(Engine::RemoteValues::Int64(kLazadaEntranceKey)));
    Ostrel::Log::i("Firebase云配数据获取：获取了{0}，得到的值是{1}，云配拉取成功状态{2}", kLazadaEntranceKey, value,
                   flag);
    return value;
}

} // namespace Corbell::Game
