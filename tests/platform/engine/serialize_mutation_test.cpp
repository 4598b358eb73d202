// Damaged files: any bytes either read or fail with an error, never crash,
// and a failed read or build leaves no object behind.
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/engine/serialize/Record.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "serialize_test_types.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Holds most field kinds and several forms of reference, so that an edit can strike any of them.
// The two children named K make the paths differ: "R/K" is the first, with the HookCounter, and
// "R/K[1]" the second.
const char* kSeedFile = R"({"version": 1, "objects": [{"name": "R", "layer": 3, "transform": {"position": [1, 2, 3], "euler": [0, 45, 0]},
  "components": [{"class": "SerTest.AllKinds", "enabled": false, "fields": {
    "level": 5, "tiny": -3, "ratio": 0.5, "text": "hi", "mood": "Busy", "v2": [1, 2], "colour": "#10203040",
    "rect": [0, 0, 4, 4], "numbers": [1, 2, 3], "bits": [true], "grid": [["a"], []],
    "item": {"label": "x", "count": 2, "moods": ["Calm"]}, "items": [{"count": 1}],
    "other": {"object": "R/K"}, "counter": {"object": "R/K", "component": "SerTest.HookCounter"},
    "otherTransform": {"object": "R/K[1]", "component": "Transform"}, "others": [null, {"object": "R"}], "icon": "UI/A#b"}}],
  "children": [{"name": "K", "components": [{"class": "SerTest.HookCounter", "fields": {"level": 1}}]},
               {"name": "K", "active": false}]}]})";

TEST(SerializeMutation, DamagedFilesReadOrFailCleanly) {
    Engine::EngineTestScope engine;
    Engine::LogSink::SetTerminalEnabled(false);
    // Without a readable start, every round could fail for the same reason and prove nothing.
    ASSERT_TRUE(Engine::ObjectTree::Parse(kSeedFile, "seed.json", nullptr));
    // A fixed seed, with plain remainders instead of library distributions, gives the same damage
    // on each run, so a failing round can be repeated.
    std::mt19937 rng(20240101);
    // Drawn from JSON's own signs and the characters of paths and literals, so damaged texts often
    // stay close to valid.
    const std::string alphabet = "{}[]\":,0123456789-.eE tnfalsruKR/#\\";
    int parsed = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string text = kSeedFile;
        int edits = 1 + static_cast<int>(rng() % 4);
        // Erasing can shorten the text; an empty one would make the remainder below divide by
        // zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = rng() % text.size();
            switch (rng() % 3) {
            case 0: text[at] = alphabet[rng() % alphabet.size()]; break;
            // Takes out one to eight characters; erase stops at the end of the text if fewer are
            // left.
            case 1: text.erase(at, 1 + rng() % 8); break;
            default: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
            }
        }
        size_t live = Engine::World::LiveObjectCount();
        Engine::SerializeError error;
        auto tree = Engine::ObjectTree::Parse(text, "mutated.json", &error);
        Engine::SceneObject* made = tree ? tree->Instantiate(nullptr, false, &error) : nullptr;
        if (made) {
            ++parsed;
            // Destroyed at once and not at a frame's end, so that the count below is already back.
            Engine::Object::DestroyImmediate(made);
        } else {
            EXPECT_FALSE(error.message.empty()) << text;
        }
        ASSERT_EQ(Engine::World::LiveObjectCount(), live) << text;

        SerTest::Item item;
        // The result is not checked: the record reader only has to return.
        Engine::ReadRecord(text, "mutated.json", item);
    }
    EXPECT_GT(parsed, 0); // some damage is harmless (a changed digit)
    Engine::LogSink::SetTerminalEnabled(true);
}

} // namespace
