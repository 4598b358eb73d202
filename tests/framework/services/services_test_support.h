// A fixture for the service facades: a clean engine, stand-in scripts, the
// frames that carry answers from the stand-ins' threads, listeners of the
// global event system that end with the test, and an analytics hub whose
// one adapter records what reached it.
#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/analytics/AnalyticsValue.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/analytics/IDataAnalysisAdapter.h"
#include "framework/sdk/core/SDKConfig.h"
#include "framework/sdk/core/SDKEventID.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/StandInQueue.h"

namespace Ostrel::testing {

// Writes each event it gets to the SDK record: file "analytics", service
// "hub", call "CustomEvent" or "CustomEventDic", name the event id, args
// {"label": ...} or the dictionary.
class HubRecorder final : public AbstractDataAnalysisAdapter {
public:
    std::string Platform() const override { return "hub"; }
    void CustomEvent(const std::string& id, const AnalyticsValue& label) override {
        Engine::SdkRecord::Write("analytics", "hub", "CustomEvent", id, {{"label", AnalyticsText(label)}});
    }
    void CustomEventDic(const std::string& id, EventDic* dic) override {
        nlohmann::ordered_json args = nlohmann::ordered_json::object();
        if (dic) {
            for (const auto& [k, v] : *dic) args[k] = v;
        }
        Engine::SdkRecord::Write("analytics", "hub", "CustomEventDic", id, std::move(args));
    }
};

// Counts log lines written from any thread.
class LockedLogCapture {
public:
    LockedLogCapture() {
        m_Id = Engine::LogSink::AddListener([this](const std::string& message, const std::string&, Engine::LogKind) {
            std::lock_guard lock(m_Mutex);
            m_Lines.push_back(message);
        });
    }
    ~LockedLogCapture() { Engine::LogSink::RemoveListener(m_Id); }
    LockedLogCapture(const LockedLogCapture&) = delete;
    LockedLogCapture& operator=(const LockedLogCapture&) = delete;

    int Count(const std::string& part) {
        std::lock_guard lock(m_Mutex);
        int n = 0;
        for (const auto& line : m_Lines) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Lines;
    int m_Id = 0;
};

class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() { UseSettings(); }
    ~ServicesTest() override {
        for (auto& [key, listener] : m_Listeners) EventSystem::S().UnRegister(key, listener);
    }

    // Settings with every analytics record off but one, made as HubRecorder.
    static void UseSettings(const std::string& json = "{}") {
        auto config = SDKConfig::FromJson(std::string_view(json), "test", nullptr);
        DataAnalysisConfig& da = config->dataAnalysisConfig;
        for (SDKAdapterConfig* r :
             {static_cast<SDKAdapterConfig*>(&da.appsflyerConfig),
              static_cast<SDKAdapterConfig*>(&da.talkingDataConfig), static_cast<SDKAdapterConfig*>(&da.rangersConfig),
              static_cast<SDKAdapterConfig*>(&da.embedsdkConfig),
              static_cast<SDKAdapterConfig*>(&da.thinkingDataConfig),
              static_cast<SDKAdapterConfig*>(&da.firebaseConfig)}) {
            r->isEnable = false;
        }
        da.facebookConfig.isEnable = true;
        da.facebookConfig.m_AdapterClassName = "Test.HubRecorder";
        SDKConfig::SetInstance(std::move(config));
    }
    // The hub with its adapter, so events reach HubRecorder at once.
    static void StartHub() {
        DataAnalysisMgr::S()->Init();
        DataAnalysisMgr::S()->InitSupplement();
    }
    // The events HubRecorder received, by id.
    static std::vector<Engine::SdkEntry> HubEvents(const std::string& id) {
        std::vector<Engine::SdkEntry> out;
        for (auto& e : Engine::SdkRecord::Entries("analytics", "hub")) {
            if (e.name == id) out.push_back(e);
        }
        return out;
    }

    void Script(const std::string& name, const std::string& json) {
        const auto folder = std::filesystem::path(engine.persistentFolder()) / "StandIns";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (name + ".json")) << json;
    }
    // Runs frames, letting the stand-ins' threads finish between them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Engine::StandInQueue::WaitIdle();
            engine.RunFrames(1);
        }
        Engine::StandInQueue::WaitIdle();
    }
    // A listener of the global event system for this test only.
    template <class K>
    void Listen(K key, OnEvent listener) {
        EventSystem::S().Register(key, listener);
        m_Listeners.emplace_back(static_cast<int>(key), std::move(listener));
    }
    // A new run on the same persistent folder (preferences and files stay).
    void NewRun(const std::string& settings = "{}") {
        Engine::World::Reset();
        UseSettings(settings);
    }

    Engine::EngineTestScope engine;

private:
    std::vector<std::pair<int, OnEvent>> m_Listeners;
};

} // namespace Ostrel::testing
