// Each call of the plugin's stand-in is recorded under "clipboard" in
// "<persistent>/sdk/android.jsonl" (the text's length only, never the text).
#include "platform/sdk/ClipboardPlugin.h"

#include "platform/engine/Clipboard.h"
#include "platform/sdk/AndroidBridge.h"
#include "platform/sdk/SdkRecord.h"

namespace Engine {

namespace {

class ClipboardPluginStandIn final : public JavaClassStandIn {
public:
    ClipboardPluginStandIn() : JavaClassStandIn(kClipboardPluginClass) {}

    JavaValue CallStatic(std::string_view method, const JavaArgs& args) override {
        if (method == "setText") {
            // A missing argument or one that is not a string becomes empty text, which is still
            // recorded, with length 0, and set on the clipboard.
            const std::string text = args.empty() ? std::string() : JavaAs<std::string>(args[0]);
            SdkRecord::Write("android", "clipboard", "setText", "", {{"length", text.size()}});
            Clipboard::SetText(text);
            return {};
        }
        if (method == "getText") {
            SdkRecord::Write("android", "clipboard", "getText", "");
            return Clipboard::GetText();
        }
        return JavaClassStandIn::CallStatic(method, args);
    }
};

// Runs during static initialisation, so the class is known to the bridge before main code first
// calls it.
[[maybe_unused]] const bool s_Registered = [] {
    RegisterClipboardPluginStandIn();
    return true;
}();

} // namespace

void RegisterClipboardPluginStandIn() {
    JavaBridge::RegisterClass(kClipboardPluginClass, [] { return std::make_shared<ClipboardPluginStandIn>(); });
}

} // namespace Engine
