// One remote-configuration value, answered only once the remote
// configuration has arrived:
//
//   FirebaseGetValueMgr::S().Init();                  // hears SDKEventID::OnFirebaseRemoteFinish
//   int entrance = FirebaseGetValueMgr::S().LazadaEntrance_Ipu();   // 3 until then
//
// Nothing in the game starts it yet. Main thread only.
#pragma once

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Singleton.h"

namespace Corbell::Game {

class FirebaseGetValueMgr : public Ostrel::TSingleton<FirebaseGetValueMgr> {
public:
    static constexpr const char* kLazadaEntranceKey = "LazadaEntrance_Ipu";
    static constexpr int kBeforeRemote = 3;

    void Init();
    void OnFirebaseRemoteFinish(int key, const Ostrel::Args& args);
    // The remote value (low 32 bits of its integer form) once arrived, else 3.
    int LazadaEntrance_Ipu() const;

    bool IsRemoteFinish() const { return isRemoteFinish; }
    void IsRemoteFinish(bool value) { isRemoteFinish = value; }

private:
    bool isRemoteFinish = false;
};

} // namespace Corbell::Game
