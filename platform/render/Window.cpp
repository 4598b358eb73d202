/*
 * Opens one SDL window, stretches each finished frame over it as a texture, and hands SDL events
 * to the input adapter. Open builds the video subsystem, the window and the renderer in that
 * order, and a failing step ends in Close, which copes with a half-built state because it tests
 * each handle before releasing it. Present makes the frame texture on first use and again when the
 * frame's size changes. While the window is open UpdateSize alone records the drawable size; Open,
 * Resize and PumpEvents go through it, and its answer tells callers whether the size changed.
 */
#include "platform/render/Window.h"

#include "platform/engine/Clipboard.h"
#include "platform/engine/LogSink.h"
#include "platform/render/InputAdapter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Engine {

namespace {
// A variable that is set but empty counts as not set.
bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
} // namespace

bool Window::DisplayAvailable() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

Window::~Window() { Close(); }

void Window::FitToDisplay(Vector2 reference, int& width, int& height) {
    // The sign is dropped and each side is at least 1, so the divisions below never meet a zero.
    float w = std::max(1.0f, std::fabs(reference.x)), h = std::max(1.0f, std::fabs(reference.y));
    if (w > h) std::swap(w, h);
    SDL_Rect usable{0, 0, 0, 0};
    float scale = 1.0f;
    // If the bounds cannot be read the scale stays 1. With 1920x1000 usable and a 1080x1920
    // reference, the height decides: 900 / 1920 = 0.46875, giving a 506x900 window.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        scale = std::min({1.0f, 0.9f * static_cast<float>(usable.w) / w, 0.9f * static_cast<float>(usable.h) / h});
    width = std::max(1, static_cast<int>(std::lround(w * scale)));
    height = std::max(1, static_cast<int>(std::lround(h * scale)));
}

bool Window::Open(const WindowOptions& options, std::string* error) {
    // The reason is already a string of its own when Close runs, so SDL calls made while closing
    // cannot change the message.
    auto fail = [&](std::string why) {
        if (error) *error = why;
        Close();
        return false;
    };
    Close();
    if (!DisplayAvailable()) return fail("no display");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("video: ") + SDL_GetError());
    m_VideoInit = true;
    int w = options.width, h = options.height;
    // One missing side is enough to replace both with the fitted size.
    if (w <= 0 || h <= 0) FitToDisplay(options.reference, w, h);
    Uint32 flags = SDL_WINDOW_SHOWN | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    m_Window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!m_Window) return fail(std::string("window: ") + SDL_GetError());
    // SDL2 reads this hint when a texture is created, so it has to be set before Present makes the
    // first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // No vsync: the frame loop paces frames itself.
    if (!options.softwareRenderer) m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_ACCELERATED);
    if (!m_Renderer) m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_Renderer) return fail(std::string("renderer: ") + SDL_GetError());
    UpdateSize();
    // While the window is open the copy buffer is the desktop's too.
    Clipboard::SetDesktopMirror({[](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
                                 []() -> std::optional<std::string> {
                                     if (!SDL_HasClipboardText()) return std::nullopt;
                                     char* text = SDL_GetClipboardText();
                                     std::string out = text ? text : "";
                                     SDL_free(text);
                                     return out;
                                 }});
    return true;
}

void Window::Close() {
    // A Window that holds no SDL window leaves the mirror alone, since another one may have
    // installed it.
    if (m_Window) Clipboard::SetDesktopMirror({});
    // The texture belongs to the renderer and the renderer to the window, so they go in that
    // order.
    if (m_Texture) SDL_DestroyTexture(m_Texture);
    if (m_Renderer) SDL_DestroyRenderer(m_Renderer);
    if (m_Window) SDL_DestroyWindow(m_Window);
    m_Texture = nullptr;
    m_Renderer = nullptr;
    m_Window = nullptr;
    m_TextureWidth = m_TextureHeight = m_Width = m_Height = 0;
    // SDL counts subsystem starts, so this quits only what this object's own Open started.
    if (m_VideoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_VideoInit = false;
}

bool Window::Resize(int width, int height) {
    if (!m_Window || width <= 0 || height <= 0) return false;
    // The window size is in screen units; on a high-density display the
    // drawable has more pixels per unit.
    int unitsW = 0, unitsH = 0;
    SDL_GetWindowSize(m_Window, &unitsW, &unitsH);
    // Pixels per screen unit: 1600 pixels over 800 units give 2, so asking for 1000 pixels sets
    // 500 units.
    const float scale = m_Width > 0 && unitsW > 0 ? static_cast<float>(m_Width) / static_cast<float>(unitsW) : 1.0f;
    SDL_SetWindowSize(m_Window, static_cast<int>(static_cast<float>(width) / scale + 0.5f),
                      static_cast<int>(static_cast<float>(height) / scale + 0.5f));
    return UpdateSize();
}

bool Window::UpdateSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_Renderer, &w, &h) != 0) SDL_GetWindowSize(m_Window, &w, &h);
    bool changed = w != m_Width || h != m_Height;
    m_Width = w;
    m_Height = h;
    return changed;
}

bool Window::Present(const Surface& frame, Surface* readBack) {
    if (!m_Renderer || frame.empty()) return false;
    if (!m_Texture || m_TextureWidth != frame.width() || m_TextureHeight != frame.height()) {
        if (m_Texture) SDL_DestroyTexture(m_Texture);
        m_Texture = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                      frame.height());
        // The handle is null after a failure, so the next Present tries again.
        if (!m_Texture) {
            LogSink::Write(LogKind::Error, std::string("window: cannot make the frame texture: ") + SDL_GetError());
            return false;
        }
        m_TextureWidth = frame.width();
        m_TextureHeight = frame.height();
    }
    SDL_UpdateTexture(m_Texture, nullptr, frame.data(), static_cast<int>(frame.pitch()));
    SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_Renderer);
    SDL_RenderCopy(m_Renderer, m_Texture, nullptr, nullptr);
    bool ok = true;
    // Read before SDL_RenderPresent, because the back buffer's contents are undefined after it. A
    // failed read still shows the frame, but the answer is false.
    if (readBack) {
        readBack->Resize(m_Width, m_Height);
        ok = SDL_RenderReadPixels(m_Renderer, nullptr, SDL_PIXELFORMAT_RGBA32, readBack->data(),
                                  static_cast<int>(readBack->pitch())) == 0;
        if (!ok) LogSink::Write(LogKind::Error, std::string("window: cannot read the window back: ") + SDL_GetError());
    }
    SDL_RenderPresent(m_Renderer);
    return ok;
}

bool Window::PumpEvents(InputAdapter& adapter) {
    if (!m_Window) return false;
    bool resized = false;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_Window, &ww, &wh);
    adapter.windowSize(ww, wh);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // UpdateSize stands first so that it still runs when an earlier event has already set
            // the flag.
            resized = UpdateSize() || resized;
            SDL_GetWindowSize(m_Window, &ww, &wh);
            adapter.windowSize(ww, wh);
        }
        adapter.Handle(e);
    }
    return resized;
}

} // namespace Engine
