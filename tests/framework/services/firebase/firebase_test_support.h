// A fixture for the Firebase manager: a clean engine, a Firebase script and
// the frames that carry the answers from the stand-in's threads.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/core/SDKConfig.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/services/firebase/FirebaseMgr.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/StandInQueue.h"

namespace Ostrel::testing {

class FirebaseTest : public ::testing::Test {
protected:
    FirebaseTest() { UseSettings(); }

    static void UseSettings() { SDKConfig::SetInstance(SDKConfig::FromJson(std::string_view("{}"), "test", nullptr)); }

    void Script(const std::string& name, const std::string& json) {
        const auto folder = std::filesystem::path(engine.persistentFolder()) / "StandIns";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (name + ".json")) << json;
    }
    // Runs frames, letting the stand-in's threads finish between them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Engine::StandInQueue::WaitIdle();
            engine.RunFrames(1);
        }
        Engine::StandInQueue::WaitIdle();
    }
    // Counts OnFirebaseRemoteFinish from now on.
    void CountFinish() {
        EventSystem::S().Register(SDKEventID::OnFirebaseRemoteFinish, OnEvent([this](int, const Args&) { ++finishCount; }));
    }
    // A new run on the same persistent folder (preferences and files stay).
    void NewRun() {
        Engine::World::Reset();
        UseSettings();
    }

    Engine::EngineTestScope engine;
    int finishCount = 0;
};

} // namespace Ostrel::testing
