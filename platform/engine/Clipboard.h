// The system copy buffer.
//
//     Clipboard::SetText("ABC-123");
//     std::string text = Clipboard::GetText();
//
// The text is kept in the process. While a window is open the window
// installs a desktop mirror (platform/render), and the text is also put on
// and read from the desktop's clipboard; the kept text answers when the
// desktop has none. Thread-safe.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Engine {

class Clipboard {
public:
    static void SetText(std::string text);
    static std::string GetText();

    struct DesktopMirror {
        std::function<void(const std::string&)> set;
        std::function<std::optional<std::string>()> get; // none: the desktop holds no text
    };
    // Installs the desktop mirror (an empty one removes it).
    static void SetDesktopMirror(DesktopMirror mirror);
    static bool hasDesktopMirror();
};

} // namespace Engine
