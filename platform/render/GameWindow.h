// GameWindow: the game shown in a window, in real time.
//
//     Engine::GameWindow window;
//     if (window.Open()) window.Attach();   // then FrameLoop::Run as usual
//
// Open sizes the window to the portrait reference resolution of the loaded
// root canvas (its CanvasScaler scaling with the screen size; the screen's
// size otherwise) fitted to the display, and makes the Screen that size, so
// the canvases lay out for the window as they would for a phone's screen.
// Attach adds an end-of-frame hook that takes the window's events (into the
// input queue, for the next frame; InputAdapter.h), then draws the frame
// with the software renderer and shows it. A resized window resizes the
// Screen.
#pragma once

#include "platform/render/InputAdapter.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Window.h"

#include <string>

namespace Engine {

class GameWindow {
public:
    GameWindow() = default;
    explicit GameWindow(SoftwareRendererOptions renderOptions) : m_Renderer(std::move(renderOptions)) {}
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // The reference resolution (0 in options.width / height) comes from the
    // loaded scenes. False (with *error) without a display or when SDL
    // refuses; nothing changes then.
    bool Open(WindowOptions options = {}, std::string* error = nullptr);
    void Close();
    bool isOpen() const { return m_Window.isOpen(); }

    void Attach();
    void Detach();

    // What the hook does each frame: events, then the frame drawn and shown
    // (its pixels as the window shows them into `readBack` when given).
    void Frame(Surface* readBack = nullptr);
    // Draws the current frame into the window and writes the window's pixels
    // to a PNG file.
    bool Screenshot(const std::string& file, std::string* error = nullptr);

    // The first shown root canvas's reference resolution (scaler scaling
    // with the screen size), else the Screen's size.
    static Vector2 SceneReferenceResolution();

    Window& window() { return m_Window; }
    SoftwareRenderer& renderer() { return m_Renderer; }

private:
    void FitScreen();
    void FollowOrientation();

    Window m_Window;
    InputAdapter m_Input;
    SoftwareRenderer m_Renderer;
    Surface m_Frame;
    int m_Hook = -1;
};

} // namespace Engine
