/*
 * Plays a scripted ad network inside the process. Load and show calls change an ad's state and
 * queue steps for later ticks; Tick runs the steps that are due, advances countdowns and gathers
 * the resulting events. State is changed under one mutex, while events are raised only after it is
 * released, on the ticking thread or on a worker as the script says, so handlers can call back in.
 * Ads are found by serial, which means Attach has to come before Call, and a step whose ad was
 * detached is dropped. ScreenAds gives the drawing side a snapshot, and its taps return through
 * TapAd and TapClose.
 */
#include "platform/sdk/MediationStandIn.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/sdk/MediationScreen.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/StandInScript.h"

namespace Engine {

namespace {

// How one ad unit behaves. The defaults describe a unit that fills one frame after the load call,
// shows for one frame and grants its reward.
struct UnitScript {
    // One entry is used per load, in order, and the last one repeats. With "fail:x" then "fill",
    // the first load fails and the later ones fill.
    std::vector<std::string> outcomes{"fill"};
    int frames = 1;
    float ecpm = 0.0f;
    int network = 0;
    std::optional<SecondaryLineItem> secondary;
    // Used only when no countdown is set; the close follows one frame after these.
    int showFrames = 1;
    bool reward = true;
    bool click = false;
    // Frames between a failed load and the automatic retry, for the kinds that reload themselves.
    int retryFrames = 300;
    // A rewarded video's reward reported this many frames after its close
    // (as some SDKs do) instead of before it.
    std::optional<int> rewardAfterCloseFrames;
    // Played on screen: seconds until the reward (rewarded video) or until
    // the close button (other full-screen kinds).
    std::optional<float> countdown;
};

struct Script {
    std::string appId;
    std::string channel;
    std::map<std::string, std::string, std::less<>> unitIds;
    bool worker = false;
    UnitScript fallback;
    std::map<std::string, UnitScript, std::less<>> units;
    // Lets runs on the simulated clock close ads without a tap; ignored in other clock modes.
    std::optional<float> autoCloseSeconds;

