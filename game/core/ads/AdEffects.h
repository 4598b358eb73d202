// Ad effects: what a watched rewarded video gives, at once or for a time.
//
//   auto& mgr = AdEffectHandleMgr::S();
//   auto* h = mgr.AddAdHandler(std::make_unique<DoubleIncomeAdHandler>(AdType::DoubleIncome));
//   h->Init();                                   // restores a saved effect
//   mgr.Handle(AdType::DoubleIncome, EmptyArgs); // one more video
//   float left = mgr.GetLeftTime(AdType::DoubleIncome);
//
// The registry hands a request to the first handler of its kind; a kind
// without one is logged as an error ("Ad handler can't be found: " and the
// kind) and its time left is -1. The game starts the registry empty.
//
// A timed handler runs on the one-second ticker. Each video adds its time
// (10 s, or 1800 s for double income) to a running effect, up to the larger
// of 120 s and one video's time, so a further video never shortens it. Its
// start time ("yyyy-MM-dd HH:mm:ss", local) and total are kept in the
// preference store under "<full class name>StartTimeKey" / "TotalTimeKey",
// so an effect keeps running across a restart and ends at its start plus
// its total. A saved start that cannot be read is cleared with a warning.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Singleton.h"
#include "game/core/ads/AdType.h"
#include "game/core/time/ITimeObserver.h"
#include "platform/engine/Time.h"

namespace Corbell::Game {

class IAdEffectHandler {
public:
    virtual ~IAdEffectHandler() = default;
    virtual void Handle(const Ostrel::Args& args) = 0;
    virtual AdType GetAdType() = 0;
    virtual float GetLeftTime() = 0;
};

// The global effect flags the game rules read; each is set while its effect
// runs.
class AdEffectParams {
public:
    static inline bool isInHPAdEnhance = false;
    static inline bool isInSummonCountAdEnhance = false;
    static inline bool isInSpawnSpeedAdEnhance = false;
    static inline bool isInDoubleIncomeAdEnhance = false;
    static inline bool isInOfflineDoubleIncomeAdEnhance = false;

    static float GetADHPRatio() { return isInHPAdEnhance ? 1.2f : 1.0f; }
    // All flags false (a new run).
    static void Reset();
};

// ---- instant handlers ----

class InstantlyAdEffectHandler : public IAdEffectHandler {
public:
    explicit InstantlyAdEffectHandler(AdType adType) : m_AdType(adType) {}
    void Handle(const Ostrel::Args& /*args*/) override {}
    AdType GetAdType() override { return m_AdType; }
    float GetLeftTime() override { return 0; }

protected:
    AdType m_AdType;
};

// Runs the action (Ostrel::Run<>) it is handed as the first argument, once.
class InstantMethodAdHandler : public InstantlyAdEffectHandler {
public:
    explicit InstantMethodAdHandler(AdType adType) : InstantlyAdEffectHandler(adType) {}
    void Handle(const Ostrel::Args& args) override;
};

// ---- the timed handler ----

class PersistentlyAdEffectHandler : public ITimeObserver, public IAdEffectHandler {
public:
    static constexpr const char* kFullClassName = "Corbell.Game.PersistentlyAdEffectHandler";

    // `fullClassName` names the keys (a subclass passes its own); they are
    // derived here, so a Handle before Init writes the keys Init reads.
    explicit PersistentlyAdEffectHandler(AdType adType, std::string fullClassName = kFullClassName);
    // Leaves the ticker; the saved state stays (the game closing).
    ~PersistentlyAdEffectHandler() override;
    PersistentlyAdEffectHandler(const PersistentlyAdEffectHandler&) = delete;
    PersistentlyAdEffectHandler& operator=(const PersistentlyAdEffectHandler&) = delete;

    void Init();

    // ITimeObserver
    int GetTickInterval() override { return 1; }
    int GetTickCount() override { return m_CurTickCount; }
    int GetTotalSeconds() override { return m_AdEffectTime; }
    void OnStart() override {}
    void OnTick(int count) override;
    void OnFinished() override { EndAdEffect(); }
    void OnPause() override {}
    void OnResume() override {}
    bool ShouldRemoveWhenMapChanged() override { return false; }

    // IAdEffectHandler
    void Handle(const Ostrel::Args& args) override;
    AdType GetAdType() override { return m_AdType; }
    float GetLeftTime() override { return static_cast<float>(m_AdEffectLeftTime); }

    // The seconds left as an integer (the same value as GetLeftTime).
    int GetLeftSeconds() const { return m_AdEffectLeftTime; }
    bool GetIsShowAd() const { return m_IsInAdEffect; }
    int curTickCount() const { return m_CurTickCount; }
    int adEffectTime() const { return m_AdEffectTime; }
    int perAddTime() const { return m_PerAddTime; }
    const std::string& startTimeKey() const { return m_AdEffectStartTimeKey; }
    const std::string& totalTimeKey() const { return m_AdEffectTotalTimeKey; }

    virtual void StartAdEffect();
    virtual void EndAdEffect();
    void SetLeftTime();

protected:
    AdType m_AdType;
    int m_CurTickCount = 0;
    int m_PerAddTime = 10;
    int m_AdEffectTime = 0;
    int m_AdEffectLeftTime = 0;
    std::optional<Engine::DateTime> m_AdEffectStartTime;
    std::string m_AdEffectStartTimeKey = "AdEffectStartTimeKey";
    std::string m_AdEffectTotalTimeKey = "m_AdEffectTotalTimeKey";
    bool m_IsInAdEffect = false;

private:
    void ResetKey();
    void StartAdEffectBySavedData();
    void ClearSavedData();

    std::string m_FullClassName;
};

// Double income: 1800 s per video; sets isInDoubleIncomeAdEnhance while it runs.
class DoubleIncomeAdHandler : public PersistentlyAdEffectHandler {
public:
    static constexpr const char* kFullClassName = "Corbell.Game.DoubleIncomeAdHandler";
    explicit DoubleIncomeAdHandler(AdType adType);

    void StartAdEffect() override;
    void EndAdEffect() override;
    void OnTick(int count) override { PersistentlyAdEffectHandler::OnTick(count); }
};

// ---- the registry ----

class AdEffectHandleMgr : public Ostrel::TSingleton<AdEffectHandleMgr> {
public:
    void Init() {}
    void InitAllAdHander() {}
    void Update() {}

    // Appends a handler (the registry owns it) and answers it.
    template <class H>
    H* AddAdHandler(std::unique_ptr<H> handler) {
        H* raw = handler.get();
        if (raw != nullptr) m_AdHandlerList.push_back(std::move(handler));
        return raw;
    }
    void Handle(AdType adType, const Ostrel::Args& args);
    IAdEffectHandler* GetAdHandler(AdType adType);
    float GetLeftTime(AdType adType);
    std::size_t handlerCount() const { return m_AdHandlerList.size(); }

private:
    std::vector<std::unique_ptr<IAdEffectHandler>> m_AdHandlerList;
};

} // namespace Corbell::Game
