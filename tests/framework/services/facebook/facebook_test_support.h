// Shared pieces of the social-layer tests: a clean engine, a fresh event
// system and adapter, the stand-in's script, and a journal of the layer's
// events ("OnFBLoginEvent true", "OnFBRefreshPlayerInfoEvent 1001 true").
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/services/facebook/FacebookSocialAdapter.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/SocialNetwork.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel::testing {

class FacebookTest : public ::testing::Test {
protected:
    FacebookTest() {
        EventSystem::ResetInstance();
        m_Adapter = &FacebookSocialAdapter::ResetInstance();
        for (int id = static_cast<int>(SDKEventID::OnFBRefreshPlayerInfoEvent);
             id <= static_cast<int>(SDKEventID::OnFBRetrievePhoto); ++id)
            EventSystem::S().Register(static_cast<SDKEventID>(id), OnEvent(this, &FacebookTest::OnSdkEvent));
    }

    // Replaces the stand-in's script (before Init).
    void Script(const std::string& json) { ASSERT_TRUE(Engine::SocialNetworkStandIn::Local()->LoadScript(json)); }
    // Init and the completion.
    void Start() {
        m_Adapter->Init();
        Frame();
    }
    // Init, then a read (or publish) login, both answered.
    void StartLoggedIn(bool publish = false) {
        Start();
        if (publish) m_Adapter->PromptForPublishLogin();
        else m_Adapter->PromptForLogin();
        Frame(2); // the login, then the own name
        events.clear();
    }
    void Frame(int n = 1) { m_Engine.RunFrames(n); }
    std::vector<std::string> GraphRequests() const { return Engine::SocialNetworkStandIn::Local()->graphRequests(); }
    int Requests(const std::string& key) const {
        int n = 0;
        for (const auto& r : GraphRequests()) n += r == key ? 1 : 0;
        return n;
    }

    void OnSdkEvent(int key, const Args& args) {
        std::string line = EnumName(static_cast<SDKEventID>(key));
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (const bool* b = ArgAs<bool>(args, i)) line += *b ? " true" : " false";
            else if (const std::string* s = ArgAs<std::string>(args, i)) line += " " + *s;
            else line += " <value>";
        }
        events.push_back(line);
    }

    LogCapture m_Log;
    Engine::EngineTestScope m_Engine;
    FacebookSocialAdapter* m_Adapter = nullptr;
    std::vector<std::string> events;
};

} // namespace Ostrel::testing