    // Units without an entry get the fallback. The reference points into the script, which
    // LoadScript replaces, so it must not be kept once the lock is released.
    const UnitScript& For(std::string_view unitId) const {
        auto it = units.find(unitId);
        return it != units.end() ? it->second : fallback;
    }
};

// Starts from a copy of `base`, so keys that are absent keep the inherited value. Bad input
// throws, and LoadScript then drops the whole script and not just this unit.
UnitScript ParseUnit(const nlohmann::json& j, const UnitScript& base) {
    UnitScript u = base;
    if (!j.is_object()) throw std::runtime_error("a unit entry is no object");
    if (j.contains("outcomes")) {
        // A list in the entry replaces the inherited one instead of adding to it. An empty list
        // becomes a single "fill", because StartLoad indexes with size() - 1 and needs at least
        // one outcome.
        u.outcomes.clear();
        for (const auto& o : j.at("outcomes")) {
            const std::string text = o.get<std::string>();
            // rfind with start 0 can match only at the beginning, which makes it a prefix test.
            if (text != "fill" && text.rfind("fail:", 0) != 0) throw std::runtime_error("unknown outcome \"" + text + "\"");
            u.outcomes.push_back(text);
        }
        if (u.outcomes.empty()) u.outcomes.push_back("fill");
    }
    u.frames = j.value("frames", u.frames);
    u.ecpm = j.value("ecpm", u.ecpm);
    u.network = j.value("network", u.network);
    if (j.contains("secondary")) {
        const auto& s = j.at("secondary");
        // An explicit null removes an inherited secondary item; leaving the key out keeps it.
        if (s.is_null()) {
            u.secondary.reset();
        } else {
            u.secondary = SecondaryLineItem(s.value("unitId", std::string()), s.value("ecpm", 0.0f));
        }
    }
    u.showFrames = j.value("showFrames", u.showFrames);
    u.reward = j.value("reward", u.reward);
    u.click = j.value("click", u.click);
    u.retryFrames = j.value("retryFrames", u.retryFrames);
    if (j.contains("rewardAfterCloseFrames")) {
        // A null does not clear this value the way it does for "secondary": get<int> throws on it.
        // Zero is allowed and still means after the close.
        const int frames = j.at("rewardAfterCloseFrames").get<int>();
        if (frames < 0) throw std::runtime_error("\"rewardAfterCloseFrames\" is below 0");
        u.rewardAfterCloseFrames = frames;
    }
    if (j.contains("countdownSeconds")) {
        const float seconds = j.at("countdownSeconds").get<float>();
        if (!(seconds >= 0.0f)) throw std::runtime_error("\"countdownSeconds\" is below 0");
        u.countdown = seconds;
    }
    return u;
}

Script ParseScript(std::string_view text) {
    const auto j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::runtime_error("the script is no object");
    Script s;
    s.appId = j.value("appId", std::string());
    s.channel = j.value("channel", std::string());
    if (j.contains("unitIds")) {
        for (const auto& [name, id] : j.at("unitIds").items()) s.unitIds[name] = id.get<std::string>();
    }
    const std::string thread = j.value("thread", std::string("main"));
    if (thread != "main" && thread != "worker") throw std::runtime_error("unknown thread \"" + thread + "\"");
    s.worker = thread == "worker";
    if (j.contains("autoCloseSeconds")) s.autoCloseSeconds = j.at("autoCloseSeconds").get<float>();
    if (j.contains("units")) {
        const auto& units = j.at("units");
        if (!units.is_object()) throw std::runtime_error("\"units\" is no object");
        // "*" is parsed ahead of the loop because the other units inherit from it, wherever it
        // stands in the file.
        if (units.contains("*")) s.fallback = ParseUnit(units.at("*"), UnitScript{});
        for (const auto& [id, unit] : units.items()) {
            if (id != "*") s.units[id] = ParseUnit(unit, s.fallback);
        }
    }
    return s;
}

LineItemAdType LineItemTypeOf(MediationAdKind kind) {
    switch (kind) {
    case MediationAdKind::Banner: return LineItemAdType::Banner;
    case MediationAdKind::Interstitial: return LineItemAdType::Interstitial;
    case MediationAdKind::RewardedVideo: return LineItemAdType::RewardedVideo;
    case MediationAdKind::MixView: return LineItemAdType::MixView;
    case MediationAdKind::MixFullScreen: return LineItemAdType::MixFullScreen;
    case MediationAdKind::Splash: return LineItemAdType::Splash;
    }
    return LineItemAdType::Unknown;
}

// Kinds that load again by themselves after a close and after a failed load.
bool ReloadsItself(MediationAdKind kind) { return kind == MediationAdKind::Interstitial || kind == MediationAdKind::RewardedVideo; }
// Kinds whose show ends in a close and uses up the loaded ad. A mixed full-screen ad is among them
// but does not reload, so the game has to load it again.
bool ClosesItself(MediationAdKind kind) {
    return kind == MediationAdKind::Interstitial || kind == MediationAdKind::RewardedVideo || kind == MediationAdKind::MixFullScreen;
}

} // namespace

// Helpers that take an AdState, along with Record and Schedule, expect the caller to hold `mutex`.
// Deliver, WorkerLoop and StopWorker lock it themselves and must be called without it, because
// std::mutex cannot be locked twice by one thread.
struct MediationStandIn::Impl {
    struct AdState {
        // Weak, so an entry here does not keep a session alive. Once it has expired, the global
        // tracker events are still raised and only the session's own are left out.
        std::weak_ptr<MediationAdSession> session;
        MediationAdKind kind = MediationAdKind::Banner;
        std::string unitId;
        // Counted per attached ad, so a second ad on the same unit starts from the first outcome
        // again.
        std::size_t outcomeIndex = 0;
        bool loading = false;
        bool loaded = false;
        bool showing = false;
        bool shownPending = false; // a banner shown while loading
        LineItem item;
        // Played on screen (the unit has a countdown).
        bool onScreen = false;
        double shownAt = 0.0;
        float countdown = 0.0f;
        // Set when the countdown runs out, or just before a scripted close. It separates a
        // finished ad from a skipped one.
        bool countdownDone = false;
        std::int64_t shownOrder = 0;
    };
    // The ad is named by serial and looked up when the step is due, as Detach may have erased it
    // by then.
    struct Pending {
        std::int64_t due = 0;
        std::int64_t order = 0;
        std::int64_t serial = 0;
        std::function<void(AdState&, std::vector<std::function<void()>>&)> step;
    };

    mutable std::mutex mutex;
    Script script;
    std::map<std::int64_t, AdState> ads;
    std::vector<Pending> pending;
    std::int64_t tick = 0;
    std::int64_t order = 0;
    std::int64_t tidCounter = 0;
    std::int64_t serialBase = 0; // the last serial made before the last reset
    // Counted per unit id and not per ad, so the totals outlive Detach until Reset clears them.
    std::map<std::string, int, std::less<>> loads, shows;
    bool initialized = false;
    bool logEnable = false;
    bool gdpr = false;
    std::string initAppId;

    // The worker.
    std::thread worker;
    std::condition_variable workCv, idleCv;
    std::deque<std::function<void()>> work;
    // True while the worker runs a job it has already taken off the queue. An empty queue alone
    // does not mean the worker is idle.
    bool busy = false;
    bool stop = false;

    // The ordered type keeps "kind" first in the record. When `extra` is left out it is a null
    // value, which the is_object test skips.
    void Record(const std::string& what, const AdState* ad, const nlohmann::json& extra = {}) {
        nlohmann::ordered_json args = nlohmann::ordered_json::object();
        if (ad) args["kind"] = MediationAdKindName(ad->kind);
        if (extra.is_object()) {
            // json and ordered_json are different types, so each value is carried over by writing
            // it out and parsing it again.
            for (const auto& [k, v] : extra.items()) args[k] = nlohmann::ordered_json::parse(v.dump());
        }
        SdkRecord::Write("mediation", "torvane", what, ad ? ad->unitId : std::string(), std::move(args));
    }

