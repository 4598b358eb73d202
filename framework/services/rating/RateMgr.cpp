/*
 * Counts occasions for a review prompt and passes the prompt and the rating page on to a
 * replaceable handler. The manager decides when to ask; the handler decides what is shown.
 */
#include "framework/services/rating/RateMgr.h"

#include "framework/foundation/core/Log.h"
#include "framework/sdk/core/SDKConfig.h"
#include "framework/services/social/SocialMgr.h"
#include "framework/ui/UIDefine.h"
#include "framework/ui/UIMgr.h"

namespace Ostrel {

namespace {

void OpenRatePanel() {
    if (UIMgr* ui = UIMgr::S()) ui->OpenTopPanel(EngineUI::RatePanel, PanelListener(), EmptyArgs);
}

} // namespace

void RateHandler_Android::RequestReview() { OpenRatePanel(); }

void RateHandler_Android::OpenRatingPage() { SocialMgr::S().OpenMarketRatePage(); }

void RateHandler_Editor::RequestReview() { OpenRatePanel(); }

void RateHandler_Editor::OpenRatingPage() { Log::i("No rating page for editor."); }

void RateMgr::OnSingletonInit() {
    // A handler set earlier through SetHandler is kept.
    if (!m_Handler) m_Handler = std::make_unique<RateHandler_Android>();
}

// The counter rises before the frequency is checked, so a refused call still counts as an
// occasion. With a frequency of 3, counts 3 and 6 ask. Callers with different frequencies share
// the one counter. True means the occasion was due, even when no handler is installed.
bool RateMgr::RequestReviewCount(int frequency) {
    ++m_RateCount;
    if (frequency <= 0) {
        Log::w("RateMgr: a review frequency of {0} asks nothing; pass 1 or more", frequency);
        return false;
    }
    if (m_RateCount % frequency != 0) return false;
    if (m_Handler) m_Handler->RequestReview();
    return true;
}

void RateMgr::RequestReview() {
    if (m_Handler) m_Handler->RequestReview();
}

void RateMgr::OpenRatingPage() {
    if (m_Handler) m_Handler->OpenRatingPage();
}

bool RateMgr::IsInSandbox() { return m_Handler ? m_Handler->IsInSandbox() : false; }

std::string RateMgr::iOS_App_ID() {
    const SDKConfig* config = SDKConfig::S();
    return config != nullptr ? config->iosAppID : std::string();
}

std::string RateMgr::Android_App_ID() {
    const SDKConfig* config = SDKConfig::S();
    return config != nullptr ? config->bundleIDAndroid : std::string();
}

} // namespace Ostrel
