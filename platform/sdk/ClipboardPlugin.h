// The stand-in of the clipboard plugin's Java class,
// "org.corbell.clipboard.ClipboardPlugin": static setText(text) and
// getText() over the engine's copy buffer (Clipboard.h). Registered when
// this library loads; tests that replace it put it back with
// RegisterClipboardPluginStandIn().
#pragma once

namespace Engine {

inline constexpr const char* kClipboardPluginClass = "org.corbell.clipboard.ClipboardPlugin";
void RegisterClipboardPluginStandIn();

} // namespace Engine