    // At least one tick passes: scheduled at tick 10 with 0 frames, a step is due at 11. The
    // rising order number settles ties, so steps due in the same tick run in the order they were
    // queued.
    void Schedule(std::int64_t serial, int frames, std::function<void(AdState&, std::vector<std::function<void()>>&)> step) {
        pending.push_back(Pending{tick + std::max(frames, 1), ++order, serial, std::move(step)});
    }

    LineItem MakeItem(const AdState& ad) {
        const UnitScript& u = script.For(ad.unitId);
        // Each item gets a new id, "tid-1", "tid-2" and so on. Reset sets the counter back, so a
        // repeated run produces the same ids.
        return LineItem(LineItemTypeOf(ad.kind), u.network, u.ecpm, ad.unitId, fmt::format("tid-{}", ++tidCounter), u.secondary);
    }

    // Under the lock: queue a load answer.
    void StartLoad(AdState& ad, std::int64_t serial) {
        ad.loading = true;
        ad.loaded = false;
        ++loads[ad.unitId];
        Record("load", &ad);
        const UnitScript& u = script.For(ad.unitId);
        // Fixed when the load starts, so a script swapped in while the load is pending does not
        // change its outcome. The index is capped at the last entry.
        const std::string outcome = u.outcomes[std::min(ad.outcomeIndex, u.outcomes.size() - 1)];
        ++ad.outcomeIndex;
        AdEventArgs requestArgs{LineItem(LineItemTypeOf(ad.kind), u.network, 0.0f, ad.unitId, {})};
        // With the default of 1 frame this step and the answer below fall due in the same tick.
        // Being queued first, the request event is raised first.
        Schedule(serial, 0, [requestArgs](AdState&, std::vector<std::function<void()>>& out) {
            out.push_back([requestArgs] { TorvaneTracker::OnRequest().Raise(requestArgs); });
        });
        Schedule(serial, u.frames, [this, outcome, serial](AdState& a, std::vector<std::function<void()>>& out) {
            a.loading = false;
            auto session = a.session.lock();
            if (outcome == "fill") {
                a.loaded = true;
                a.item = MakeItem(a);
                Record("loaded", &a, {{"ecpm", a.item.GetEcpm()}, {"tid", a.item.GetTId()}});
                AdEventArgs args{a.item};
                // True for a banner that was put on screen before it had loaded. If it was hidden
                // meanwhile, `showing` is false and only the loaded event follows.
                const bool shownNow = a.shownPending && a.showing;
                a.shownPending = false;
                if (shownNow) Record("shown", &a);
                // Values are captured by copy, because this runs after the lock is released and
                // the ad's state may have changed or gone. `detached` is read as late as possible,
                // right before each session event, since an earlier handler may have detached the
                // ad.
                out.push_back([session, args, shownNow] {
                    TorvaneTracker::OnLoaded().Raise(args);
                    if (session && !session->detached()) session->loaded.Raise();
                    if (!shownNow) return;
                    TorvaneTracker::OnShown().Raise(args);
                    if (session && !session->detached()) session->shown.Raise(args);
                });
            } else {
                // Skips the five characters of "fail:", so "fail:no ad" reports "no ad". ParseUnit
                // has already made sure of the prefix.
                const std::string message = outcome.substr(5);
                Record("failed", &a, {{"message", message}});
                AdEventArgs args{LineItem(LineItemTypeOf(a.kind), script.For(a.unitId).network, 0.0f, a.unitId, {})};
                AdError error(3, message);
                out.push_back([session, args, error] {
                    TorvaneTracker::OnFailedToLoad().Raise(args);
                    if (session && !session->detached()) session->failedToLoad.Raise(error);
                });
                if (ReloadsItself(a.kind)) {
                    Schedule(serial, script.For(a.unitId).retryFrames, [this, serial](AdState& again, std::vector<std::function<void()>>&) {
                        // The game may have loaded or shown the ad during the wait, so the retry
                        // goes ahead only if the ad is still idle.
                        if (!again.loading && !again.loaded && !again.showing) StartLoad(again, serial);
                    });
                }
            }
        });
    }

