// Where an SDK stand-in finds its script: "<persistent>/StandIns/<name>.json"
// when a person placed one there, else the packaged
// "Resources/Config/StandIns/<name>.json". Bounded to 1 MiB.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

// The script's text; false when neither file exists or the found one cannot
// be read (then *why says which and why).
bool ReadStandInScript(std::string_view name, std::string& text, std::string* why = nullptr);

} // namespace Engine
