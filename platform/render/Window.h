// Window: an SDL2 window that shows frames of the software renderer.
//
// Each frame the RGBA surface is uploaded into a streaming texture and
// copied over the window (scaled when the sizes differ). The window's own
// pixels can be read back after drawing, which is how a screenshot "through
// the window" is taken. Main thread only; one window at a time.
#pragma once

#include "platform/engine/Math.h"
#include "platform/render/Surface.h"

#include <string>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace Engine {

class InputAdapter;

struct WindowOptions {
    std::string title = "Corbell";
    int width = 0;  // 0: fitted to the display (FitToDisplay)
    int height = 0;
    // The portrait size fitted to the display when width/height are 0.
    Vector2 reference{1080, 1920};
    bool softwareRenderer = false; // SDL's own software renderer (tests: exact pixels)
    bool resizable = true;
};

class Window {
public:
    // A display to open windows on: DISPLAY or WAYLAND_DISPLAY is set.
    static bool DisplayAvailable();

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (with *error) when there is no display or SDL refuses.
    bool Open(const WindowOptions& options, std::string* error = nullptr);
    void Close();
    bool isOpen() const { return m_Window != nullptr; }
    // Drawable size in pixels.
    int width() const { return m_Width; }
    int height() const { return m_Height; }

    // Shows the frame. With `readBack`, the window's pixels after drawing
    // are copied there (at the window's size).
    bool Present(const Surface& frame, Surface* readBack = nullptr);

    // Asks for a new drawable size (the window may round it); true when the
    // size changed.
    bool Resize(int width, int height);

    // Handles the waiting window events: the size is kept up to date and
    // every event goes to the adapter. True when the size changed.
    bool PumpEvents(InputAdapter& adapter);

    // `reference` turned portrait and scaled down (never up) to fit 90% of
    // the display's usable area. Needs the video system (Open does it).
    static void FitToDisplay(Vector2 reference, int& width, int& height);

private:
    bool UpdateSize();

    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Texture = nullptr;
    int m_TextureWidth = 0;
    int m_TextureHeight = 0;
    int m_Width = 0;
    int m_Height = 0;
    bool m_VideoInit = false;
};

} // namespace Engine
