// The analytics hub: the one door through which the system reports analytics.
//
//     DataAnalysisMgr::S()->Init();                       // at start: install date, start events in 15 s
//     DataAnalysisMgr::S()->InitSupplement();             // after the first permission answer: the adapters
//     DataAnalysisMgr::S()->CustomEvent("LevelStart", "3");
//     DataAnalysisMgr::S()->CustomEventLifeCircleSingle("tutorial_done", "");   // once per installation
//
// Sections:
//   Start          Init (install date and day count, the start events 15 s
//                  later, the focus listener, panel logging) and
//                  InitSupplement (the adapters from the SDK settings, the
//                  day-1 retention check 5 s later)
//   Fan-out        each call reaches every registered adapter in
//                  registration order; CustomEvent and
//                  CustomEventDicWithoutAppsflyer skip the attribution
//                  adapter (platform "appsflyer")
//   Once-only      per run, per installation, per install day; the mark is
//                  written before the send, and a call made before the
//                  adapters exist is held whole, so its mark waits with it
//                  (a run that ends first stores no mark: the event is
//                  offered again in the next run, never lost). Where one
//                  frame writes many marks (the start events, the held
//                  calls, the minute tick) they are stored in one
//                  preference batch (one sync), and the events of that
//                  frame go out once it is committed, so a stored mark's
//                  event is never sent twice
//   Panel logging  the UI manager's panel-event logger
//
// Rules that keep the reports whole:
// - Events sent before InitSupplement are held, in order (at most
//   kMaxHeldCalls; the oldest is dropped with a warning), and fanned out once
//   the adapters are registered. With analytics switched off (or no SDK
//   settings) they are dropped with one warning.
// - Each adapter call is guarded: a throwing adapter is logged with the
//   operation's name and the adapters after it still get the call.
// - A call from another thread (an SDK's callback thread) is posted to the
//   main thread with copies of its arguments; maps reach adapters by pointer
//   only on the main thread, so there an adapter's additions stay visible to
//   the caller.
// - The install date is stored as "yyyy-MM-dd"; older texts in the long date
//   form ("Sunday, March 3, 2024") still read. A text that reads as neither
//   is kept, logged, and the run counts as install day 0.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Args.h"
#include "framework/sdk/analytics/AnalyticsValue.h"
#include "framework/sdk/analytics/IDataAnalysisAdapter.h"
#include "framework/sdk/analytics/KestruneEvtDefine.h"
#include "framework/ui/UIDefine.h"
#include "platform/engine/Time.h"

namespace Ostrel {

class TDPurchase;

class DataAnalysisMgr : public TMonoSingleton<DataAnalysisMgr>, public IPanelEventLogger {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::DataAnalysisMgr;
    static constexpr const char* KEY_APP_INSTALL_TIME = "key_install1027";
    // Where the first-five-days counter keeps its sent mark (its own key holds the count).
    static constexpr const char* kLoginInDaySentKey = "Login_Count_InDay5_sent";
    static constexpr std::size_t kMaxHeldCalls = 500;
    static constexpr float kStartEventsDelay = 15.0f;
    static constexpr float kRetentionDelay = 5.0f;
    static constexpr float kOnlineTick = 60.0f;

    DataAnalysisMgr() = default;
    // A copy (a cloned object) starts empty: adapters and marks belong to one hub.
    DataAnalysisMgr(const DataAnalysisMgr& other) : TMonoSingleton<DataAnalysisMgr>(other), IPanelEventLogger() {}

    // ---- start
    void Init();
    void InitSupplement();
    bool isAdapterInited() const { return m_IsAdapterInited; }
    int installDays() const { return m_InstallDays; }
    const std::string& installDaysString() const { return m_InstallDaysString; }
    const std::string& installDaysStringMax() const { return m_InstallDaysStringMax; }
    // The hub's own platform id: empty.
    std::string Platform() const { return {}; }

