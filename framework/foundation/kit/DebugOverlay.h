// The debug tools' drawing surface: one overlay canvas kept across scene
// loads, in front of every panel (overlay canvases draw after the camera
// canvases of the UI root, and this one sorts last among overlays).
//
//   DebugOverlay::S()->SetLabel("FPS", "FPS:60.00", {w - 200, h - 36, 200, 200}, Engine::Color::white(), 36);
//   DebugOverlay::S()->SetLines(DebugLogger::screenLines(), Engine::Color::red());
//
// Label rectangles are in GUI coordinates, as the tools place them: screen
// pixels with the origin at the top left and y downwards; the text starts at
// the rectangle's top left corner. Texts take no pointer input. The overlay
// exists only once a tool asks for it (DebugSetting switches the tools on).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace Ostrel {

class DebugOverlay : public TMonoSingleton<DebugOverlay> {
public:
    static constexpr int kSortingOrder = 32000;
    static constexpr int kLinesFontSize = 28;
    static constexpr float kLinesMargin = 10.0f;

    void OnSingletonInit() override;

    void SetLabel(const std::string& key, const std::string& text, Engine::Rect guiRect, Engine::Color color, int fontSize);
    void RemoveLabel(const std::string& key);
    // Lines from the top left down, oldest first, wrapped at the screen's width.
    void SetLines(const std::vector<std::string>& lines, Engine::Color color);

    Engine::Canvas* canvas() const { return m_Canvas.Get(); }
    Engine::Text* label(const std::string& key) const;
    Engine::Text* lines() const { return m_Lines.Get(); }
    // The overlay when one was made, without making one.
    static DebugOverlay* Existing();

private:
    Engine::Text* MakeText(const std::string& name);
    static void Place(Engine::Text* text, Engine::Rect guiRect);

    Engine::Handle<Engine::Canvas> m_Canvas;
    std::map<std::string, Engine::Handle<Engine::Text>> m_Labels;
    Engine::Handle<Engine::Text> m_Lines;
};

} // namespace Ostrel
