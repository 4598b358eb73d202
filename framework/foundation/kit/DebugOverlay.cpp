/*
 * Draws debug texts on one screen-space canvas that hangs under the singleton's own transform.
 * SetLabel and SetLines make their text through MakeText on first use, then move and update that
 * same object on later calls, so tools can repeat them every frame. The canvas and texts are held
 * by handles, and one that yields null leads to a new text, or to no drawing if it is the canvas.
 */
#include "framework/foundation/kit/DebugOverlay.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIDefs.h"

namespace Ostrel {

namespace {

Engine::Handle<DebugOverlay>& Live() {
    static Engine::Handle<DebugOverlay> overlay;
    return overlay;
}

} // namespace

// Only reads the handle, so it gives null until OnSingletonInit has run and never brings an
// overlay into being.
DebugOverlay* DebugOverlay::Existing() { return Live().Get(); }

void DebugOverlay::OnSingletonInit() {
    Live() = this;
    // A repeated call still points Live at this object but keeps the first canvas and the texts on
    // it.
    if (m_Canvas) return;
    // The singleton's object is kept across scene loads; the canvas goes with it.
    Engine::RectTransform* root = Engine::RectTransform::Create("DebugCanvas", transform());
    root->sceneObject()->layer(Engine::UILayers::kUI);
    Engine::Canvas* canvas = root->sceneObject()->AddComponent<Engine::Canvas>();
    canvas->renderMode(Engine::RenderMode::ScreenSpaceOverlay);
    canvas->sortingOrder(kSortingOrder);
    m_Canvas = canvas;
}

Engine::Text* DebugOverlay::MakeText(const std::string& name) {
    Engine::Canvas* canvas = m_Canvas.Get();
    if (canvas == nullptr) return nullptr;
    Engine::RectTransform* rt = Engine::RectTransform::Create(name, Engine::RectTransform::Of(canvas));
    rt->sceneObject()->layer(Engine::UILayers::kUI);
    // Anchored at the screen's top left corner, so GUI coordinates map directly.
    rt->SetAnchors({0, 1}, {0, 1});
    // Place relies on this pivot: anchoredPosition then sets the text's top left corner, not its
    // centre.
    rt->pivot({0, 1});
    Engine::Text* text = rt->sceneObject()->AddComponent<Engine::Text>();
    text->raycastTarget(false);
    // Messages are shown literally, including any markup tags inside them.
    text->supportRichText(false);
    text->alignment(Engine::TextAnchor::UpperLeft);
    text->horizontalOverflow(Engine::HorizontalWrapMode::Overflow);
    text->verticalOverflow(Engine::VerticalWrapMode::Overflow);
    return text;
}

void DebugOverlay::Place(Engine::Text* text, Engine::Rect guiRect) {
    Engine::RectTransform* rt = Engine::RectTransform::Of(text);
    // GUI y grows downwards and anchored y upwards, hence the sign: a rectangle at y = 10 gets
    // -10, just below the top edge.
    rt->anchoredPosition({guiRect.x, -guiRect.y});
    rt->sizeDelta({guiRect.width, guiRect.height});
}

void DebugOverlay::SetLabel(const std::string& key, const std::string& value, Engine::Rect guiRect, Engine::Color color,
                            int fontSize) {
    // Null means either an unknown key or a text that is gone; both get a new text, and its handle
    // replaces any old entry.
    Engine::Text* text = label(key);
    if (text == nullptr) {
        text = MakeText("Label " + key);
        if (text == nullptr) return;
        m_Labels[key] = text;
    }
    Place(text, guiRect);
    // Each setter runs only on a change, so repeating a label with equal values rewrites none of
    // these three.
    if (text->fontSize() != fontSize) text->fontSize(fontSize);
    if (!(text->color() == color)) text->color(color);
    if (text->text() != value) text->text(value);
}

void DebugOverlay::RemoveLabel(const std::string& key) {
    auto it = m_Labels.find(key);
    if (it == m_Labels.end()) return;
    // Destroys the whole scene object, not just its Text component. The entry is erased even if
    // the text is already gone.
    if (Engine::Text* text = it->second.Get()) Engine::Object::Destroy(text->sceneObject());
    m_Labels.erase(it);
}

Engine::Text* DebugOverlay::label(const std::string& key) const {
    auto it = m_Labels.find(key);
    return it == m_Labels.end() ? nullptr : it->second.Get();
}

void DebugOverlay::SetLines(const std::vector<std::string>& lines, Engine::Color color) {
    if (!m_Lines) {
        Engine::Text* text = MakeText("Log Lines");
        if (text == nullptr) return;
        text->fontSize(kLinesFontSize);
        // Long messages wrap at the screen's edge.
        text->horizontalOverflow(Engine::HorizontalWrapMode::Wrap);
        m_Lines = text;
    }
    Engine::Text* text = m_Lines.Get();
    // Measured on every call, so the block follows a change of screen size: a width of 1920 leaves
    // 1900 for text.
    const float width = static_cast<float>(Engine::Screen::width()) - 2 * kLinesMargin;
    const float height = static_cast<float>(Engine::Screen::height()) - 2 * kLinesMargin;
    Place(text, {kLinesMargin, kLinesMargin, width, height});
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += lines[i];
    }
    if (!(text->color() == color)) text->color(color);
    if (text->text() != joined) text->text(joined);
    // An empty list hides the text instead of destroying it, and the next call with lines shows it
    // again.
    text->sceneObject()->SetActive(!lines.empty());
}

} // namespace Ostrel

