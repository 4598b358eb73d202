// The adapter contract through which the ad facade makes handlers for one ad
// network or mediation SDK, and its base class.
//
// The facade creates the adapter by class name (registered for IAdAdapter),
// starts it with InitWithConfig, registers it under adPlatform() with the
// next platformIndex, calls InitWithData once, then asks it for one handler
// per usable row of its platform through the create operation of the row's
// kind. A create operation returns a fresh handler, or null for a kind the
// adapter does not serve.
#pragma once

#include <memory>
#include <string>

#include "framework/sdk/core/SDKAdapter.h"

namespace Ostrel {

class AdHandler;

class IAdAdapter : public virtual ISDKAdapter {
public:

    // Platform id: key of the adapter in the facade and the AdPlatform
    // column of the rows it serves.
    virtual std::string adPlatform() const = 0;
    // Added to every row's eCPM when handlers are ordered.
    virtual int adPlatformScore() const = 0;
    // Position given by the facade at registration; index of the adapter's
    // waterfall slot.
    virtual int platformIndex() const = 0;
    virtual void platformIndex(int value) = 0;

    virtual std::shared_ptr<AdHandler> CreateBannerHandler() = 0;
    virtual std::shared_ptr<AdHandler> CreateInterstitialHandler() = 0;
    virtual std::shared_ptr<AdHandler> CreateRewardVideoHandler() = 0;
    virtual std::shared_ptr<AdHandler> CreateNativeAdHandler() = 0;
    virtual std::shared_ptr<AdHandler> CreateAppWallHandler() = 0;
    virtual std::shared_ptr<AdHandler> CreateSplashAdHandler() = 0;
    virtual std::shared_ptr<AdHandler> CreateMixViewHandler() = 0;
    virtual std::shared_ptr<AdHandler> CreateMixFullScreenHandler() = 0;
    // Once, after the tables are read and before any handler is made.
    virtual void InitWithData() = 0;
};

// Every create operation makes nothing; the platform id is empty.
class AbstractAdsAdapter : public AbstractSDKAdapter, public IAdAdapter {
public:
    std::string adPlatform() const override { return {}; }
    int adPlatformScore() const override { return 0; }
    int platformIndex() const override { return m_PlatformIndex; }
    void platformIndex(int value) override { m_PlatformIndex = value; }

    std::shared_ptr<AdHandler> CreateBannerHandler() override { return nullptr; }
    std::shared_ptr<AdHandler> CreateInterstitialHandler() override { return nullptr; }
    std::shared_ptr<AdHandler> CreateNativeAdHandler() override { return nullptr; }
    std::shared_ptr<AdHandler> CreateRewardVideoHandler() override { return nullptr; }
    std::shared_ptr<AdHandler> CreateSplashAdHandler() override { return nullptr; }
    std::shared_ptr<AdHandler> CreateMixViewHandler() override { return nullptr; }
    std::shared_ptr<AdHandler> CreateMixFullScreenHandler() override { return nullptr; }
    void InitWithData() override {}
    std::shared_ptr<AdHandler> CreateAppWallHandler() override { return nullptr; }

private:
    int m_PlatformIndex = 0;
};

} // namespace Ostrel
