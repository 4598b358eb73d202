// Shared helpers of the renderer tests: the golden scene and picture checks.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/render/Surface.h"
#include "platform/ui/Image.h"

namespace Engine::RenderTest {

inline std::filesystem::path DataDir() {
    const char* env = std::getenv("CORBELL_SOURCE_DIR");
    std::filesystem::path root = env && *env ? env : CORBELL_SOURCE_DIR;
    return root / "tests/platform/render/data";
}

// A 4 x 4 checker of two colours, drawn with nearest sampling.
inline std::shared_ptr<Sprite> CheckerSprite(Color32 a, Color32 b) {
    auto tex = std::make_shared<Texture2D>(4, 4, "checker");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel32(x, y, (x + y) % 2 ? a : b);
    tex->filterMode(FilterMode::Point);
    tex->Apply();
    return Sprite::Create(tex, Rect(0, 0, 4, 4));
}

// Builds the golden scene (two canvases with images, texts, a mask, a
// canvas group, fills, and objects that must not show) into the active scene.
inline bool BuildGoldenScene() {
    SerializeError error;
    auto tree = ObjectTree::ParseFile(DataDir() / "golden_scene.json", "golden_scene.json", &error);
    if (!tree) {
        ADD_FAILURE() << error.ToString();
        return false;
    }
    if (tree->BuildRoots(SceneRegistry::GetActiveScene(), &error).empty()) {
        ADD_FAILURE() << error.ToString();
        return false;
    }
    auto* card = SceneObject::Find("Back/Card");
    if (!card) return false;
    card->GetComponent<Image>()->sprite(CheckerSprite({250, 250, 250, 255}, {60, 60, 200, 255}));
    return true;
}

// Compares with a stored picture; writes the actual one into the working
// folder (the build folder under ctest) when they differ. With
// CORBELL_UPDATE_GOLDEN=1 the stored picture is rewritten instead.
inline void ExpectMatchesGolden(const Surface& actual, const std::string& name, int tolerance = 8,
                                double allowedFraction = 0.002) {
    std::filesystem::path golden = DataDir() / name;
    if (const char* update = std::getenv("CORBELL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::string error;
        ASSERT_TRUE(actual.WritePng(golden.string(), &error)) << error;
        GTEST_SKIP() << "rewrote " << golden;
    }
    Surface expected;
    std::string error;
    ASSERT_TRUE(expected.ReadPng(golden.string(), &error)) << error;
    SurfaceDiff d = CompareSurfaces(actual, expected, tolerance);
    bool ok = d.sameSize && static_cast<double>(d.pixelsOverTolerance) <=
                                allowedFraction * static_cast<double>(d.pixelCount);
    if (!ok) {
        std::filesystem::path out = std::filesystem::current_path() / ("actual-" + name);
        actual.WritePng(out.string());
        ADD_FAILURE() << name << " differs: size " << (d.sameSize ? "same" : "different") << ", "
                      << d.pixelsOverTolerance << " of " << d.pixelCount << " pixels beyond " << tolerance
                      << " (largest difference " << d.maxChannelDelta << "); the actual picture is " << out;
    }
}

// Counts the pixels in a GUI rect (origin top left) that pass `test`.
template <class Test>
int CountPixels(const Surface& s, int x0, int y0, int w, int h, Test test) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(s.height(), y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(s.width(), x0 + w); ++x) n += test(s.GetPixel(x, y)) ? 1 : 0;
    return n;
}

} // namespace Engine::RenderTest
