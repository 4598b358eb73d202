#include "platform/render/GameWindow.h"

#include <algorithm>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"

namespace Engine {

GameWindow::~GameWindow() { Close(); }

Vector2 GameWindow::SceneReferenceResolution() {
    for (Canvas* c : Canvas::AllCanvases()) {
        if (!c->isRootCanvas() || !c->IsShown()) continue;
        auto* scaler = c->sceneObject()->GetComponent<CanvasScaler>();
        if (scaler && scaler->enabled() && scaler->uiScaleMode() == CanvasScaler::ScaleMode::ScaleWithScreenSize) {
            Vector2 r = scaler->referenceResolution();
            if (r.x > 0 && r.y > 0) return r;
        }
    }
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

bool GameWindow::Open(WindowOptions options, std::string* error) {
    if (options.width <= 0 || options.height <= 0) options.reference = SceneReferenceResolution();
    if (!m_Window.Open(options, error)) return false;
    FitScreen();
    LogSink::Write(LogKind::Log, "window: " + std::to_string(m_Window.width()) + " x " +
                                     std::to_string(m_Window.height()) + " pixels");
    return true;
}

void GameWindow::Close() {
    Detach();
    m_Window.Close();
}

void GameWindow::FitScreen() {
    const int w = m_Window.width(), h = m_Window.height();
    if (w <= 0 || h <= 0) return;
    Screen::SetResolution(w, h);
    // The window shows the reference phone scaled to its size: the density
    // scales with it, so what is sized in dp (a banner) keeps its share of
    // the screen, as the canvas does.
    Screen::dpi(Screen::kDefaultDpi * static_cast<float>(std::min(w, h)) / Screen::kDefaultWidth);
}

void GameWindow::Attach() {
    if (m_Hook >= 0) return;
    m_Hook = FrameLoop::AddSystemHook(FramePhase::EndOfFrame, [this] { Frame(); });
}

void GameWindow::Detach() {
    if (m_Hook < 0) return;
    FrameLoop::RemoveSystemHook(m_Hook);
    m_Hook = -1;
}

void GameWindow::FollowOrientation() {
    // The game turned the display (a fixed portrait or landscape
    // orientation): the window turns with it, keeping its pixel count.
    const int w = m_Window.width(), h = m_Window.height();
    if (w <= 0 || h <= 0 || w == h || Screen::width() == Screen::height()) return;
    if ((w > h) == (Screen::width() > Screen::height())) return;
    // The new size may arrive with a later window event: until then the
    // screen keeps the turned sides and the request is repeated.
    if (!m_Window.Resize(h, w)) return;
    LogSink::Write(LogKind::Log, "window: turned to " + std::to_string(m_Window.width()) + " x " +
                                     std::to_string(m_Window.height()) + " pixels");
    FitScreen();
}

void GameWindow::Frame(Surface* readBack) {
    if (!m_Window.isOpen()) return;
    if (m_Window.PumpEvents(m_Input)) FitScreen();
    FollowOrientation();
    if (m_Frame.width() != Screen::width() || m_Frame.height() != Screen::height())
        m_Frame.Resize(Screen::width(), Screen::height());
    m_Renderer.RenderFrame(m_Frame);
    m_Window.Present(m_Frame, readBack);
}

bool GameWindow::Screenshot(const std::string& file, std::string* error) {
    if (!m_Window.isOpen()) {
        if (error) *error = "no window";
        return false;
    }
    Surface shown;
    Frame(&shown);
    std::string why;
    if (shown.empty() || !shown.WritePng(file, &why)) {
        if (why.empty()) why = "the window could not be read";
        LogSink::Write(LogKind::Error, "screenshot: " + why);
        if (error) *error = why;
        return false;
    }
    LogSink::Write(LogKind::Log, "screenshot: wrote " + file + " from the window (" + std::to_string(shown.width()) +
                                     " x " + std::to_string(shown.height()) + ")");
    return true;
}

} // namespace Engine