    // ---- fan-out
    void OnApplicationFocus();
    void LevelBegin(const std::string& levelID);
    void LevelComplate(const std::string& levelID);
    void LevelFailed(const std::string& levelID, const std::string& reason);
    // Every adapter except the attribution adapter.
    void CustomEvent(const std::string& eventID, const AnalyticsValue& label = {});
    // Every adapter, the attribution adapter included.
    void CustomEventWithAppsflyer(const std::string& eventID, const AnalyticsValue& label = {});
    void CustomValueEvent(const std::string& eventID, float value, const std::string& label, EventDic* dic);
    void CustomValueEvent(const std::string& eventID, float value, const std::string& label, EventObjDic* dic);
    void CustomEventDurationStart(const std::string& eventID);
    void CustomEventDuration(const std::string& eventID, std::int64_t duration);
    void CustomEventMapValue(const std::string& key, const std::string& value);
    void CustomEventMapSend(const std::string& eventID);
    void Pay(double cash, double coin);
    // The row's price as it stands and its item count.
    void Pay(const TDPurchase& data);
    void SetUserLevel(int level);
    void CustomEventDic(const std::string& eventId, EventDic* dic);
    void CustomEventDic(const std::string& eventId, EventObjDic* dic);
    // CustomEventDic on every adapter except the attribution adapter.
    void CustomEventDicWithoutAppsflyer(const std::string& eventId, EventDic* dic);
    void CheckRemoteConfig();
    void AddIgnoreEvent(const std::string& adapterClassName, const std::vector<std::string>& eventIDs);
    void AddWhiteListEvent(const std::string& adapterClassName, const std::vector<std::string>& eventIDs);

    // ---- once-only and dated variants
    void CustomEventSingleton(const std::string& eventID, const std::string& label = {});
    void CustomEventLifeCircleSingle(const std::string& eventID, const std::string& label = {});
    void CustomEventDicLifeCircleSingle(const std::string& eventID, EventDic* dic);
    void CustomEventDailySingle(const std::string& eventID, const std::string& label, bool max);
    void CustomEventDailySingleDic(const std::string& eventID, EventDic* dic);
    void CustomEventWithDate(const std::string& eventID, const std::string& label, bool max);
    void CheckRetention(bool isPauseCheck);

    // ---- panel logging
    void LogPanelOpen(const std::string& name, PanelEventLogType eventType) override;
    void LogPanelClose(const std::string& name, PanelEventLogType eventType) override;

    // ---- named game-value events (DataAnalysisMgrNamed.cpp): each builds its
    // own parameter map and sends it with CustomEventDic; those without
    // parameters go through CustomEvent without a label.
    using GameResultType = KestruneEvtDefine::GameResultType;
    using CommonResultType = KestruneEvtDefine::CommonResultType;
    using PageClickType = KestruneEvtDefine::PageClickType;
    void KestruneEvt_Guide(int guideId, const std::string& type);
    void KestruneEvt_CheckIn(int day, const std::string& scene);
    void KestruneEvt_SignUp(const std::string& type, CommonResultType result, const std::string& description);
    void KestruneEvt_CoinAquired(const std::string& type, double value, const std::string& source);
    void KestruneEvt_CoinUsed(const std::string& type, double value);
    void KestruneEvt_LevelUp(int value, const std::string& source);
    void KestruneEvt_ToolAcquire(const std::string& type, const std::string& value, const std::string& source);
    void KestruneEvt_ToolUpdate(const std::string& type, const std::string& value);
    void KestruneEvt_ToolUse(const std::string& type, const std::string& value);
    void KestruneEvt_ToolSold(const std::string& type, const std::string& value);
    void KestruneEvt_FinishGameMatch();
    void KestruneEvt_StartPlay(const std::string& stageId);
    void KestruneEvt_EndPlay(const std::string& stageId, GameResultType result, int time);
    void KestruneEvt_Task(int taskId, GameResultType result, const std::string& des);
    void KestruneEvt_ADRewardSceneShow(const std::string& scene);
    void KestruneEvt_ADRewardRequest(const std::string& clickDesc);
    void KestruneEvt_PageView(const std::string& pageId);
    void KestruneEvt_PageItemClick(const std::string& pageId, const std::string& description, PageClickType clickType,
                                   const std::string& target, const std::string& source);
    // Also gives the id to the attribution SDK (unless the embedded SDK
    // forwards attribution) and to the embedded SDK.
    void KestruneEvt_UserLogin(const std::string& userId, const std::string& type, CommonResultType resultType,
                               const std::string& des);
    void KestruneEvt_UserLogout(const std::string& userId);
    void KestruneEvt_OpenShare();
    void KestruneEvt_StartShare();
    void KestruneEvt_WithdrawSuccess(const std::string& withdrawId, double value);
    void KestruneEvt_WithdrawFail(const std::string& withdrawId, const std::string& type, const std::string& desc);
    void KestruneEvt_PurchaseRequest(const std::string& itemId, const std::string& orderId, const std::string& usdPrice);
    void KestruneEvt_PurchaseSuccess(const std::string& itemId, const std::string& orderId, const std::string& usdPrice);
    void KestruneEvt_PurchaseCancel(const std::string& itemId, const std::string& orderId, const std::string& usdPrice);
    void KestruneEvt_PurchaseFailed(const std::string& itemId, const std::string& orderId, const std::string& usdPrice,
                                    const std::string& desc);
    void KestruneEvt_FirstGetCoin();
    // Key behaviours 1 to 11 except 3 (taken by the back end): "w_key_behavior<n>".
    void CustomEvent_KeyBehavior(int keyIndex, const AnalyticsValue& label);

