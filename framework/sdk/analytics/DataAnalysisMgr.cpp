/*
 * Takes analytics calls from the game and passes each one to the adapters that started, guarding
 * every adapter so that one failing does not stop the rest. A call first moves to the main thread,
 * then waits in a queue until InitSupplement has registered the adapters, and inside a batch of
 * stored marks it waits again until those marks are written. Init comes first, because it works
 * out the install day that the daily and dated events use; InitSupplement then makes the adapters
 * and sends what was held. On top of the plain fan-out sit once-only events with their marks in
 * memory or in Prefs, and the login, online-time, retention and panel reports built from them.
 */
#include "framework/sdk/analytics/DataAnalysisMgr.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <exception>
#include <tuple>

#include <fmt/format.h>

#include "framework/foundation/core/ERunner.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/sdk/analytics/DataAnalysisDefine.h"
#include "framework/sdk/core/SDKConfig.h"
#include "framework/sdk/core/SDKThread.h"
#include "framework/tables/TDPurchaseTable.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/FrameLoop.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

ENGINE_REGISTER_COMPONENT(DataAnalysisMgr)

namespace {

using Engine::Prefs;
using DAD = DataAnalysisDefine;

constexpr std::array<std::string_view, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                      "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

std::string IsoDate(const Engine::DateTime& d) { return fmt::format("{:04}-{:02}-{:02}", d.year, d.month, d.day); }

// True only when the whole text is one number: "12a" fails the end check, and blanks or a plus
// sign are not read, so callers trim first. A minus sign is read; ValidDate turns such values
// away.
bool ReadInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The month is checked before it indexes the table. By the leap rule February has 29 days in 2000
// (divisible by 400) but 28 in 1900 (divisible by 100 only).
bool ValidDate(int y, int m, int d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// Checks first, so no seconds are computed from a day that does not exist, such as February 30.
// The result is what FromUnixSeconds makes of the seconds, not the partly filled struct.
std::optional<Engine::DateTime> MakeDate(int y, int m, int d) {
    if (!ValidDate(y, m, d)) return std::nullopt;
    Engine::DateTime dt;
    dt.year = y;
    dt.month = m;
    dt.day = d;
    return Engine::DateTime::FromUnixSeconds(dt.ToUnixSeconds());
}

// One operation of an overloaded name, as a member pointer.
template <class... P>
constexpr auto Overload(void (DataAnalysisMgr::*method)(P...)) {
    // The parameter types named at the call pick the overload; a bare &DataAnalysisMgr::Pay could
    // not serve as a template argument, as it names two functions.
    return method;
}

// What a call taken away for later keeps of one argument: a map pointer
// becomes a copy of the map (null stays null), anything else a copy.
template <class T>
struct Kept {
    static T Keep(const T& value) { return value; }
    static const T& Pass(const T& kept) { return kept; }
};
template <class Dic>
struct Kept<Dic*> {
    // The caller's map may be a local or be reused before the replay, so its contents are copied.
    // A shared pointer keeps the closure copyable, as std::function requires.
    static std::shared_ptr<Dic> Keep(Dic* dic) { return dic ? std::make_shared<Dic>(*dic) : nullptr; }
    // Adapters get a map they may write to, but it is the kept copy: what they add in a replayed
    // call does not reach the caller's map.
    static Dic* Pass(const std::shared_ptr<Dic>& kept) { return kept.get(); }
};

// `Method(args...)` on the hub, later, with kept copies; nothing once the
// hub is gone.
template <auto Method, class... A>
std::function<void()> Replay(DataAnalysisMgr* hub, const A&... args) {
    // Everything is copied into the closure, so the replay depends on no argument of the original
    // call. The handle is asked again at run time, because the hub can be destroyed while the call
    // waits.
    return [h = Engine::Handle<DataAnalysisMgr>(hub), kept = std::make_tuple(Kept<A>::Keep(args)...)] {
        DataAnalysisMgr* live = h.Get();
        if (live == nullptr) return;
        std::apply([live](const auto&... k) { (live->*Method)(Kept<A>::Pass(k)...); }, kept);
    };
}

// Rethrows the stored exception to get at its text. A null pointer gives an empty string, and
// anything not derived from std::exception gives "unknown failure".
std::string ExceptionText(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
    return {};
}

} // namespace

// ---- install date ---------------------------------------------------------------

std::optional<Engine::DateTime> DataAnalysisMgr::ParseInstallDate(std::string_view text) {
    text = Trim(text);
    // "yyyy-MM-dd"
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        int y = 0, m = 0, d = 0;
        if (ReadInt(text.substr(0, 4), y) && ReadInt(text.substr(5, 2), m) && ReadInt(text.substr(8, 2), d)) {
            return MakeDate(y, m, d);
        }
        return std::nullopt;
    }
    // "[dddd, ]MMMM d, yyyy"
    if (auto comma = text.find(','); comma != std::string_view::npos) {
        std::string_view head = Trim(text.substr(0, comma));
        for (std::string_view day : kWeekdays) {
            if (head == day) {
                text = Trim(text.substr(comma + 1));
                break;
            }
        }
    }
    auto space = text.find(' ');
    auto comma = text.find(',');
    // In "May 3, yyyy" the space is at 3 and the comma at 5. An unknown word in front, as in "Foo,
    // May 3, yyyy", puts the comma before the space and is refused here.
    if (space == std::string_view::npos || comma == std::string_view::npos || comma < space) return std::nullopt;
    std::string_view monthName = text.substr(0, space);
    int m = 0;
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (monthName == kMonths[i]) m = static_cast<int>(i) + 1;
    }
    int d = 0, y = 0;
    // Month 0 means that no name matched; names must match exactly, capital letter included.
    if (m == 0 || !ReadInt(Trim(text.substr(space + 1, comma - space - 1)), d) ||
        !ReadInt(Trim(text.substr(comma + 1)), y)) {
        return std::nullopt;
    }
    return MakeDate(y, m, d);
}

