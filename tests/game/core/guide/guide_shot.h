// Shared pieces of the guide panel tests: a one-step guide run by a test
// command, and a drawn frame.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "framework/guide/GuideMgr.h"
#include "framework/tables/TDGuideTable.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"

namespace Corbell::Game::testing {

// Guide 1 with one key step `stepId` running `command` (a test command,
// registered here after the manager's start reset the factories); tracked.
template <class Command>
void TrackOneStepGuide(int stepId, const std::string& command) {
    Ostrel::TDGuideTable::ParseText("d\td\td\td\td\nint\tstring\tstring\tstring\tint\n"
                                    "Id\tTrigger\tJumpTrigger\tCommonParam\tRequireGuideId\n"
                                    "1\tEmptyTrigger\t\t\t0\n");
    Ostrel::TDGuideStepTable::ParseText("d\td\td\td\td\td\td\nint\tint\tstring\tstring\tstring\tint\tbool\n"
                                        "Id\tGuideID\tTrigger\tCommand\tCommonParam\tRequireStepId\tKeyFrame\n" +
                                        std::to_string(stepId) + "\t1\tEmptyTrigger\t" + command + "\t\t0\t1\n");
    Ostrel::GuideMgr* mgr = Ostrel::GuideMgr::S();
    Ostrel::GuideMgr::RegisterGuideCommand<Command>();
    mgr->StartGuideTrack();
}

// Draws the frame into test-output/guide/<name>.png (to look at) and reads it back.
inline void ShootGuide(const std::string& name, Engine::Surface& shot) {
    std::filesystem::create_directories("test-output/guide");
    const std::string png = "test-output/guide/" + name + ".png";
    Engine::SoftwareRenderer renderer;
    std::string error;
    ASSERT_TRUE(Engine::WriteScreenshot(renderer, png, &error)) << error;
    ASSERT_TRUE(shot.ReadPng(png, &error)) << error;
}

} // namespace Corbell::Game::testing
