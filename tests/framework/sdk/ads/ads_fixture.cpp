/*
 * Answers the test adapter's platform, score and start result from its TestAdsConfig, so one class
 * can stand for several adapters; other settings get fixed defaults.
 */
#include "ads_fixture.h"

namespace Ostrel::adtest {

namespace {
// Null for a null config or another type, so callers check it.
const TestAdsConfig* RecordOf(SDKAdapterConfig* config) { return dynamic_cast<const TestAdsConfig*>(config); }
} // namespace

std::string TestAdsAdapter::adPlatform() const {
    const auto* r = RecordOf(m_AdapterConfig);
    return r ? r->platform : "ravsdk";
}

int TestAdsAdapter::adPlatformScore() const {
    const auto* r = RecordOf(m_AdapterConfig);
    return r ? r->score : 0;
}

bool TestAdsAdapter::DoAdapterInit(SDKConfig*, SDKAdapterConfig* adapterConfig) {
    const auto* r = RecordOf(adapterConfig);
    return r ? r->initResult : true;
}

OSTREL_REGISTER_SDK_ADAPTER(TestAdsAdapter, IAdAdapter)

} // namespace Ostrel::adtest
