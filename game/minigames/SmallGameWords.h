// What each mini-game says when it ends: the headline of its win ("Clock
// closed!", shown on the success panel) and why a lost attempt starts over
// ("Out of taps", shown over the fresh attempt). Each game names its words
// once, in its own source, by its scene name:
//
//   const SmallGameWords& kWords = SmallGameWords::Register("CloseClock", "Alarm off!", "");
//
// A game without a loss leaves `lost` empty. The small-game panel looks the
// words up by the scene it plays: RestartSmallGame (15) without an argument
// notes the registered `lost`, with a text argument that text (an empty one
// for a game that said why itself); OnShowFloatMessage (30) with a text notes
// it without a restart (a game that starts over in place). Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace Corbell::Game {

struct SmallGameWords {
    // The headline of a game nobody registered words for, and of a skip.
    static constexpr std::string_view kDefaultWon = "Well done!";
    static constexpr std::string_view kSkipped = "Puzzle skipped";

    std::string scene;
    std::string won;
    std::string lost;

    // Names the words of `scene`; a second registration of a scene replaces
    // the first. The reference stays valid for the whole run.
    static const SmallGameWords& Register(std::string_view scene, std::string_view won, std::string_view lost);
    // The words of `scene`: its registered ones, else kDefaultWon and no loss line.
    static SmallGameWords For(std::string_view scene);
    // Notes `why` over the game being played, which goes on (or starts over
    // by itself); nothing for an empty text.
    static void SayWhy(std::string_view why);
};

} // namespace Corbell::Game
