// Renderer: draws a frame of what the loaded scenes show into a Surface.
//
// The one drawing interface of the platform. The PNG screenshot and the
// window both go through it; nothing in the framework or the game uses it,
// so everything still runs headless without it.
//
//     Engine::SoftwareRenderer renderer;
//     Engine::Surface frame(Engine::Screen::width(), Engine::Screen::height());
//     renderer.RenderFrame(frame);
//     frame.WritePng("shot.png");
#pragma once

#include "platform/render/Surface.h"

namespace Engine {

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws the current frame over the whole target. The screen (Screen.h)
    // is mapped onto the target, so a target of another size gets a scaled
    // picture of the same frame.
    virtual void RenderFrame(Surface& target) = 0;
};

} // namespace Engine
