// The ad layer over the real mediation adapter and the mediation stand-in:
// the adapter registered from its own settings record, the stand-in
// answering from a script the test gives, and the eCPM events counted.
#pragma once

#include <string>
#include <vector>

#include "ads_fixture.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/ads/TorvaneAdHandlers.h"
#include "framework/sdk/ads/TorvaneAdsAdapter.h"
#include "framework/sdk/core/SDKEventID.h"
#include "platform/sdk/Mediation.h"
#include "platform/sdk/MediationStandIn.h"

namespace Ostrel::adtest {

class TorvaneTest : public AdsTest {
protected:
    TorvaneTest() {
        standIn.Reset();
        EXPECT_TRUE(standIn.LoadScript(R"({"units": {"*": {"frames": 1, "showFrames": 2}}})"));
        m_Torvane.appIDAndroid = "app-android-7";
        EventSystem::S().Register(SDKEventID::OnAdECPM, m_OnEcpm);
    }
    ~TorvaneTest() override {
        EventSystem::S().UnRegister(SDKEventID::OnAdECPM, m_OnEcpm);
        standIn.WaitIdle();
        standIn.LoadScript(R"({})");
    }

    // A fresh facade with the mediation adapter registered and the ad data
    // built from the given rows (the platform "ravsdk").
    AdsMgr& StartTorvane(const std::string& adRows, const std::string& placementRows = DefaultPlacementRows()) {
        AdsMgr& ads = StartAds(adRows, placementRows, {&m_Torvane});
        EXPECT_EQ(ads.platformCount(), 1);
        return ads;
    }

    template <class H>
    std::shared_ptr<H> TorvaneHandler(const std::string& iface, int index = 0) {
        return Handler<H>(iface, index);
    }

    Engine::MediationStandIn& standIn = Engine::MediationStandIn::S();
    TorvaneAdsConfig m_Torvane;
    std::vector<float> ecpms;

private:
    OnEvent m_OnEcpm = OnEvent([this](int, const Args& args) {
        ecpms.push_back(args.size() == 1 && args[0].type() == typeid(float) ? std::any_cast<float>(args[0]) : -1.0f);
    });
};

} // namespace Ostrel::adtest