    void StartShow(AdState& ad, std::int64_t serial, const std::string& sceneId, int orientation) {
        const AdEventArgs callArgs{ad.item};
        Schedule(serial, 0, [callArgs](AdState&, std::vector<std::function<void()>>& out) {
            out.push_back([callArgs] { TorvaneTracker::OnCallToShow().Raise(callArgs); });
        });
        // A splash needs no load: its item is made on the spot. Its countdown defaults to 0, which
        // ends on the next tick and makes it closable. Beyond the call-to-show event it is only
        // recorded, without shown, clicked or closed events.
        if (ad.kind == MediationAdKind::Splash) {
            ++shows[ad.unitId];
            Record("show", &ad, {{"orientation", orientation}});
            ad.item = MakeItem(ad);
            ad.showing = true;
            PlayOnScreen(ad, script.For(ad.unitId).countdown.value_or(0.0f));
            return;
        }
        if (ad.kind == MediationAdKind::Banner && !ad.loaded && !ad.showing) {
            // A banner put on screen while it loads appears once it has loaded.
            ++shows[ad.unitId];
            ad.showing = true;
            // ScreenAds leaves the ad out while this is set, and the load step raises the shown
            // event once the banner fills. After a failed load it keeps waiting for a later one.
            ad.shownPending = true;
            ad.shownOrder = ++order;
            Record("show", &ad, {{"scene", sceneId}, {"waitsForLoad", true}});
            return;
        }
        // Reached by ads that have not loaded and by those already on screen. Neither counts as a
        // show.
        if (!ad.loaded || ad.showing) {
            Record("show-refused", &ad, {{"scene", sceneId}});
            return;
        }
        ++shows[ad.unitId];
        ad.showing = true;
        // A full-screen ad is used up by one show. Banners and mixed views stay loaded and can be
        // shown again after a hide.
        if (ClosesItself(ad.kind)) ad.loaded = false;
        Record("show", &ad, {{"scene", sceneId}});
        const UnitScript& u = script.For(ad.unitId);
        const AdEventArgs args{ad.item};
        const bool rewardedKind = ad.kind == MediationAdKind::RewardedVideo;
        // Queued before any click or close below. Tick also runs due steps before countdowns, so
        // the shown event precedes the reward even with a countdown of 0.
        Schedule(serial, 0, [this, args, rewardedKind](AdState& a, std::vector<std::function<void()>>& out) {
            Record("shown", &a);
            auto session = a.session.lock();
            out.push_back([session, args, rewardedKind] {
                TorvaneTracker::OnShown().Raise(args);
                if (session && !session->detached()) session->shown.Raise(args);
                if (rewardedKind) TorvaneTracker::OnVideoStarted().Raise(args);
            });
        });
        // Banners and mixed views have no scripted end; they stay until a hide, a destroy or a
        // detach.
        if (!ClosesItself(ad.kind)) {
            ad.shownOrder = ++order;
            return;
        }
        if (u.countdown) {
            // Stays on screen until closed (TapClose, or auto-close).
            PlayOnScreen(ad, *u.countdown);
            return;
        }
        if (u.click) {
            // With showFrames 1 the ad is shown and clicked in the next tick, in that order, and
            // closed in the tick after it.
            Schedule(serial, std::max(u.showFrames, 1), [this, args](AdState& a, std::vector<std::function<void()>>& out) {
                Record("clicked", &a);
                auto session = a.session.lock();
                out.push_back([session, args] {
                    TorvaneTracker::OnClicked().Raise(args);
                    if (session && !session->detached()) session->clicked.Raise(args);
                });
            });
        }
        Schedule(serial, std::max(u.showFrames, 1) + 1,
                 [this, rewardedKind, serial](AdState& a, std::vector<std::function<void()>>& out) {
                     if (rewardedKind && !RewardsAfterClose(a)) RaiseReward(a, a.item, out);
                     // Marks the ad as watched to the end. Without it CloseOnScreen would treat a
                     // rewarded video as skipped and report a failed reward.
                     a.countdownDone = true;
                     CloseOnScreen(a, serial, out);
                 });
    }

    // Starts the countdown from the engine's real time, not from ticks, so its length does not
    // depend on the frame rate.
    void PlayOnScreen(AdState& ad, float countdown) {
        ad.onScreen = true;
        ad.shownAt = Time::realtimeSinceStartup();
        ad.countdown = countdown;
        ad.countdownDone = false;
        ad.shownOrder = ++order;
    }

    // Under the lock: the ad's countdown, and the auto-close of headless runs.
    void StepOnScreen(AdState& a, std::int64_t serial, std::vector<std::function<void()>>& out) {
        if (!a.onScreen || !a.showing) return;
        const double elapsed = Time::realtimeSinceStartup() - a.shownAt;
        if (!a.countdownDone && elapsed >= a.countdown) {
            a.countdownDone = true;
            // With a reward due after the close nothing is raised here; CloseOnScreen schedules
            // it.
            if (a.kind == MediationAdKind::RewardedVideo && !RewardsAfterClose(a)) RaiseReward(a, a.item, out);
        }
        // Both times count from the show, and the countdown has to be over as well. With a
        // countdown of 5 and an auto-close of 3 the ad closes at 5 seconds, in the same call that
        // grants the reward.
        if (a.countdownDone && script.autoCloseSeconds && Clock::mode() == ClockMode::Simulated &&
            elapsed >= *script.autoCloseSeconds) {
            CloseOnScreen(a, serial, out);
        }
    }

