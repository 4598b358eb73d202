// A fixture for the Firebase manager: a clean engine, a Firebase script and
// the frames that carry the answers from the stand-in's threads.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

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
    ~FirebaseTest() override {
        for (auto& [key, listener] : m_Listeners) EventSystem::S().UnRegister(key, listener);
    }

    // A listener of the global event system for this test only.
    void Listen(SDKEventID key, OnEvent listener) {
        EventSystem::S().Register(key, listener);
        m_Listeners.emplace_back(key, std::move(listener));
    }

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
        Listen(SDKEventID::OnFirebaseRemoteFinish, OnEvent([this](int, const Args&) { ++finishCount; }));
    }
    // A new run on the same persistent folder (preferences and files stay).
    void NewRun() {
        Engine::World::Reset();
        UseSettings();
    }

    Engine::EngineTestScope engine;
    int finishCount = 0;

private:
    std::vector<std::pair<SDKEventID, OnEvent>> m_Listeners;
};

} // namespace Ostrel::testing
