// The clipboard service: copy a text with a short confirmation message, and
// read it back.
//
//   std::unique_ptr<IClipBoard> cb = std::make_unique<AndroidClipBoard>();
//   cb->SetText("ABC-123");            // floating "Copied" (language key "clipboard_copied")
//   cb->SetText("ABC-123", "Saved");   // floating "Saved"
//   std::string text = cb->GetText();
//
// AndroidClipBoard calls the clipboard plugin's Java class through the Java
// bridge (static setText and getText; a stand-in here, ClipboardPlugin.cpp in
// platform/sdk); the message shows before the copy, whatever the copy does.
// EditorClipBoard writes "Copied: " + the text to the log and uses the
// engine's copy buffer (Engine::Clipboard) without a message. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/sdk/AndroidBridge.h"
#include "platform/sdk/ClipboardPlugin.h"

namespace Ostrel {

class IClipBoard {
public:
    virtual ~IClipBoard() = default;
    virtual void SetText(const std::string& str) = 0;
    virtual void SetText(const std::string& str, const std::string& msg) = 0;
    virtual std::string GetText() = 0;
};

class AndroidClipBoard : public IClipBoard {
public:
    // The plugin's Java class.
    static constexpr const char* kPluginClass = Engine::kClipboardPluginClass;
    // The confirmation's language key, and the text when the key is missing.
    static constexpr const char* kCopiedKey = "clipboard_copied";
    static constexpr const char* kCopiedFallback = "已复制";

    AndroidClipBoard();
    void SetText(const std::string& str) override;
    void SetText(const std::string& str, const std::string& msg) override;
    std::string GetText() override;

    // The confirmation in the current language.
    static std::string CopiedMessage();

private:
    std::shared_ptr<Engine::JavaClassStandIn> cb;
};

class EditorClipBoard : public IClipBoard {
public:
    void SetText(const std::string& str) override;
    void SetText(const std::string& str, const std::string& msg) override;
    std::string GetText() override;
};

} // namespace Ostrel
