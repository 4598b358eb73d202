/*
 * Checks which names may be joined to a folder and how the two parts are put together. A refused
 * name makes Join return no value and log the name.
 */
#include "framework/foundation/util/PathSafety.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/engine/LogSink.h"

namespace Ostrel {
namespace {

TEST(PathSafetyTest, RefusesNamesThatLeaveTheFolder) {
    // A ".." piece is refused wherever it stands, so a/../b fails although it would end inside the
    // folder. The length 3 keeps the zero byte in the last string.
    const std::string refused[] = {
        "",         "..",          "../x",       "a/../b",     "a/..",       "..\\x",
        "a\\..\\b", "/etc/passwd", "\\x",        "//server/x", "C:x",        "c:\\x",
        std::string("a\0b", 3),
    };
    for (const auto& name : refused) EXPECT_FALSE(PathSafety::IsConfinedName(name)) << name;
}

TEST(PathSafetyTest, AcceptsRelativeNamesThatStayInside) {
    // Only a piece of exactly two dots counts, so "...", "..a" and "a.." pass. A letter before the
    // colon makes a drive, a digit does not.
    for (const char* name : {"a.txt", "config/const.txt", "a/./b", "a//b", "...", "..a", "a..", "a\\b", ".hidden", "1:2"}) {
        EXPECT_TRUE(PathSafety::IsConfinedName(name)) << name;
    }
}

TEST(PathSafetyTest, JoinAddsOneSeparatorAndRefusesWithAWarning) {
    EXPECT_EQ(PathSafety::Join("/data/Res", "a.png"), "/data/Res/a.png");
    EXPECT_EQ(PathSafety::Join("/data/Res/", "a.png"), "/data/Res/a.png");
    EXPECT_EQ(PathSafety::Join("/data/Photos\\", "Photo_1"), "/data/Photos\\Photo_1");
    EXPECT_EQ(PathSafety::Join("", "a.png"), "a.png");

    // The listener refers to this local string, so it has to be removed before the test ends.
    std::string logged;
    Engine::LogSink::SetTerminalEnabled(false);
    const int id = Engine::LogSink::AddListener([&](const std::string& m, const std::string&, Engine::LogKind) { logged += m; });
    EXPECT_FALSE(PathSafety::Join("/data/Res", "../../etc/passwd").has_value());
    Engine::LogSink::RemoveListener(id);
    Engine::LogSink::SetTerminalEnabled(true);
    EXPECT_NE(logged.find("../../etc/passwd"), std::string::npos);
}

} // namespace
} // namespace Ostrel
