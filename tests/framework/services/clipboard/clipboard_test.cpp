// The two clipboards: the Android one shows its message, then hands the
// text to the plugin's Java class; the editor one uses the copy buffer.
#include <gtest/gtest.h>

#include "framework/foundation/data/FileMgr.h"
#include "framework/services/clipboard/ClipBoard.h"
#include "framework/tables/TDLanguageTable.h"
#include "platform/engine/Clipboard.h"
#include "platform/sdk/SdkRecord.h"
#include "tests/framework/services/services_ui_support.h"

namespace Ostrel::testing {
namespace {

class ClipBoardTest : public ShippedUITest {
protected:
    ~ClipBoardTest() override { Engine::RegisterClipboardPluginStandIn(); }
    // Null until a message has opened the panel, which is what the editor test checks for.
    FloatMessagePanel* Float() {
        return dynamic_cast<FloatMessagePanel*>(m_Mgr->FindPanel(EngineUI::FloatMessagePanel));
    }
    // Loads the given language file, or no table at all for null. The assertion inside leaves only
    // this helper, not the calling test, which then goes on and fails at its own checks.
    void Language(const char* file) {
        if (file == nullptr) {
            TDLanguageTable::Parse(std::nullopt);
            return;
        }
        auto bytes = FileMgr::S().ReadSync(file);
        ASSERT_TRUE(bytes.has_value()) << file;
        TDLanguageTable::Parse(bytes);
    }
};

TEST_F(ClipBoardTest, TheDefaultMessageIsTheLanguageKeysText) {
    struct Case {
        const char* file;
        const char* message;
    };
    // The null case comes last on purpose: it follows the French table, so getting the built-in
    // text shows that no earlier language is left behind.
    for (const Case& c :
         {Case{"config/language.txt", "Copied"}, Case{"config/language_fr.txt", "Copié"}, Case{nullptr, "已复制"}}) {
        SCOPED_TRACE(c.message);
        Language(c.file);
        EXPECT_EQ(AndroidClipBoard::CopiedMessage(), c.message);
    }
}

TEST_F(ClipBoardTest, AndroidShowsTheMessageThenCallsSetText) {
    Language("config/language.txt");
    // The plugin, replaced by one that looks at the screen when it is called.
    auto shownAtCopy = std::make_shared<int>(-1);
    // Held by shared pointer because the registered factory and the plugins it makes keep copies
    // of these, and the factory stays registered after the local scope has ended.
    auto copied = std::make_shared<std::string>();
    class Plugin : public Engine::JavaClassStandIn {
    public:
        Plugin(std::function<void(const std::string&)> onSet)
            : JavaClassStandIn(AndroidClipBoard::kPluginClass), m_OnSet(std::move(onSet)) {}
        // Reports the text the moment setText arrives, so the callback can look at the screen
        // while the copy is still in progress.
        Engine::JavaValue CallStatic(std::string_view method, const Engine::JavaArgs& args) override {
            if (method == "setText") m_OnSet(Engine::JavaAs<std::string>(args.at(0)));
            return method == "getText" ? Engine::JavaValue(std::string("from plugin")) : Engine::JavaValue();
        }

    private:
        std::function<void(const std::string&)> m_OnSet;
    };
    AndroidClipBoard clipboard;
    clipboard.SetText("warm-up", "open"); // the panel is open before the copies below
    Frame(2);
    ASSERT_NE(Float(), nullptr);
    // Messages on screen and messages in the queue are added together, since a new one may go to
    // either depending on how recently the last was shown.
    const int before = Float()->animItemCount() + Float()->waitingCount();
    Engine::JavaBridge::RegisterClass(AndroidClipBoard::kPluginClass, [this, copied, shownAtCopy] {
        return std::make_shared<Plugin>([this, copied, shownAtCopy](const std::string& text) {
            *copied = text;
            *shownAtCopy = Float()->animItemCount() + Float()->waitingCount();
        });
    });
    AndroidClipBoard fresh; // takes the plugin's class when made
    fresh.SetText("CODE-42");
    EXPECT_EQ(*copied, "CODE-42");
    // The count was taken inside setText. One more than before means the message was already
    // handed to the panel by then; had the copy come first, the count would still equal the
    // earlier one.
    EXPECT_EQ(*shownAtCopy, before + 1);
    Frame(30); // a message within the interval of the last one waits its turn
    EXPECT_TRUE(Shows(Float(), "Copied")) << ::testing::PrintToString(TextsOf(Float()));
    // Reading goes through the plugin as well and does not fall back to the copy buffer.
    EXPECT_EQ(fresh.GetText(), "from plugin");

    fresh.SetText("CODE-43", "Invite code saved");
    Frame(30);
    EXPECT_EQ(*copied, "CODE-43");
    EXPECT_TRUE(Shows(Float(), "Invite code saved"));
}

TEST_F(ClipBoardTest, ThePluginStandInKeepsTheTextInTheCopyBuffer) {
    AndroidClipBoard clipboard;
    clipboard.SetText("hello", "");
    EXPECT_EQ(Engine::Clipboard::GetText(), "hello");
    EXPECT_EQ(clipboard.GetText(), "hello");
    // One entry for SetText and one for the clipboard's own GetText. Reading Engine::Clipboard
    // directly does not pass through the plugin and leaves no entry.
    auto calls = Engine::SdkRecord::Entries("android", "clipboard");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, "setText");
    EXPECT_EQ(calls[0].args["length"], 5); // the text itself is not written down
}

TEST_F(ClipBoardTest, TheEditorOneLogsAndUsesTheCopyBufferWithoutAMessage) {
    EditorClipBoard clipboard;
    clipboard.SetText("abc", "not shown");
    EXPECT_EQ(clipboard.GetText(), "abc");
    EXPECT_EQ(m_Log.Count("Copied: abc"), 1);
    // Gives a panel time to open, so that finding none means no message was requested.
    Frame(2);
    EXPECT_EQ(Float(), nullptr);
    clipboard.SetText("def");
    EXPECT_EQ(Engine::Clipboard::GetText(), "def");
}

} // namespace
} // namespace Ostrel::testing
