// Draws the frame into test-output/guide/<name>.png (to look at) and reads it back.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"

namespace Corbell::Game::testing {

inline void ShootGuide(const std::string& name, Engine::Surface& shot) {
    std::filesystem::create_directories("test-output/guide");
    const std::string png = "test-output/guide/" + name + ".png";
    Engine::SoftwareRenderer renderer;
    std::string error;
    ASSERT_TRUE(Engine::WriteScreenshot(renderer, png, &error)) << error;
    ASSERT_TRUE(shot.ReadPng(png, &error)) << error;
}

} // namespace Corbell::Game::testing