// Whole days from the stored install date to today's date: installed on the 1st and asked on the
// 4th gives 3. A missing or unreadable date gives 0. It reads the clock on each call, unlike
// m_InstallDays.
int DataAnalysisMgr::InstallDayNow() const {
    std::optional<Engine::DateTime> installed = ParseInstallDate(Prefs::GetString(KEY_APP_INSTALL_TIME, ""));
    if (!installed) return 0;
    std::int64_t today = Engine::WallClock::Now().Date().ToUnixSeconds();
    return static_cast<int>((today - installed->ToUnixSeconds()) / 86400);
}

// Fixes the install day for the run. The first start, with no stored date, writes today's date and
// so counts as day 0. The daily marks compare against m_InstallDays, so this has to run before any
// of them.
void DataAnalysisMgr::FixInstallDays() {
    std::string stored = Prefs::GetString(KEY_APP_INSTALL_TIME, "");
    if (stored.empty()) {
        Engine::DateTime now = Engine::WallClock::Now();
        stored = IsoDate(now);
        Prefs::SetString(KEY_APP_INSTALL_TIME, stored);
        Prefs::SetString(DAD::FIRST_INSTALL_TIME, now.ToString());
        Prefs::Save();
    }
    m_InstallDays = 0;
    if (ParseInstallDate(stored)) {
        m_InstallDays = InstallDayNow();
    } else {
        Log::w("DataAnalysisMgr: the install date \"{0}\" does not read as a date; it is kept and this run counts as "
               "install day 0",
               stored);
    }
    m_InstallDaysString = std::to_string(m_InstallDays);
    // The capped text keeps late days under one label: day 12 gives "12" in both strings, day 45
    // gives "45" and "30".
    m_InstallDaysStringMax = m_InstallDays >= 30 ? "30" : m_InstallDaysString;
}

// ---- start ----------------------------------------------------------------------

void DataAnalysisMgr::Init() {
    // Off the main thread the whole call is posted and this one ends; the replay passes this line
    // and does the work.
    if (PostIfOffMain<&DataAnalysisMgr::Init>()) return;
    if (UIMgr* ui = UIMgr::S()) ui->panelEventLogger(this);
    FixInstallDays();
    // The timer callbacks hold a handle instead of this, so a tick that comes after the hub is
    // gone does nothing.
    Engine::Handle<DataAnalysisMgr> self(this);
    if (Timer* timer = Timer::S()) {
        m_TimerIds.push_back(timer->Post2Really(Run<int>([self](int) {
                                                    if (self) self->SendStartEvents();
                                                }),
                                                kStartEventsDelay));
        m_TimerIds.push_back(timer->Post2Really(Run<int>([self](int) {
                                                    if (self) self->CountOnlineMinute();
                                                }),
                                                kOnlineTick, -1));
    }
    // The flag keeps a repeated Init from registering the focus callback twice, and tells
    // OnDestroy whether there is one to remove.
    if (!m_FocusListening) {
        m_FocusListening = true;
        EventSystem::S().Register(EngineEventID::OnApplicationFocusChange, OnEvent(this, &DataAnalysisMgr::OnFocusChange));
    }
    m_IsInited = true;
    Log::i("Init[DataAnalysisMgr]");
}

