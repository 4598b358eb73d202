/*
 * Tests a clipboard that keeps its own text, passes new text on to a desktop mirror while one is
 * installed, and prefers the mirror's text when it has any.
 */
#include <gtest/gtest.h>

#include "platform/engine/Clipboard.h"
#include "platform/engine/testing/EngineTestScope.h"

namespace Engine {
namespace {

TEST(Clipboard, KeepsTheTextAndMirrorsTheDesktopWhileOneIsInstalled) {
    EngineTestScope engine;
    EXPECT_EQ(Clipboard::GetText(), "");
    Clipboard::SetText("first");
    EXPECT_EQ(Clipboard::GetText(), "first");

    std::optional<std::string> desktop;
    Clipboard::SetDesktopMirror({[&](const std::string& t) { desktop = t; }, [&] { return desktop; }});
    EXPECT_TRUE(Clipboard::hasDesktopMirror());
    EXPECT_EQ(Clipboard::GetText(), "first"); // the desktop has no text yet: the kept one
    Clipboard::SetText("second");
    EXPECT_EQ(desktop, "second");
    desktop = "copied elsewhere";
    EXPECT_EQ(Clipboard::GetText(), "copied elsewhere");

    // Both callbacks refer to the local variable, so the mirror is removed before it goes.
    // "second" returns below because reading the desktop's text did not overwrite the kept one.
    Clipboard::SetDesktopMirror({});
    EXPECT_FALSE(Clipboard::hasDesktopMirror());
    EXPECT_EQ(Clipboard::GetText(), "second");
}

TEST(Clipboard, AWorldResetEmptiesIt) {
    {
        EngineTestScope engine;
        Clipboard::SetText("left over");
    }
    EngineTestScope engine;
    EXPECT_EQ(Clipboard::GetText(), "");
}

} // namespace
} // namespace Engine