    bool RewardsAfterClose(const AdState& a) const {
        return a.kind == MediationAdKind::RewardedVideo && script.For(a.unitId).rewardAfterCloseFrames.has_value();
    }

    // The item is passed in because a reward after the close can arrive when a.item already
    // describes the next ad. Video completed is raised in either case; the script decides whether
    // rewarded or reward failed follows.
    void RaiseReward(AdState& a, const LineItem& item, std::vector<std::function<void()>>& out) {
        const bool reward = script.For(a.unitId).reward;
        Record(reward ? "rewarded" : "reward-failed", &a);
        const AdEventArgs args{item};
        auto session = a.session.lock();
        out.push_back([session, args, reward] {
            TorvaneTracker::OnVideoCompleted().Raise(args);
            if (session && !session->detached()) session->videoCompleted.Raise(args);
            if (reward) {
                TorvaneTracker::OnRewarded().Raise(args);
                if (session && !session->detached()) session->rewarded.Raise(args);
            } else {
                TorvaneTracker::OnRewardFailed().Raise(args);
            }
        });
    }

    // The single way out for ads that close, whether by script, tap or auto-close. It only appends
    // events to `out`, and the caller must deliver them after releasing the lock.
    void CloseOnScreen(AdState& a, std::int64_t serial, std::vector<std::function<void()>>& out) {
        a.showing = false;
        a.onScreen = false;
        const AdEventArgs args{a.item};
        if (a.kind == MediationAdKind::Splash) {
            Record("closed", &a);
            return;
        }
        // A skip raises reward failed before closed.
        if (a.kind == MediationAdKind::RewardedVideo && !a.countdownDone) {
            Record("skipped", &a);
            out.push_back([args] { TorvaneTracker::OnRewardFailed().Raise(args); });
        }
        Record("closed", &a);
        auto session = a.session.lock();
        out.push_back([session, args] {
            TorvaneTracker::OnClosed().Raise(args);
            if (session && !session->detached()) session->closed.Raise(args);
        });
        if (a.countdownDone && RewardsAfterClose(a)) {
            // Copied because the reload below replaces a.item when it fills, after one frame by
            // default, while the reward may come later and must carry the id of the ad that was
            // watched.
            const LineItem shown = a.item;
            Schedule(serial, *script.For(a.unitId).rewardAfterCloseFrames,
                     [this, shown](AdState& later, std::vector<std::function<void()>>& lateOut) {
                         RaiseReward(later, shown, lateOut);
                     });
        }
        if (ReloadsItself(a.kind)) StartLoad(a, serial);
    }

    // Must be called without the lock, since handlers commonly call back into this class. In main
    // mode they run right here and an exception reaches the caller; on the worker it is logged and
    // the next job goes on.
    void Deliver(std::vector<std::function<void()>> actions) {
        if (actions.empty()) return;
        if (!script.worker) {
            for (auto& a : actions) a();
            return;
        }
        {
            std::lock_guard lock(mutex);
            // The thread starts with the first events that need it, so a script that stays on the
            // main thread never creates one.
            if (!worker.joinable()) {
                stop = false;
                worker = std::thread([this] { WorkerLoop(); });
            }
            for (auto& a : actions) work.push_back(std::move(a));
        }
        workCv.notify_one();
    }

    void WorkerLoop() {
        std::unique_lock lock(mutex);
        for (;;) {
            workCv.wait(lock, [this] { return stop || !work.empty(); });
            // A stop takes effect only once the queue is empty, so events already queued are still
            // raised.
            if (work.empty() && stop) return;
            auto job = std::move(work.front());
            work.pop_front();
            busy = true;
            // The job runs unlocked, because handlers may load, show or query ads and those calls
            // take the same mutex.
            lock.unlock();
            try {
                job();
            } catch (const std::exception& e) {
                LogSink::Exception(e, "mediation event");
            }
            lock.lock();
            busy = false;
            // Signalled only when nothing is left, which is the condition WaitIdle waits for.
            if (work.empty()) idleCv.notify_all();
        }
    }

    void StopWorker() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        workCv.notify_all();
        // Joined with the lock released, as the worker needs it to finish its queue. A thread
        // cannot join itself, so a call from the worker skips this.
        if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
        std::lock_guard lock(mutex);
        work.clear();
        stop = false;
    }
};

MediationStandIn& MediationStandIn::S() {
    // Created on first use and not deleted, which keeps the pointer captured by the hooks valid.
    // Without a call to S() there is no ticking and no drawing.
    static MediationStandIn* s = [] {
        auto* standIn = new MediationStandIn();
        FrameLoop::AddSystemHook(FramePhase::BeforeUpdate, [standIn] {
            // The tick comes first, so what it changes is drawn in the same frame.
            standIn->Tick();
            MediationScreen::Sync(standIn->ScreenAds());
        });
        World::AddResetListener([standIn] {
            // Reset first waits for the worker, so events from the old world finish before the
            // subscribers are cleared. The default script is then read again, replacing one that
            // was loaded by hand.
            standIn->Reset();
            TorvaneTracker::ClearAll();
            standIn->LoadDefaultScript();
        });
        standIn->LoadDefaultScript();
        return standIn;
    }();
    return *s;
}