    // Runs `work` with the marks it writes in one preference batch, then
    // sends the events it made (a frame that makes many once-only events).
    void WithMarksInOneWrite(const std::function<void()>& work);

    // ---- inspection (tests, debug panels)
    const std::vector<std::unique_ptr<IDataAnalysisAdapter>>& adapters() const { return m_Adapters; }
    std::size_t heldCallCount() const { return m_Held.size(); }
    // Adds an adapter after the registered ones (tests and game-made adapters).
    void AddAdapter(std::unique_ptr<IDataAnalysisAdapter> adapter, std::string name);

    // Reads an install date text: "yyyy-MM-dd", else the long date form.
    static std::optional<Engine::DateTime> ParseInstallDate(std::string_view text);

protected:
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    using AdapterCall = std::function<void(IDataAnalysisAdapter&)>;

    void RegisterAdapters();
    void LogPanel(const std::string& text, PanelEventLogType eventType);
    void FanOut(const char* op, const AdapterCall& call, bool skipAppsflyer = false);
    // The rules above for one call `Method(args...)`, written once: true when
    // the call was taken away to run again later on the main thread (with
    // copies of its arguments, a map copied whole), false when it is to run
    // now. PostIfOffMain takes it away from another thread; HoldWhole also
    // holds it while the adapters are not registered (the once-only calls:
    // their mark waits with the send); Defer also keeps a send made while a
    // batch of marks is under way until the batch is committed.
    template <auto Method, class... A>
    bool PostIfOffMain(const A&... args);
    template <auto Method, class... A>
    bool HoldWhole(const A&... args);
    template <auto Method, class... A>
    bool Defer(const A&... args);
    void Hold(std::function<void()> work);
    void SendHeld();

    void FixInstallDays();
    void SendStartEvents();
    void CountLoginInFirstDays();
    void SendLoginInFirstDays();
    void CountLoginAfterSevenDays();
    void CountFiveRunsInADay();
    void CountOnlineTime();
    // The one-minute tick: counts the minute for the day it is played in.
    void CountOnlineMinute();
    // Closes the minutes of an earlier day than `day` (reported when more
    // than 10) and makes `day` the counted one.
    void RollOnlineDay(int day);
    // Whole local days from the stored install date to now (0 when unreadable).
    int InstallDayNow() const;
    void OnFocusChange(int key, const Args& args);

    std::vector<std::unique_ptr<IDataAnalysisAdapter>> m_Adapters;
    std::vector<std::string> m_AdapterNames;
    std::map<std::string, bool, std::less<>> m_SingleEventMap;
    EventObjDic m_EvtParamDict;
    int m_InstallDays = 0;
    std::string m_InstallDaysString = "0";
    std::string m_InstallDaysStringMax = "0";
    bool m_IsAdapterInited = false;
    bool m_IsInited = false;
    bool m_FocusListening = false;
    std::deque<std::function<void()>> m_Held;
    int m_MarkBatchDepth = 0;
    std::vector<std::function<void()>> m_AfterMarks; // sends waiting for the marks' commit
    std::size_t m_DroppedHeld = 0;
    std::vector<int> m_TimerIds;
};

} // namespace Ostrel
