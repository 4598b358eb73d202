/*
 * Copies and reads text through one of two backends: static methods of a Java class looked up at
 * construction, or the engine's copy buffer. The Android copy without a message fills one in and
 * calls the two-argument form; the editor's two-argument form drops the message and calls the
 * short one.
 */
#include "framework/services/clipboard/ClipBoard.h"

#include "framework/foundation/core/Log.h"
#include "framework/tables/TDLanguageTable.h"
#include "framework/ui/FloatMessage.h"
#include "platform/engine/Clipboard.h"

namespace Ostrel {

AndroidClipBoard::AndroidClipBoard() : cb(Engine::JavaBridge::FindClass(kPluginClass)) {}

std::string AndroidClipBoard::CopiedMessage() {
    std::string text;
    // A key that is found but holds an empty text also takes the fallback.
    if (TDLanguageTable::TryGet(kCopiedKey, text) && !text.empty()) return text;
    return kCopiedFallback;
}

void AndroidClipBoard::SetText(const std::string& str) { SetText(str, CopiedMessage()); }

void AndroidClipBoard::SetText(const std::string& str, const std::string& msg) {
    FloatMessage::S().ShowMsg(msg);
    if (cb) cb->CallStatic("setText", {str});
}

std::string AndroidClipBoard::GetText() {
    if (!cb) return {};
    return Engine::JavaAs<std::string>(cb->CallStatic("getText", {}));
}

void EditorClipBoard::SetText(const std::string& str) {
    Log::i("Copied: " + str);
    Engine::Clipboard::SetText(str);
}

void EditorClipBoard::SetText(const std::string& str, const std::string& /*msg*/) { SetText(str); }

std::string EditorClipBoard::GetText() { return Engine::Clipboard::GetText(); }

} // namespace Ostrel
