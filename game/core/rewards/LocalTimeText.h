// Local date-and-time texts as the preference store keeps them:
// "yyyy-MM-dd HH:mm:ss" (the wall clock's local time).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Time.h"

namespace Corbell::Game::LocalTimeText {

// The local time now, as text.
std::string Now();
// The text for a local date and time.
std::string Format(const Engine::DateTime& local);
// A text of exactly that form with a real calendar date; none otherwise.
std::optional<Engine::DateTime> Parse(std::string_view text);
// Seconds (with milliseconds) from `from` to the local time now; negative
// when `from` lies ahead.
double SecondsSince(const Engine::DateTime& from);
// The local time `seconds` from now.
Engine::DateTime NowPlus(double seconds);

} // namespace Corbell::Game::LocalTimeText