void DataAnalysisMgr::InitSupplement() {
    if (PostIfOffMain<&DataAnalysisMgr::InitSupplement>()) return;
    RegisterAdapters();
    // Set after the adapters exist and before SendHeld: with the flag still false, the replayed
    // calls would go straight back into the queue. It is set even if no adapter started, so later
    // calls reach an empty list instead of piling up.
    m_IsAdapterInited = true;
    SendHeld();
    Engine::Handle<DataAnalysisMgr> self(this);
    if (Timer* timer = Timer::S()) {
        m_TimerIds.push_back(timer->Post2Really(Run<int>([self](int) {
                                                    if (self) self->CheckRetention(false);
                                                }),
                                                kRetentionDelay));
    }
}

void DataAnalysisMgr::RegisterAdapters() {
    // Starts from an empty list, so adapters added earlier through AddAdapter are dropped too. The
    // two vectors run in parallel: index i in one is the name or the adapter of index i in the
    // other.
    m_Adapters.clear();
    m_AdapterNames.clear();
    SDKConfig* config = SDKConfig::S();
    if (config == nullptr || !config->dataAnalysisConfig.isEnable) {
        Log::w("DataAnalysis System Is Not Enable.");
        return;
    }
    DataAnalysisConfig& da = config->dataAnalysisConfig;
    // The order here is the order in which the adapters receive each call.
    SDKAdapterConfig* records[] = {&da.appsflyerConfig,   &da.facebookConfig, &da.talkingDataConfig,
                                   &da.rangersConfig,     &da.embedsdkConfig, &da.thinkingDataConfig,
                                   &da.firebaseConfig};
    for (SDKAdapterConfig* record : records) {
        if (!record->isEnable) continue;
        const std::string name = record->adapterClassName();
        // A class may be registered under either interface; only a name known to neither is
        // skipped as unsupported.
        if (!HasSDKAdapter<ISDKAdapter>(name) && !HasSDKAdapter<IDataAnalysisAdapter>(name)) {
            Log::w("Not Support DataAnalysis:" + name);
            continue;
        }
        std::unique_ptr<IDataAnalysisAdapter> adapter = CreateSDKAdapter<IDataAnalysisAdapter>(name);
        if (!adapter) {
            Log::e("DataAnalysis Adapter Create Failed:" + name);
            continue;
        }
        bool started = false;
        std::exception_ptr error;
        IDataAnalysisAdapter* raw = adapter.get();
        // A throw while starting is caught and leaves started false, so the adapter is not kept,
        // is destroyed at the end of this round, and the next record is still tried.
        if (!ERunner::Run(error, Run<>([&] { started = raw->InitWithConfig(config, record); }))) {
            Log::e("DataAnalysisMgr: {0} failed in InitWithConfig: {1}", name, ExceptionText(error));
        }
        if (started) {
            m_Adapters.push_back(std::move(adapter));
            m_AdapterNames.push_back(name);
            Log::i("Success Register DataAnalysisAdapter:" + name);
        } else {
            Log::w("Failed Register DataAnalysisAdapter:" + name);
        }
    }
}

// Adds the adapter as it is, without calling InitWithConfig. It does not end the holding of events
// either; only InitSupplement does that.
void DataAnalysisMgr::AddAdapter(std::unique_ptr<IDataAnalysisAdapter> adapter, std::string name) {
    if (!adapter) return;
    m_Adapters.push_back(std::move(adapter));
    m_AdapterNames.push_back(std::move(name));
}

// ---- held and posted calls ------------------------------------------------------------

template <auto Method, class... A>
bool DataAnalysisMgr::PostIfOffMain(const A&... args) {
    // True means the call was posted and the caller must return at once. The replay enters the
    // same method on the main thread, where this gives false and the body runs.
    if (IsMainThread()) return false;
    Engine::FrameLoop::PostToMainThread(Replay<Method>(this, args...));
    return true;
}

template <auto Method, class... A>
bool DataAnalysisMgr::HoldWhole(const A&... args) {
    // For methods that write a mark: the whole method waits, mark and event together. If the event
    // is dropped before the adapters start, no mark claims that it was sent.
    if (PostIfOffMain<Method>(args...)) return true;
    if (m_IsAdapterInited) return false;
    Hold(Replay<Method>(this, args...));
    return true;
}

template <auto Method, class... A>
bool DataAnalysisMgr::Defer(const A&... args) {
    if (HoldWhole<Method>(args...)) return true;
    // For plain sends. Inside a batch the call is queued behind the marks; outside one, false lets
    // the caller fan out at once. Methods that write marks use HoldWhole instead, since deferring
    // them here would move their writes out of the batch.
    if (m_MarkBatchDepth == 0) return false;
    m_AfterMarks.push_back(Replay<Method>(this, args...));
    return true;
}

