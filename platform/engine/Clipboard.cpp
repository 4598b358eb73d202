/*
 * Holds the copied text in a shared buffer and, when a mirror is set, exchanges it with the
 * desktop through two optional callbacks. Writing updates the buffer first and then the desktop;
 * reading prefers the desktop and falls back to the buffer.
 */
#include "platform/engine/Clipboard.h"

#include <mutex>

#include "platform/engine/World.h"

namespace Engine {

namespace {

struct State {
    std::mutex mutex;
    std::string text;
    Clipboard::DesktopMirror mirror;
};

State& S() {
    static auto* s = new State();
    return *s;
}

// Every test starts with an empty buffer; the mirror stays with its window.
[[maybe_unused]] const int s_ResetListener = World::AddResetListener([] {
    std::lock_guard lock(S().mutex);
    S().text.clear();
});

} // namespace

void Clipboard::SetText(std::string text) {
    std::function<void(const std::string&)> set;
    {
        std::lock_guard lock(S().mutex);
        S().text = text;
        // The callback is copied out and run after the lock is released, because one that called
        // back into Clipboard would otherwise deadlock.
        set = S().mirror.set;
    }
    if (set) set(text);
}

std::string Clipboard::GetText() {
    std::function<std::optional<std::string>()> get;
    {
        std::lock_guard lock(S().mutex);
        get = S().mirror.get;
        if (!get) return S().text;
    }
    // An empty desktop text is still an answer and is returned; only nullopt leads to the buffer.
    if (std::optional<std::string> desktop = get()) return *desktop;
    std::lock_guard lock(S().mutex);
    return S().text;
}

void Clipboard::SetDesktopMirror(DesktopMirror mirror) {
    std::lock_guard lock(S().mutex);
    S().mirror = std::move(mirror);
}

bool Clipboard::hasDesktopMirror() {
    std::lock_guard lock(S().mutex);
    return static_cast<bool>(S().mirror.get) || static_cast<bool>(S().mirror.set);
}

} // namespace Engine
