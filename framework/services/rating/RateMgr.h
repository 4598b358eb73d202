// Asking the player for a review every so many occasions, through a rating
// handler of the platform.
//
//   if (RateMgr::S()->RequestReviewCount(3)) { ... }   // asked on the 3rd, 6th, ... occasion of the run
//   RateMgr::S()->OpenRatingPage();                    // the store page
//
// The manager installs RateHandler_Android when it starts: asking opens the
// framework's rating panel (EngineUI::RatePanel) on top, the rating page is
// the social facade's store page (the prompt then counts as done). The
// occasion counter starts at 0 with every run. A frequency of 0 or below
// asks nothing: the call answers false with a warning. Main thread.
#pragma once

#include <memory>
#include <string>

#include "framework/foundation/app/MonoSingleton.h"

namespace Ostrel {

class RateHandler {
public:
    virtual ~RateHandler() = default;
    virtual void RequestReview() {}
    virtual void OpenRatingPage() {}
    virtual bool IsInSandbox() { return false; }
};

class RateHandler_Android : public RateHandler {
public:
    void RequestReview() override;
    void OpenRatingPage() override;
};

class RateHandler_Editor : public RateHandler {
public:
    void RequestReview() override;
    void OpenRatingPage() override;
};

class RateMgr : public TMonoSingleton<RateMgr> {
public:
    void OnSingletonInit() override;

    bool RequestReviewCount(int frequency);
    void RequestReview();
    void OpenRatingPage();
    bool IsInSandbox();

    static std::string iOS_App_ID();
    static std::string Android_App_ID();

    int rateCount() const { return m_RateCount; }
    RateHandler* handler() const { return m_Handler.get(); }
    // Another handler (a game's own, tests).
    void SetHandler(std::unique_ptr<RateHandler> handler) { m_Handler = std::move(handler); }

private:
    std::unique_ptr<RateHandler> m_Handler;
    int m_RateCount = 0;
};

} // namespace Ostrel