MediationStandIn::MediationStandIn() : m_Impl(std::make_unique<Impl>()) {}

MediationStandIn::~MediationStandIn() { m_Impl->StopWorker(); }

void MediationStandIn::LoadDefaultScript() {
    std::string text;
    std::string why;
    if (ReadStandInScript("Mediation", text, &why)) {
        LoadScript(text);
        return;
    }
    LogSink::Warning("Mediation stand-in: no script (" + why + "); every unit fills on the next frame");
    std::lock_guard lock(m_Impl->mutex);
    m_Impl->script = Script{};
}

// A malformed script is logged and replaced by the built-in defaults, not by the previous script,
// and the return value is false.
bool MediationStandIn::LoadScript(std::string_view json) {
    Script parsed;
    bool ok = true;
    try {
        parsed = ParseScript(json);
    } catch (const std::exception& e) {
        LogSink::Error(fmt::format("Mediation stand-in: malformed script ({}); every unit fills on the next frame", e.what()));
        parsed = Script{};
        ok = false;
    }
    const bool wasWorker = m_Impl->script.worker;
    // Going from worker to main, the queued events are finished and the thread is joined before
    // the new script takes over. Otherwise old events could overlap with new ones raised on the
    // main thread.
    if (wasWorker && !parsed.worker) {
        WaitIdle();
        m_Impl->StopWorker();
    }
    std::lock_guard lock(m_Impl->mutex);
    m_Impl->script = std::move(parsed);
    return ok;
}

// Clears ads, counts and initialisation but leaves the script as it is. Steps still pending are
// dropped without raising their events.
void MediationStandIn::Reset() {
    WaitIdle();
    std::lock_guard lock(m_Impl->mutex);
    m_Impl->ads.clear();
    m_Impl->pending.clear();
    m_Impl->loads.clear();
    m_Impl->shows.clear();
    m_Impl->tick = 0;
    m_Impl->tidCounter = 0;
    // ScreenAds subtracts this from the serial, so the advert rotation starts at the same place
    // after each reset although serials go on rising.
    m_Impl->serialBase = MediationAd::LastSerial();
    m_Impl->initialized = false;
    m_Impl->initAppId.clear();
}

void MediationStandIn::WaitIdle() {
    // On the worker itself `busy` is true for the very job that is calling, so waiting here would
    // never end.
    if (m_Impl->worker.joinable() && m_Impl->worker.get_id() == std::this_thread::get_id()) return;
    std::unique_lock lock(m_Impl->mutex);
    m_Impl->idleCv.wait(lock, [this] { return m_Impl->work.empty() && !m_Impl->busy; });
}

