// The game centre: the local player, their authentication, leaderboards and
// achievements (an iOS service; a scripted stand-in here).
//
//     if (GameCentre::HasLocalPlayer()) GameCentre::Authenticate([](bool ok) { ... });
//     GameCentre::ReportScore("lb.total", 1200, [](bool ok) { ... });
//
// The stand-in reads the script "GameCentre" (StandInScript.h):
//
//     { "player": true, "authenticated": false, "authenticates": true,
//       "reports": true }
//
// "player": a local player exists; "authenticated": already signed in at
// start; "authenticates": the answer of an authentication (which then sets
// the flag); "reports": the answer of score and progress reports. Without a
// script there is a player who is not signed in and whose sign-in succeeds.
// Completions come a frame later, on the main thread. Every call is recorded
// in the SDK record, file "social", service "gamecentre".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Engine {

class GameCentre {
public:
    using Completion = std::function<void(bool success)>;

    static bool HasLocalPlayer();
    static bool IsAuthenticated();
    static void Authenticate(Completion completion);
    static void ShowLeaderboards();
    static void ShowAchievements();
    static void ReportScore(const std::string& leaderboardId, std::int64_t score, Completion completion);
    // `percent` as the service takes it (0 to 100).
    static void ReportProgress(const std::string& achievementId, double percent, Completion completion);
};

} // namespace Engine
