// MediationStandIn: the local stand-in of the ad-mediation service, the one
// Mediation::Service() answers with unless another service was installed.
// It fills, fails and shows ads as its script says
// (Resources/Config/StandIns/Mediation.json), records what it was asked in
// the SDK record, and hands the ads it shows to MediationScreen to draw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/Mediation.h"

namespace Engine {

// One ad on screen, as the stand-in draws it.
struct MediationScreenAd {
    std::int64_t serial = 0;
    // The ad's place in the stand-in's rotation of adverts: its serial
    // counted from the stand-in's last reset, so that a run after a reset
    // shows what the same run in a fresh process shows.
    std::int64_t rotation = 0;
    MediationAdKind kind = MediationAdKind::Banner;
    std::string unitId;
    int network = 0;
    float ecpm = 0.0f;
    // Full-screen kinds and splash cover the screen; banners and mixed views
    // are rectangles.
    bool fullScreen = false;
    // Seconds of the countdown left (0 once it passed).
    float secondsLeft = 0.0f;
    bool skippable = false; // a rewarded video before its countdown ended
    bool closable = false;  // the close button is offered
    // Banners and mixed views, in dp from the top-left corner of the screen:
    // a preset (MediationPosition) with offsets, or a custom point.
    int positionPreset = MediationPosition::Bottom;
    bool customPosition = false;
    int xDp = 0, yDp = 0;
    int widthDp = 0, heightDp = 0;
};

class MediationStandIn : public IMediationService {
public:
    static constexpr int kBannerWidthDp = 320, kBannerHeightDp = 50;
    static constexpr int kMixViewWidthDp = 300, kMixViewHeightDp = 250;

    // The process-wide stand-in (reset with the engine world).
    static MediationStandIn& S();

    MediationStandIn();
    ~MediationStandIn() override;

    // Loads the script: the persistent copy when there is one, else the
    // packaged file; missing both, every unit fills on the next frame.
    void LoadDefaultScript();
    // Replaces the script with `json`; false (logged) for a malformed text,
    // which leaves every unit filling on the next frame.
    bool LoadScript(std::string_view json);
    // Forgets every ad object, pending answer and count (keeps the script).
    void Reset();
    // Returns once every answer handed to the worker thread has run
    // (at once in "main" mode).
    void WaitIdle();
    // Answers due are handed out at the start of each frame; tests without
    // a frame loop may call this instead.
    void Tick();

    // What happened so far (tests): the record lines of this run, and counters.
    std::vector<std::string> recordLines() const;
    int loadCount(std::string_view unitId) const;
    int showCount(std::string_view unitId) const;
    bool isWorkerThread() const;
    bool initialized() const;
    std::string lastInitAppId() const;
    // True while the ad of this session is on screen (full-screen kinds
    // between show and close; banners and mix views between show and hide).
    bool IsShowing(const MediationAdSession& ad) const;

    // The ads on screen, in the order they showed (main thread).
    std::vector<MediationScreenAd> ScreenAds() const;
    // A tap on the ad: a click (shown ads only). False when not on screen.
    bool TapAd(std::int64_t serial);
    // The close button: a rewarded video before its countdown ended closes
    // without reward ("Skip"); the other kinds close once their countdown
    // passed. False when the ad offers no close now.
    bool TapClose(std::int64_t serial);

    // IMediationService
    void SetLogEnable(bool enable) override;
    void SetGdprConsent(bool consent) override;
    void Init(const std::string& appId) override;
    std::string GetAppId() override;
    std::string GetChannel() override;
    std::string GetAdUnitId(std::string_view name) override;
    void Attach(const std::shared_ptr<MediationAdSession>& ad) override;
    void Detach(const std::shared_ptr<MediationAdSession>& ad) override;
    void Call(const std::shared_ptr<MediationAdSession>& ad, MediationCall call, const std::string& sceneId,
              int orientation) override;
    bool IsReady(const MediationAdSession& ad) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace Engine