// Runs work with its Prefs writes gathered in one batch, then makes the sends it queued. If the
// app ends between the two steps, an event is lost rather than sent again at the next start.
void DataAnalysisMgr::WithMarksInOneWrite(const std::function<void()>& work) {
    struct Depth {
        int& depth;
        // A count, not a flag, so batches can nest; the destructor brings it down even when work
        // throws.
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    {
        // Declared before the batch, so it is destroyed after it: the batch closes while sends are
        // still being deferred.
        Depth depth(m_MarkBatchDepth);
        Prefs::Batch batch;
        work();
    }
    // The marks are stored: their events may go.
    if (m_MarkBatchDepth > 0) return; // the outer batch sends
    std::vector<std::function<void()>> sends;
    // Swapped out first, so a send that opens a batch of its own fills a fresh list and cannot
    // change the one being walked.
    sends.swap(m_AfterMarks);
    for (auto& send : sends) send();
}

void DataAnalysisMgr::Hold(std::function<void()> work) {
    // At the limit the oldest call makes room for the new one, so the queue never grows past
    // kMaxHeldCalls. The counter takes every drop, but only the first is logged.
    if (m_Held.size() >= kMaxHeldCalls) {
        m_Held.pop_front();
        if (m_DroppedHeld++ == 0) {
            Log::w("DataAnalysisMgr: more than {0} events before the analytics adapters started; the oldest are "
                   "dropped",
                   kMaxHeldCalls);
        }
    }
    m_Held.push_back(std::move(work));
}

void DataAnalysisMgr::SendHeld() {
    std::deque<std::function<void()>> held;
    // Emptied before anything is replayed. With no adapters the calls are dropped unrun, so their
    // once-only marks stay unset and the events can still go out in a later run.
    held.swap(m_Held);
    if (held.empty()) return;
    if (m_Adapters.empty()) {
        Log::w("DataAnalysisMgr: {0} events sent before the analytics start reach no adapter and are dropped",
               held.size());
        return;
    }
    // One batch covers all held calls: replaying them writes their marks and queues their events,
    // which then go out in the order queued.
    WithMarksInOneWrite([&] {
        for (auto& work : held) work();
    });
}

void DataAnalysisMgr::FanOut(const char* op, const AdapterCall& call, bool skipAppsflyer) {
    // Walked by index, because an adapter's call could lead to AddAdapter, and growing the vector
    // would invalidate iterators.
    for (std::size_t i = 0; i < m_Adapters.size(); ++i) {
        IDataAnalysisAdapter* adapter = m_Adapters[i].get();
        std::exception_ptr error;
        // Platform() is asked inside the guard too, so a throw from it is logged like any other
        // failure and the next adapter still gets the call.
        bool ok = ERunner::Run(error, Run<>([&] {
            if (skipAppsflyer && adapter->Platform() == "appsflyer") return;
            call(*adapter);
        }));
        if (!ok) Log::e("DataAnalysisMgr: {0} failed in {1}: {2}", m_AdapterNames[i], op, ExceptionText(error));
    }
}

// ---- fan-out --------------------------------------------------------------------------

void DataAnalysisMgr::OnApplicationFocus() {
    // The fan-out operations share this shape: Defer either takes the call for later or lets it
    // through to FanOut. The lambdas may capture by reference because FanOut makes the calls
    // before it returns.
    if (Defer<&DataAnalysisMgr::OnApplicationFocus>()) return;
    FanOut("OnApplicationFocus", [](IDataAnalysisAdapter& a) { a.OnApplicationFocus(); });
}

void DataAnalysisMgr::LevelBegin(const std::string& levelID) {
    if (Defer<&DataAnalysisMgr::LevelBegin>(levelID)) return;
    FanOut("LevelBegin", [&](IDataAnalysisAdapter& a) { a.LevelBegin(levelID); });
}

void DataAnalysisMgr::LevelComplate(const std::string& levelID) {
    if (Defer<&DataAnalysisMgr::LevelComplate>(levelID)) return;
    FanOut("LevelComplate", [&](IDataAnalysisAdapter& a) { a.LevelComplate(levelID); });
}

void DataAnalysisMgr::LevelFailed(const std::string& levelID, const std::string& reason) {
    if (Defer<&DataAnalysisMgr::LevelFailed>(levelID, reason)) return;
    FanOut("LevelFailed", [&](IDataAnalysisAdapter& a) { a.LevelFailed(levelID, reason); });
}

void DataAnalysisMgr::CustomEvent(const std::string& eventID, const AnalyticsValue& label) {
    if (Defer<&DataAnalysisMgr::CustomEvent>(eventID, label)) return;
    // The final true leaves out the "appsflyer" adapter; CustomEventWithAppsflyer is the same send
    // without that exception.
    FanOut("CustomEvent", [&](IDataAnalysisAdapter& a) { a.CustomEvent(eventID, label); }, true);
}

void DataAnalysisMgr::CustomEventWithAppsflyer(const std::string& eventID, const AnalyticsValue& label) {
    if (Defer<&DataAnalysisMgr::CustomEventWithAppsflyer>(eventID, label)) return;
    FanOut("CustomEvent", [&](IDataAnalysisAdapter& a) { a.CustomEvent(eventID, label); });
}

void DataAnalysisMgr::CustomValueEvent(const std::string& eventID, float value, const std::string& label,
                                       EventDic* dic) {
    if (Defer<Overload<const std::string&, float, const std::string&, EventDic*>(&DataAnalysisMgr::CustomValueEvent)>(
            eventID, value, label, dic)) {
        return;
    }
    FanOut("CustomValueEvent", [&](IDataAnalysisAdapter& a) { a.CustomValueEvent(eventID, value, label, dic); });
}

void DataAnalysisMgr::CustomValueEvent(const std::string& eventID, float value, const std::string& label,
                                       EventObjDic* dic) {
    if (Defer<Overload<const std::string&, float, const std::string&, EventObjDic*>(
            &DataAnalysisMgr::CustomValueEvent)>(eventID, value, label, dic)) {
        return;
    }
    FanOut("CustomValueEvent", [&](IDataAnalysisAdapter& a) { a.CustomValueEvent(eventID, value, label, dic); });
}

void DataAnalysisMgr::CustomEventDurationStart(const std::string& eventID) {
    if (Defer<&DataAnalysisMgr::CustomEventDurationStart>(eventID)) return;
    FanOut("CustomEventDurationStart", [&](IDataAnalysisAdapter& a) { a.CustomEventDurationStart(eventID); });
}

void DataAnalysisMgr::CustomEventDuration(const std::string& eventID, std::int64_t duration) {
    if (Defer<&DataAnalysisMgr::CustomEventDuration>(eventID, duration)) return;
    FanOut("CustomEventDuration", [&](IDataAnalysisAdapter& a) { a.CustomEventDuration(eventID, duration); });
}

void DataAnalysisMgr::CustomEventMapValue(const std::string& key, const std::string& value) {
    if (Defer<&DataAnalysisMgr::CustomEventMapValue>(key, value)) return;
    FanOut("CustomEventMapValue", [&](IDataAnalysisAdapter& a) { a.CustomEventMapValue(key, value); });
}

void DataAnalysisMgr::CustomEventMapSend(const std::string& eventID) {
    if (Defer<&DataAnalysisMgr::CustomEventMapSend>(eventID)) return;
    FanOut("CustomEventMapSend", [&](IDataAnalysisAdapter& a) { a.CustomEventMapSend(eventID); });
}

void DataAnalysisMgr::Pay(double cash, double coin) {
    if (Defer<Overload<double, double>(&DataAnalysisMgr::Pay)>(cash, coin)) return;
    FanOut("Pay", [&](IDataAnalysisAdapter& a) { a.Pay(cash, coin); });
}

// Price becomes cash and the item number becomes coin. Only the two numbers go on, so a held
// payment keeps no reference to the table row.
void DataAnalysisMgr::Pay(const TDPurchase& data) { Pay(static_cast<double>(data.price()), data.itemNum()); }

void DataAnalysisMgr::SetUserLevel(int level) {
    if (Defer<&DataAnalysisMgr::SetUserLevel>(level)) return;
    FanOut("SetUserLevel", [&](IDataAnalysisAdapter& a) { a.SetUserLevel(level); });
}

void DataAnalysisMgr::CustomEventDic(const std::string& eventId, EventDic* dic) {
    if (Defer<Overload<const std::string&, EventDic*>(&DataAnalysisMgr::CustomEventDic)>(eventId, dic)) return;
    // In a direct call all adapters get the caller's own map, one after another, so what one adds
    // the next one sees. In a deferred call they share a copy.
    FanOut("CustomEventDic", [&](IDataAnalysisAdapter& a) { a.CustomEventDic(eventId, dic); });
}

void DataAnalysisMgr::CustomEventDic(const std::string& eventId, EventObjDic* dic) {
    if (Defer<Overload<const std::string&, EventObjDic*>(&DataAnalysisMgr::CustomEventDic)>(eventId, dic)) return;
    FanOut("CustomEventDic", [&](IDataAnalysisAdapter& a) { a.CustomEventDic(eventId, dic); });
}

void DataAnalysisMgr::CustomEventDicWithoutAppsflyer(const std::string& eventId, EventDic* dic) {
    if (Defer<&DataAnalysisMgr::CustomEventDicWithoutAppsflyer>(eventId, dic)) return;
    FanOut("CustomEventDic", [&](IDataAnalysisAdapter& a) { a.CustomEventDic(eventId, dic); }, true);
}

void DataAnalysisMgr::CheckRemoteConfig() {
    if (Defer<&DataAnalysisMgr::CheckRemoteConfig>()) return;
    FanOut("CheckRemoteConfig", [](IDataAnalysisAdapter& a) { a.CheckRemoteConfig(); });
}

void DataAnalysisMgr::AddIgnoreEvent(const std::string& adapterClassName, const std::vector<std::string>& eventIDs) {
    // Deferred like an event, so a list set before the start still reaches the adapters, in its
    // place among the held calls.
    if (Defer<&DataAnalysisMgr::AddIgnoreEvent>(adapterClassName, eventIDs)) return;
    FanOut("AddIgnoreEvent", [&](IDataAnalysisAdapter& a) { a.AddIgnoreEvent(adapterClassName, eventIDs); });
}

void DataAnalysisMgr::AddWhiteListEvent(const std::string& adapterClassName,
                                        const std::vector<std::string>& eventIDs) {
    if (Defer<&DataAnalysisMgr::AddWhiteListEvent>(adapterClassName, eventIDs)) return;
    FanOut("AddWhiteListEvent", [&](IDataAnalysisAdapter& a) { a.AddWhiteListEvent(adapterClassName, eventIDs); });
}

// ---- once-only and dated variants -------------------------------------------------------

void DataAnalysisMgr::CustomEventSingleton(const std::string& eventID, const std::string& label) {
    if (PostIfOffMain<&DataAnalysisMgr::CustomEventSingleton>(eventID, label)) return;
    // The mark lives in memory only, so the event can go once per event and label in each run. It
    // is set even while the adapters are not started; the send below is then held by itself.
    std::string key = eventID + label;
    if (m_SingleEventMap.count(key) != 0) return;
    m_SingleEventMap[key] = true;
    CustomEventWithAppsflyer(eventID, label);
}

void DataAnalysisMgr::CustomEventLifeCircleSingle(const std::string& eventID, const std::string& label) {
    // Held whole before the adapters: the mark is written when the event goes out.
    if (HoldWhole<&DataAnalysisMgr::CustomEventLifeCircleSingle>(eventID, label)) return;
    // The event name alone is the Prefs key, so a second call with another label sends nothing. An
    // empty name has no key to mark and is ignored.
    if (eventID.empty() || Prefs::GetInt(eventID, 0) > 0) return;
    Prefs::SetInt(eventID, 1);
    CustomEventWithAppsflyer(eventID, label);
}

void DataAnalysisMgr::CustomEventDicLifeCircleSingle(const std::string& eventID, EventDic* dic) {
    // Held whole before the adapters: the mark is written when the event goes out.
    if (HoldWhole<&DataAnalysisMgr::CustomEventDicLifeCircleSingle>(eventID, dic)) return;
    if (eventID.empty() || Prefs::GetInt(eventID, 0) > 0) return;
    Prefs::SetInt(eventID, 1);
    CustomEventDic(eventID, dic);
}

void DataAnalysisMgr::CustomEventDailySingle(const std::string& eventID, const std::string& label, bool max) {
    // Held whole before the adapters: the mark is written when the event goes out.
    if (HoldWhole<&DataAnalysisMgr::CustomEventDailySingle>(eventID, label, max)) return;
    std::string key = eventID + label;
    // The mark is the install day of the last send: sent on day 3, a second call that day finds 3
    // and stops, while day 4 sends again. The default of -1 differs from day 0, so the install day
    // itself sends.
    if (Prefs::GetInt(key, -1) == m_InstallDays) return;
    Prefs::SetInt(key, m_InstallDays);
    Prefs::Save();
    CustomEventWithDate(eventID, label, max);
}

void DataAnalysisMgr::CustomEventDailySingleDic(const std::string& eventID, EventDic* dic) {
    // Held whole before the adapters: the mark is written when the event goes out.
    if (HoldWhole<&DataAnalysisMgr::CustomEventDailySingleDic>(eventID, dic)) return;
    // Marked under the event name alone; the contents of the map play no part in what counts as
    // the same event.
    if (Prefs::GetInt(eventID, -1) == m_InstallDays) return;
    Prefs::SetInt(eventID, m_InstallDays);
    Prefs::Save();
    CustomEventDic(eventID, dic);
}

void DataAnalysisMgr::CustomEventWithDate(const std::string& eventID, const std::string& label, bool max) {
    if (PostIfOffMain<&DataAnalysisMgr::CustomEventWithDate>(eventID, label, max)) return;
    const std::string& day = max ? m_InstallDaysStringMax : m_InstallDaysString;
    // On day 45 with max set, the label "Retain" goes out as "Retain_30", and an empty label as
    // just "30".
    CustomEventWithAppsflyer(eventID, label.empty() ? day : fmt::format("{0}_{1}", label, day));
}

void DataAnalysisMgr::CheckRetention(bool /*isPauseCheck*/) {
    if (PostIfOffMain<&DataAnalysisMgr::CheckRetention>(false)) return;
    if (Prefs::GetInt(DAD::HAS_RETENTION, 0) != 0) return;
    std::string stamp = Prefs::GetString(DAD::FIRST_INSTALL_TIMESTAMP, "");
    // The first check only records the time stamp; a later run compares against it.
    if (stamp.empty()) {
        Prefs::SetString(DAD::FIRST_INSTALL_TIMESTAMP, CustomExtensions::GetTimeStampUni());
        return;
    }
    Engine::DateTime first;
    try {
        first = CustomExtensions::GetTimeFromTimestamp(stamp);
    } catch (const std::exception& e) {
        Log::w("DataAnalysisMgr: the first-start time stamp \"{0}\" does not read ({1}); no retention check", stamp,
               e.what());
        return;
    }
    // Both sides are cut to their date, so this counts calendar days: a first start shortly before
    // midnight and a check shortly after it are one day apart.
    std::int64_t days = (Engine::WallClock::UtcNow().Date().ToUnixSeconds() - first.Date().ToUnixSeconds()) / 86400;
    // Day one only. On other days nothing is sent and the mark stays unset, so the check is made
    // again at the next start.
    if (days != 1) return;
    CustomEventSingleton(std::string(DAD::W_RETENTION), "7");
    CustomEventSingleton("Day1 Retention", "7");
    CustomEventWithAppsflyer(std::string(DAD::DAY1_RETENTION), "7");
    Prefs::SetInt(DAD::HAS_RETENTION, 1);
}

// ---- start events and counters -------------------------------------------------------

void DataAnalysisMgr::SendStartEvents() {
    WithMarksInOneWrite([this] {
        CustomEventWithAppsflyer("AppStart", "coldLa");
        CustomEventDailySingle("Retain", "", false);
        // The day appears twice in the label: on day 12 it is "Retain_12_12", and from day 30 on
        // "Retain_30_30".
        CustomEventDailySingle("RetainDaily", "Retain_" + m_InstallDaysStringMax, true);
        CountLoginInFirstDays();
        CountLoginAfterSevenDays();
        CountFiveRunsInADay();
        CountOnlineTime();
    });
}

void DataAnalysisMgr::CountLoginInFirstDays() {
    const std::string key = std::string(DAD::LOGIN_COUNT_INDAY) + "5";
    // Days 0 to 4 only add to the count of starts; from day 5 on the total is sent once. Seven
    // starts in those days give the label "7".
    if (m_InstallDays < 5) {
        Prefs::SetInt(key, Prefs::GetInt(key, 0) + 1);
        Prefs::Save();
        return;
    }
    SendLoginInFirstDays();
}

void DataAnalysisMgr::SendLoginInFirstDays() {
    // Held whole before the adapters, as the once-only sends are.
    if (HoldWhole<&DataAnalysisMgr::SendLoginInFirstDays>()) return;
    // The count has its own key; the sent mark lives beside it.
    if (Prefs::GetInt(kLoginInDaySentKey, 0) > 0) return;
    Prefs::SetInt(kLoginInDaySentKey, 1);
    const std::string key = std::string(DAD::LOGIN_COUNT_INDAY) + "5";
    CustomEventWithAppsflyer(key, std::to_string(Prefs::GetInt(key, 0)));
}

void DataAnalysisMgr::CountLoginAfterSevenDays() {
    // Day 8 is the first that qualifies. The once-only send keeps the mark, so this may be called
    // at every start.
    if (m_InstallDays > 7) CustomEventLifeCircleSingle(std::string(DAD::LOGIN_OUTDAY) + "7", "");
}

void DataAnalysisMgr::CountFiveRunsInADay() {
    const std::string e = std::string(DAD::LOGIN_DAILY_COUNT) + "5";
    const std::string k = fmt::format("Log__Daily_Times{0}", 5);
    // The stored count begins at 0 for a day's first run, so after five runs it holds 4. The next
    // day's first run makes c 5, which is the number of runs on the earlier day.
    int c = Prefs::GetInt(k, -1) + 1;
    int last = Prefs::GetInt(e, -1);
    if (last != -1 && last != m_InstallDays) {
        if (c >= 5) CustomEventWithDate(e, "", true);
        // This run is the new day's first and is stored as 0. The day before is reported only now,
        // since its count is not final until another day starts.
        c = 0;
    }
    Prefs::SetInt(k, c);
    Prefs::SetInt(e, m_InstallDays);
    Prefs::Save();
}

void DataAnalysisMgr::CountOnlineTime() {
    RollOnlineDay(m_InstallDays);
    Prefs::Save();
}

void DataAnalysisMgr::CountOnlineMinute() {
    WithMarksInOneWrite([this] {
        // A minute played past midnight is the new day's: the day before is
        // closed first.
        RollOnlineDay(InstallDayNow());
        const std::string minutesKey(DAD::LOGIN_DAILY_TIMES);
        Prefs::SetInt(minutesKey, Prefs::GetInt(minutesKey, 0) + 1);
    });
}

void DataAnalysisMgr::RollOnlineDay(int day) {
    const std::string minutesKey(DAD::LOGIN_DAILY_TIMES);
    // One key serves twice: in Prefs it holds the day being counted, and it is also the name of
    // the event.
    const std::string dayKey = minutesKey + "10";
    const int last = Prefs::GetInt(dayKey, -1);
    // A stored -1 means no day was counted yet, so there is nothing to close. With 3 stored and
    // day 4 now, 11 minutes are reported with the label "4" and 10 are not; either way the minutes
    // restart at 0.
    if (last != -1 && last != day) {
        // Reported on the next day with that day's number (at most 30).
        if (Prefs::GetInt(minutesKey, 0) > 10) CustomEventWithAppsflyer(dayKey, std::to_string(std::min(day, 30)));
        Prefs::SetInt(minutesKey, 0);
    }
    Prefs::SetInt(dayKey, day);
}

void DataAnalysisMgr::OnFocusChange(int, const Args& args) {
    // The type is compared before the cast, since std::any_cast throws on a mismatch. No argument,
    // or one of another type, counts as focus lost and is ignored.
    bool focus = !args.empty() && args[0].type() == typeid(bool) && std::any_cast<bool>(args[0]);
    if (!focus) return;
    CustomEventWithAppsflyer("AppStart", "hotLa");
    OnApplicationFocus();
}

// ---- panel logging ----------------------------------------------------------------------

void DataAnalysisMgr::LogPanelOpen(const std::string& name, PanelEventLogType eventType) {
    // The map is reused for every panel, so entries that adapters added last time are cleared
    // first. A deferred send has its own copy and is not affected.
    m_EvtParamDict.Clear();
    m_EvtParamDict.Set("page", name);
    // The page view goes out for every type, even None; eventType governs only the open event
    // below.
    CustomEventDic(std::string(DAD::W_PAGE_VIEW), &m_EvtParamDict);
    LogPanel(fmt::format("{0}_open", name), eventType);
}

void DataAnalysisMgr::LogPanelClose(const std::string& name, PanelEventLogType eventType) {
    LogPanel(fmt::format("{0}_close", name), eventType);
}

void DataAnalysisMgr::LogPanel(const std::string& text, PanelEventLogType eventType) {
    // Single is once per run and reaches the "appsflyer" adapter as well; repeat goes out each
    // time and leaves that adapter out.
    auto single = [&] { CustomEventSingleton(std::string(DAD::SINGLE_PANEL_EVENT), text); };
    auto repeat = [&] { CustomEvent(std::string(DAD::PANEL_EVENT), text); };
    switch (eventType) {
        case PanelEventLogType::None: break;
        case PanelEventLogType::Single: single(); break;
        // Here the text itself, such as "Shop_open", is the event name and the Prefs key, so each
        // panel text is sent once per install.
        case PanelEventLogType::LifeCircleSingle: CustomEventLifeCircleSingle(text, ""); break;
        case PanelEventLogType::Repeat: repeat(); break;
        case PanelEventLogType::Mix:
            single();
            repeat();
            break;
    }
}

// ---- engine notices -----------------------------------------------------------------------

void DataAnalysisMgr::OnApplicationQuit() {
    if (MonoSingleton::isApplicationQuit()) return;
    // Goes straight to the adapters, without the hold or the batch that the other operations pass
    // through.
    FanOut("OnApplicationQuit", [](IDataAnalysisAdapter& a) { a.OnApplicationQuit(); });
}

void DataAnalysisMgr::OnDestroy() {
    if (m_FocusListening) {
        m_FocusListening = false;
        EventSystem::S().UnRegister(EngineEventID::OnApplicationFocusChange, OnEvent(this, &DataAnalysisMgr::OnFocusChange));
    }
    // Only a UI manager that exists: none is made while the hub goes away.
    if (UIMgr* ui = Engine::Object::FindFirst<UIMgr>(true); ui != nullptr && ui->panelEventLogger() == this) {
        ui->panelEventLogger(nullptr);
    }
}

} // namespace Ostrel