void MediationStandIn::Tick() {
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(m_Impl->mutex);
        // Advanced before the comparison, so a step scheduled between ticks with 1 frame runs in
        // the next one.
        ++m_Impl->tick;
        // Steps may schedule further steps; those wait at least one tick.
        std::vector<Impl::Pending> due;
        auto& pending = m_Impl->pending;
        auto split = std::stable_partition(pending.begin(), pending.end(), [&](const Impl::Pending& p) { return p.due > m_Impl->tick; });
        // Due steps are moved out before any of them runs, because a step may call Schedule, which
        // appends to `pending` and can invalidate iterators into it.
        due.assign(std::make_move_iterator(split), std::make_move_iterator(pending.end()));
        pending.erase(split, pending.end());
        std::sort(due.begin(), due.end(), [](const Impl::Pending& a, const Impl::Pending& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        for (auto& p : due) {
            auto it = m_Impl->ads.find(p.serial);
            // The ad was detached after the step was queued, so the step is dropped along with its
            // events.
            if (it == m_Impl->ads.end()) continue;
            p.step(it->second, actions);
        }
        for (auto& [serial, ad] : m_Impl->ads) m_Impl->StepOnScreen(ad, serial, actions);
    }
    // Outside the locked block, since a handler that called back in would otherwise deadlock.
    m_Impl->Deliver(std::move(actions));
}

std::vector<std::string> MediationStandIn::recordLines() const {
    std::vector<std::string> lines;
    for (const auto& entry : SdkRecord::Entries("mediation")) lines.push_back(entry.ToLine());
    return lines;
}

// Counts loads that were started, including automatic reloads and retries; ignored load calls are
// left out.
int MediationStandIn::loadCount(std::string_view unitId) const {
    std::lock_guard lock(m_Impl->mutex);
    auto it = m_Impl->loads.find(unitId);
    return it == m_Impl->loads.end() ? 0 : it->second;
}

// Counts accepted shows, a banner still waiting for its load included, but not refused ones.
int MediationStandIn::showCount(std::string_view unitId) const {
    std::lock_guard lock(m_Impl->mutex);
    auto it = m_Impl->shows.find(unitId);
    return it == m_Impl->shows.end() ? 0 : it->second;
}

bool MediationStandIn::isWorkerThread() const {
    return m_Impl->worker.joinable() && m_Impl->worker.get_id() == std::this_thread::get_id();
}

bool MediationStandIn::initialized() const {
    std::lock_guard lock(m_Impl->mutex);
    return m_Impl->initialized;
}

std::string MediationStandIn::lastInitAppId() const {
    std::lock_guard lock(m_Impl->mutex);
    return m_Impl->initAppId;
}

// Also true for a banner that waits for its load and is not drawn yet.
bool MediationStandIn::IsShowing(const MediationAdSession& ad) const {
    std::lock_guard lock(m_Impl->mutex);
    auto it = m_Impl->ads.find(ad.serial);
    return it != m_Impl->ads.end() && it->second.showing;
}

void MediationStandIn::SetLogEnable(bool enable) {
    std::lock_guard lock(m_Impl->mutex);
    m_Impl->logEnable = enable;
    m_Impl->Record("set_log_enable", nullptr, {{"value", enable}});
}

void MediationStandIn::SetGdprConsent(bool consent) {
    std::lock_guard lock(m_Impl->mutex);
    m_Impl->gdpr = consent;
    m_Impl->Record("set_gdpr_consent", nullptr, {{"value", consent}});
}

void MediationStandIn::Init(const std::string& appId) {
    std::lock_guard lock(m_Impl->mutex);
    m_Impl->initialized = true;
    m_Impl->initAppId = appId;
    m_Impl->Record("init", nullptr, {{"appId", appId}});
}

std::string MediationStandIn::GetAppId() {
    std::lock_guard lock(m_Impl->mutex);
    return m_Impl->script.appId;
}

std::string MediationStandIn::GetChannel() {
    std::lock_guard lock(m_Impl->mutex);
    return m_Impl->script.channel;
}

std::string MediationStandIn::GetAdUnitId(std::string_view name) {
    std::lock_guard lock(m_Impl->mutex);
    auto it = m_Impl->script.unitIds.find(name);
    // An unknown name gives an empty string, not an error.
    return it == m_Impl->script.unitIds.end() ? std::string() : it->second;
}

// Stores fresh state under the session's serial, replacing an entry that was already there. Load,
// Show and the other calls do nothing for a serial that was not attached.
void MediationStandIn::Attach(const std::shared_ptr<MediationAdSession>& ad) {
    std::lock_guard lock(m_Impl->mutex);
    Impl::AdState state;
    state.session = ad;
    state.kind = ad->kind;
    state.unitId = ad->unitId;
    m_Impl->ads[ad->serial] = std::move(state);
    m_Impl->Record("create", &m_Impl->ads[ad->serial]);
}

void MediationStandIn::Detach(const std::shared_ptr<MediationAdSession>& ad) {
    std::lock_guard lock(m_Impl->mutex);
    // The load and show counts stay. Events already handed to Deliver hold their own reference to
    // the session and check `detached` before using it.
    m_Impl->ads.erase(ad->serial);
}

void MediationStandIn::Call(const std::shared_ptr<MediationAdSession>& ad, MediationCall call, const std::string& sceneId,
                            int orientation) {
    std::lock_guard lock(m_Impl->mutex);
    auto it = m_Impl->ads.find(ad->serial);
    if (it == m_Impl->ads.end()) return;
    Impl::AdState& state = it->second;
    switch (call) {
    case MediationCall::Load:
        // A second load during a running one is recorded but uses up no outcome and does not
        // count.
        if (state.loading) {
            m_Impl->Record("load-ignored", &state);
        } else {
            m_Impl->StartLoad(state, ad->serial);
        }
        break;
    case MediationCall::Show: m_Impl->StartShow(state, ad->serial, sceneId, orientation); break;
    case MediationCall::Hide:
        // `loaded` is left alone, so a hidden banner can be shown again without a new load.
        // Destroy clears it too, but keeps the entry, so the ad can still be loaded again.
        state.showing = false;
        state.shownPending = false;
        state.onScreen = false;
        m_Impl->Record("hide", &state);
        break;
    case MediationCall::Destroy:
        state.showing = false;
        state.loaded = false;
        state.onScreen = false;
        m_Impl->Record("destroy", &state);
        break;
    case MediationCall::SetPosition: {
        std::lock_guard sessionLock(ad->mutex);
        m_Impl->Record("set_position", &state,
                       {{"preset", ad->positionPreset}, {"x", ad->positionX}, {"y", ad->positionY}});
        break;
    }
    case MediationCall::SetLayout: {
        std::lock_guard sessionLock(ad->mutex);
        m_Impl->Record("set_layout", &state, {{"layout", ad->layout ? ad->layout->layoutName() : std::string()}});
        break;
    }
    }
}

std::vector<MediationScreenAd> MediationStandIn::ScreenAds() const {
    std::vector<std::pair<std::int64_t, MediationScreenAd>> shown;
    {
        std::lock_guard lock(m_Impl->mutex);
        const double now = Time::realtimeSinceStartup();
        for (const auto& [serial, a] : m_Impl->ads) {
            // A banner waiting for its load counts as showing but has nothing to draw yet.
            if (!a.showing || a.shownPending) continue;
            auto session = a.session.lock();
            if (!session) continue;
            MediationScreenAd out;
            out.serial = serial;
            out.rotation = serial - m_Impl->serialBase;
            out.kind = a.kind;
            out.unitId = a.unitId;
            out.network = a.item.GetNetwork();
            out.ecpm = a.item.GetEcpm();
            out.fullScreen = a.kind != MediationAdKind::Banner && a.kind != MediationAdKind::MixView;
            // With a countdown of 5 started at 10.0 and a time of 12.5 this gives 2.5. It is held
            // at 0, as time can run past the end before the next tick marks the countdown as done.
            if (a.onScreen && !a.countdownDone)
                out.secondsLeft = static_cast<float>(std::max(0.0, a.countdown - (now - a.shownAt)));
            // Only a rewarded video can be left early. Other kinds get no button until the
            // countdown is over, and these two flags are never true together.
            out.skippable = a.onScreen && a.kind == MediationAdKind::RewardedVideo && !a.countdownDone;
            out.closable = a.onScreen && a.countdownDone;
            {
                std::lock_guard sessionLock(session->mutex);
                out.positionPreset = session->positionPreset;
                out.customPosition = session->customPosition;
                out.xDp = session->positionX;
                out.yDp = session->positionY;
                if (a.kind == MediationAdKind::MixView) {
                    // The Android size goes first, then the express size, then the default. Width
                    // and height are chosen separately, so they can come from different sources.
                    out.widthDp = session->androidWidthDp > 0 ? session->androidWidthDp : session->expressWidthDp;
                    out.heightDp = session->androidHeightDp > 0 ? session->androidHeightDp : session->expressHeightDp;
                    if (out.widthDp <= 0) out.widthDp = kMixViewWidthDp;
                    if (out.heightDp <= 0) out.heightDp = kMixViewHeightDp;
                } else if (a.kind == MediationAdKind::Banner) {
                    out.widthDp = kBannerWidthDp;
                    out.heightDp = kBannerHeightDp;
                    if (!out.customPosition) out.xDp = out.yDp = 0; // a banner's preset takes no offset
                }
            }
            shown.emplace_back(a.shownOrder, std::move(out));
        }
    }
    // Ordered by when each ad was put on screen, so a later one is built after the earlier ones.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<MediationScreenAd> ads;
    for (auto& entry : shown) ads.push_back(std::move(entry.second));
    return ads;
}

// Returns whether the tap counted. It leaves the ad open, and a tap on one that has since been
// hidden or detached gives false.
bool MediationStandIn::TapAd(std::int64_t serial) {
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(m_Impl->mutex);
        auto it = m_Impl->ads.find(serial);
        if (it == m_Impl->ads.end() || !it->second.showing || it->second.shownPending) return false;
        Impl::AdState& a = it->second;
        m_Impl->Record("clicked", &a);
        // A splash tap is only recorded, like its close.
        if (a.kind != MediationAdKind::Splash) {
            const AdEventArgs args{a.item};
            auto session = a.session.lock();
            actions.push_back([session, args] {
                TorvaneTracker::OnClicked().Raise(args);
                if (session && !session->detached()) session->clicked.Raise(args);
            });
        }
    }
    m_Impl->Deliver(std::move(actions));
    return true;
}

bool MediationStandIn::TapClose(std::int64_t serial) {
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(m_Impl->mutex);
        auto it = m_Impl->ads.find(serial);
        if (it == m_Impl->ads.end()) return false;
        Impl::AdState& a = it->second;
        if (!a.onScreen || !a.showing) return false;
        const bool skip = a.kind == MediationAdKind::RewardedVideo && !a.countdownDone;
        // Before the countdown ends only a rewarded video may be closed, as a skip. For other
        // kinds the tap is refused and the ad stays.
        if (!a.countdownDone && !skip) return false;
        m_Impl->CloseOnScreen(a, serial, actions);
    }
    m_Impl->Deliver(std::move(actions));
    return true;
}

// Ready means loaded and not on screen at the moment, so a banner on show is not ready although it
// stays loaded.
bool MediationStandIn::IsReady(const MediationAdSession& ad) {
    std::lock_guard lock(m_Impl->mutex);
    auto it = m_Impl->ads.find(ad.serial);
    return it != m_Impl->ads.end() && it->second.loaded && !it->second.showing;
}

} // namespace Engine
