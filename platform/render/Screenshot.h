// Screenshots: the current frame as a PNG file, drawn off-screen (no display
// needed).
#pragma once

#include "platform/render/Renderer.h"

#include <string>

namespace Engine {

// Draws the frame at the screen's size (Screen.h) and writes it to `file`.
// False (with *error, also logged) when the file cannot be written.
bool WriteScreenshot(Renderer& renderer, const std::string& file, std::string* error = nullptr);

} // namespace Engine
