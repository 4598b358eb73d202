// What each mini-game says when it ends: the headline of its win ("Alarm
// off!", shown on the success panel) and why a lost attempt starts over
// ("Wrong pattern!", shown over the fresh attempt). Each game names its
// words once, in its own source, by its scene name and the language keys of
// its texts:
//
//   [[maybe_unused]] const bool kWords = SmallGameWords::Register("CloseClock", "SmallGame_CloseClock_Won", "");
//
// A game without a loss leaves the loss key empty. The texts are looked up
// in the language table when asked for (For, Text), so they follow the
// run's language. The small-game panel looks the words up by the scene it
// plays: RestartSmallGame (15) without an argument notes the registered
// loss line, with a text argument that text (an empty one for a game that
// said why itself); OnShowFloatMessage (30) with a text notes it without a
// restart (a game that starts over in place). Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace Corbell::Game {

struct SmallGameWords {
    // The headline of a game nobody registered words for, and of a skip;
    // the count of a level's puzzles ("{0}" of "{1}").
    static constexpr std::string_view kDefaultWonKey = "SmallGame_Won";
    static constexpr std::string_view kSkippedKey = "SmallGame_Skipped";
    static constexpr std::string_view kPuzzleDoneKey = "SmallGame_PuzzleDone";

    // The texts, in the run's language.
    std::string scene;
    std::string won;
    std::string lost;

    // Names the language keys of `scene`'s words; a second registration of
    // a scene replaces the first. Answers true (for a registration at load).
    static bool Register(std::string_view scene, std::string_view wonKey, std::string_view lostKey);
    // The words of `scene`: its registered ones, else the default headline
    // and no loss line.
    static SmallGameWords For(std::string_view scene);
    // The text of a language key in the run's language.
    static std::string Text(std::string_view key);
    // Notes `why` over the game being played, which goes on (or starts over
    // by itself); nothing for an empty text.
    static void SayWhy(std::string_view why);
};

} // namespace Corbell::Game
