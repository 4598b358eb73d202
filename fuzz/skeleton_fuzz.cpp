// libFuzzer target: 2D skeleton files ("*.skeleton.json"). Any bytes must
// either read or fail with an error naming why; a skeleton that reads must
// then wear each of its skins, play each of its clips and have its skins
// repacked without fault.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/anim2d/SkeletonDefinition.h"
#include "platform/anim2d/SkeletonPose.h"
#include "platform/anim2d/SkinRepack.h"
#include "platform/engine/LogSink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Engine::LogSink::SetTerminalEnabled(false), true);
    (void)quiet;
    // A 128 x 128 atlas (the size of the sample's) under any name but "missing".
    static const auto atlas = std::make_shared<Engine::Texture2D>(128, 128, "atlas");
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto def = Engine::SkeletonDefinition::Parse(
        text, "fuzz.skeleton.json", [](const std::string& name) { return name == "missing" ? nullptr : atlas; },
        &error);
    if (!def) {
        if (error.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    Engine::SkeletonPose pose(def);
    Engine::AnimationTracks tracks(def);
    // Only the first few skins and clips: wearing a skin looks up every slot,
    // so all of them would make this target's own work grow with the square.
    const size_t most = 16;
    for (size_t i = 0; i < def->skins().size() && i < most; ++i) {
        const Engine::SkinSetPtr& skin = def->skins()[i];
        pose.SetSkin(skin->name());
        Engine::RepackSettings settings;
        settings.maxSize = 256;
        Engine::RepackSkin(*skin, skin->name() + "-packed", nullptr, settings);
        for (const auto& [key, picture] : skin->pictures()) {
            Engine::Vector2 corners[4];
            Engine::SlotPictureCorners(def->slots()[static_cast<size_t>(key.first)], *picture, corners);
        }
    }
    for (size_t i = 0; i < def->clips().size() && i < most; ++i) {
        tracks.SetAnimation(static_cast<int>(i % 3), def->clips()[i].name, i % 2 == 0);
        tracks.Update(0.25f);
        tracks.Apply(pose);
    }
    tracks.Update(10.0f);
    tracks.Apply(pose);
    pose.ResetPose();
    return 0;
}
