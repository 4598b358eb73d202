#include "platform/input/InputScript.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/LogSink.h"

#include <deque>
#include <string>

namespace Engine {
namespace {

struct ScriptState {
    std::deque<std::vector<InputEvent>> frames;
    InputScript::Locator locator;
};

ScriptState& S() {
    static ScriptState s;
    return s;
}

void Push(std::vector<InputEvent> events) { S().frames.push_back(std::move(events)); }

void PushEmpty(int n) {
    for (int i = 0; i < n; ++i) Push({});
}

using K = InputEvent::Kind;

} // namespace

std::string KeyCodeName(KeyCode code) {
    int v = static_cast<int>(code);
    if (code >= KeyCode::A && code <= KeyCode::Z) return std::string(1, static_cast<char>('A' + (v - 'a')));
    if (code >= KeyCode::Alpha0 && code <= KeyCode::Alpha9) return "Alpha" + std::to_string(v - '0');
    if (code >= KeyCode::F1 && code <= KeyCode::F12) return "F" + std::to_string(v - static_cast<int>(KeyCode::F1) + 1);
    switch (code) {
    case KeyCode::None: return "None";
    case KeyCode::Backspace: return "Backspace";
    case KeyCode::Tab: return "Tab";
    case KeyCode::Return: return "Return";
    case KeyCode::Escape: return "Escape";
    case KeyCode::Space: return "Space";
    case KeyCode::Delete: return "Delete";
    case KeyCode::UpArrow: return "UpArrow";
    case KeyCode::DownArrow: return "DownArrow";
    case KeyCode::RightArrow: return "RightArrow";
    case KeyCode::LeftArrow: return "LeftArrow";
    case KeyCode::Home: return "Home";
    case KeyCode::End: return "End";
    case KeyCode::PageUp: return "PageUp";
    case KeyCode::PageDown: return "PageDown";
    case KeyCode::RightShift: return "RightShift";
    case KeyCode::LeftShift: return "LeftShift";
    case KeyCode::RightControl: return "RightControl";
    case KeyCode::LeftControl: return "LeftControl";
    case KeyCode::RightAlt: return "RightAlt";
    case KeyCode::LeftAlt: return "LeftAlt";
    case KeyCode::Menu: return "Menu";
    case KeyCode::Mouse0: return "Mouse0";
    case KeyCode::Mouse1: return "Mouse1";
    case KeyCode::Mouse2: return "Mouse2";
    default: return "KeyCode(" + std::to_string(v) + ")";
    }
}

void InputScript::TapScreen(Vector2 p, int holdFrames) {
    if (holdFrames < 1) holdFrames = 1;
    Push({InputEvent::Pointer(K::PointerDown, p)});
    PushEmpty(holdFrames - 1);
    Push({InputEvent::Pointer(K::PointerUp, p)});
}

std::optional<Vector2> InputScript::ScreenPointOf(std::string_view scenePath) {
    GameObject* go = GameObject::Find(scenePath);
    if (!go || !S().locator) return std::nullopt;
    return S().locator(go);
}

bool InputScript::TapObject(std::string_view scenePath, int holdFrames) {
    GameObject* go = GameObject::Find(scenePath);
    if (!go) {
        LogSink::Error("InputScript: no active object at \"" + std::string(scenePath) + "\" to tap");
        return false;
    }
    std::optional<Vector2> p = S().locator ? S().locator(go) : std::nullopt;
    if (!p) {
        LogSink::Error("InputScript: \"" + std::string(scenePath) + "\" has no screen point to tap");
        return false;
    }
    TapScreen(*p, holdFrames);
    return true;
}

void InputScript::Drag(Vector2 from, Vector2 to, int frames, int pointerId) {
    if (frames < 1) frames = 1;
    Push({InputEvent::Pointer(K::PointerDown, from, pointerId)});
    for (int i = 1; i <= frames; ++i) {
        Vector2 p = i == frames ? to : from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
        Push({InputEvent::Pointer(K::PointerMove, p, pointerId)});
    }
    Push({InputEvent::Pointer(K::PointerUp, to, pointerId)});
}

void InputScript::PressKey(KeyCode key, int holdFrames) {
    if (holdFrames < 1) holdFrames = 1;
    Push({InputEvent::KeyDownOf(key)});
    PushEmpty(holdFrames - 1);
    Push({InputEvent::KeyUpOf(key)});
}

void InputScript::KeyDown(KeyCode key) { Push({InputEvent::KeyDownOf(key)}); }
void InputScript::KeyUp(KeyCode key) { Push({InputEvent::KeyUpOf(key)}); }
void InputScript::PointerDown(Vector2 p, int pointerId) { Push({InputEvent::Pointer(K::PointerDown, p, pointerId)}); }
void InputScript::PointerMove(Vector2 p, int pointerId) { Push({InputEvent::Pointer(K::PointerMove, p, pointerId)}); }
void InputScript::PointerUp(Vector2 p, int pointerId) { Push({InputEvent::Pointer(K::PointerUp, p, pointerId)}); }
void InputScript::Scroll(Vector2 p, Vector2 delta) { Push({InputEvent::ScrollOf(p, delta)}); }
void InputScript::TypeText(std::string text) { Push({InputEvent::TextOf(std::move(text))}); }
void InputScript::Frame(std::vector<InputEvent> events) { Push(std::move(events)); }
void InputScript::Wait(int frames) { PushEmpty(frames); }

int InputScript::pendingFrames() { return static_cast<int>(S().frames.size()); }
void InputScript::Clear() { S().frames.clear(); }

void InputScript::PlayNextFrame() {
    ScriptState& s = S();
    if (s.frames.empty()) return;
    std::vector<InputEvent> events = std::move(s.frames.front());
    s.frames.pop_front();
    for (InputEvent& e : events) Input::Feed(std::move(e));
}

void InputScript::SetObjectLocator(Locator locator) { S().locator = std::move(locator); }

} // namespace Engine
