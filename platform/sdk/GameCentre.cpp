/*
 * Plays the part of the platform's game service from a few flags kept in one process-wide state.
 * Queries, sign-in and reports go through Loaded, which fills the flags from the script on first
 * use and again after a world reset. Sign-in and reports fix their answer at the call, record it,
 * then deliver it through the queue a frame later. A successful sign-in sets its flag only at that
 * delivery.
 */
#include "platform/sdk/GameCentre.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/engine/LogSink.h"
#include "platform/engine/World.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/StandInQueue.h"
#include "platform/sdk/StandInScript.h"

namespace Engine {

namespace {

struct CentreState {
    std::mutex mutex;
    bool loaded = false;
    bool player = true;
    bool authenticated = false;
    bool authenticates = true;
    bool reports = true;
};

CentreState& State() {
    static auto* state = new CentreState();
    return *state;
}

// A reset only marks the flags stale; the next call of Loaded rereads the script, whose value then
// replaces an earlier sign-in.
[[maybe_unused]] const int s_ResetListener = World::AddResetListener([] {
    std::lock_guard lock(State().mutex);
    State().loaded = false;
});

// A missing name or a value that is no boolean keeps the fallback: "player": 1 leaves player at
// true.
bool ReadFlag(const nlohmann::json& script, const char* name, bool fallback) {
    auto it = script.find(name);
    return it != script.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// The script's state, read on first use after each reset.
CentreState& Loaded() {
    CentreState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.loaded) return s;
    // Set before reading, so a missing or malformed script is tried once per reset and the
    // defaults below stand.
    s.loaded = true;
    s.player = true;
    s.authenticated = false;
    s.authenticates = true;
    s.reports = true;
    std::string text;
    std::string why;
    if (!ReadStandInScript("GameCentre", text, &why)) return s;
    // The false turns parse exceptions off; bad text gives a discarded value, which fails the
    // object test.
    nlohmann::json script = nlohmann::json::parse(text, nullptr, false);
    if (!script.is_object()) {
        LogSink::Error("GameCentre stand-in: the script is no JSON object; using the defaults");
        return s;
    }
    s.player = ReadFlag(script, "player", s.player);
    s.authenticated = ReadFlag(script, "authenticated", s.authenticated);
    s.authenticates = ReadFlag(script, "authenticates", s.authenticates);
    s.reports = ReadFlag(script, "reports", s.reports);
    return s;
}

void Complete(GameCentre::Completion completion, bool success) {
    if (!completion) return;
    StandInQueue::After(1, [completion = std::move(completion), success] { completion(success); });
}

} // namespace

bool GameCentre::HasLocalPlayer() {
    CentreState& s = Loaded();
    std::lock_guard lock(s.mutex);
    return s.player;
}

bool GameCentre::IsAuthenticated() {
    CentreState& s = Loaded();
    std::lock_guard lock(s.mutex);
    return s.player && s.authenticated;
}

void GameCentre::Authenticate(Completion completion) {
    CentreState& s = Loaded();
    bool result = false;
    {
        std::lock_guard lock(s.mutex);
        result = s.player && s.authenticates;
    }
    SdkRecord::Write("social", "gamecentre", "authenticate", "", {{"success", result}});
    // Queued even without a completion, because the flag changes here. Until then a report by a
    // player not yet signed in is answered false. A failed result leaves an earlier sign-in in
    // place.
    StandInQueue::After(1, [completion = std::move(completion), result] {
        {
            CentreState& state = State();
            std::lock_guard lock(state.mutex);
            if (result) state.authenticated = true;
        }
        // Called after the lock is released, so the completion may call IsAuthenticated, which
        // takes the same non-recursive mutex.
        if (completion) completion(result);
    });
}

void GameCentre::ShowLeaderboards() { SdkRecord::Write("social", "gamecentre", "showLeaderboards", ""); }

void GameCentre::ShowAchievements() { SdkRecord::Write("social", "gamecentre", "showAchievements", ""); }

namespace {
// A report: answered by the script once signed in, a frame later.
void Report(const char* call, const std::string& id, nlohmann::ordered_json args, GameCentre::Completion completion) {
    CentreState& s = Loaded();
    bool result = false;
    {
        std::lock_guard lock(s.mutex);
        result = s.reports && s.authenticated;
    }
    args["success"] = result;
    SdkRecord::Write("social", "gamecentre", call, id, std::move(args));
    Complete(std::move(completion), result);
}
} // namespace

void GameCentre::ReportScore(const std::string& leaderboardId, std::int64_t score, Completion completion) {
    Report("reportScore", leaderboardId, {{"score", score}}, std::move(completion));
}

void GameCentre::ReportProgress(const std::string& achievementId, double percent, Completion completion) {
    Report("reportProgress", achievementId, {{"percent", percent}}, std::move(completion));
}

} // namespace Engine
