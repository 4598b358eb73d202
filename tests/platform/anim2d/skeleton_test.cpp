/*
 * Tests the 2D skeleton code from its JSON text to the mesh it draws. A definition is parsed
 * against an atlas that a callback looks up by name; a pose made from it holds the picture shown
 * in each slot, taken from the worn skin or else the default one. Animation tracks move on with
 * Update, tell their listeners when a clip ends, and reach the pose only through Apply. The scene
 * and UI components join these parts and run them on the engine clock, and the last tests remap
 * pictures to sprites and pack a skin into one atlas. Most tests share the small definition below,
 * built afresh by each of them.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim2d/SkeletonComponents.h"
#include "platform/anim2d/SkeletonDefinition.h"
#include "platform/anim2d/SkeletonPose.h"
#include "platform/anim2d/SkinRepack.h"
#include "platform/assets/Resources.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/engine/testing/EngineTestScope.h"

namespace Engine {
namespace {

// A 32 x 32 atlas: each 16 x 16 quarter one colour.
std::shared_ptr<Texture2D> QuarterAtlas() {
    auto tex = std::make_shared<Texture2D>(32, 32, "quarters");
    // The index is row * 2 + column, so pixel (16, 0) gives 0 * 2 + 1 = 1, green, which is where
    // the "green" region of the definition below starts.
    const Color32 colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) tex->SetPixel32(x, y, colours[(y / 16) * 2 + x / 16]);
    return tex;
}

// Party has a picture for the hat alone, so a test can see the body fall back to the default skin.
// The default cap states its own size and pivot while red states neither, and the keys of flash
// stand in reverse time order so that sorting them shows.
const char* kSmall = R"({
  "atlas": "quarters", "pixelsPerUnit": 16,
  "slots": [ { "name": "body", "picture": "red" }, { "name": "hat", "y": 16, "picture": "cap" } ],
  "skins": [
    { "name": "default", "pictures": [
      { "slot": "body", "name": "red", "region": [0, 0, 16, 16] },
      { "slot": "body", "name": "green", "region": [16, 0, 16, 16] },
      { "slot": "hat", "name": "cap", "region": [0, 16, 16, 16], "size": [8, 8], "pivot": [0.5, 0] } ] },
    { "name": "party", "pictures": [
      { "slot": "hat", "name": "cap", "region": [16, 16, 16, 16] } ] } ],
  "clips": [
    { "name": "flash", "duration": 0.5, "keys": [
      { "time": 0.25, "slot": "body", "picture": "green" }, { "time": 0, "slot": "body", "picture": "red" } ] },
    { "name": "still", "duration": 0 } ]
})";

// Each call parses anew with a new atlas, so pictures of two results are never the same objects
// and tests compare pointers within one definition only.
std::shared_ptr<SkeletonDefinition> Small(std::string* error = nullptr) {
    auto atlas = QuarterAtlas();
    // The lookup answers null for any name but "quarters". It captures the local atlas by
    // reference, so it may be called only while this function runs.
    return SkeletonDefinition::Parse(
        kSmall, "small.skeleton.json", [&](const std::string& n) { return n == "quarters" ? atlas : nullptr; }, error);
}

// ---- the file form ------------------------------------------------------------------------

TEST(SkeletonDefinition, ReadsSlotsSkinsAndClips) {
    std::string error;
    auto def = Small(&error);
    ASSERT_TRUE(def) << error;
    ASSERT_EQ(def->slots().size(), 2u);
    // Slot indices follow the order in the file, and an unknown name gives -1 and no error.
    // Pictures are then looked up by that index together with their name.
    EXPECT_EQ(def->SlotIndexOf("hat"), 1);
    EXPECT_EQ(def->SlotIndexOf("tail"), -1);
    EXPECT_EQ(def->slots()[1].position.y, 16);
    SlotPicturePtr cap = def->defaultSkin()->GetPicture(1, "cap");
    ASSERT_TRUE(cap);
    EXPECT_EQ(cap->size.x, 8); // its own size
    EXPECT_EQ(cap->pivot.y, 0);
    EXPECT_EQ(def->defaultSkin()->GetPicture(0, "red")->size.x, 16); // the region's
    ASSERT_TRUE(def->FindSkin("party"));
    const ClipDefinition* flash = def->FindClip("flash");
    ASSERT_TRUE(flash);
    // The file lists 0.25 before 0, so a first key at time 0 proves the sort.
    EXPECT_EQ(flash->keys.front().time, 0); // keys sorted by time
    EXPECT_EQ(def->atlasMaterial()->mainTexture(), def->atlas());
}

TEST(SkeletonDefinition, RefusesMalformedFiles) {
    // Each text must give a null definition and an error holding the fragment in why. Matching a
    // fragment leaves the rest of the wording free to change, but shows that the file was refused
    // for the expected reason and not for some other one.
    struct Case {
        const char* text;
        const char* why;
    };
    // The region case starts at 20 and is 16 wide, so it ends at 36 in an atlas of 32, though its
    // start lies inside. An unknown member such as "bones" is refused as well, not skipped.
    const Case cases[] = {
        {R"({ "slots": [] })", "no \"atlas\""},
        {R"({ "atlas": "missing" })", "not found"},
        {R"({ "atlas": "quarters", "slots": [ { "name": "a" }, { "name": "a" } ] })", "twice"},
        {R"({ "atlas": "quarters", "skins": [ { "name": "default", "pictures": [ { "slot": "x", "name": "p", "region": [0, 0, 4, 4] } ] } ] })",
         "names no slot"},
        {R"({ "atlas": "quarters", "slots": [ { "name": "a" } ], "skins": [ { "name": "s", "pictures": [ { "slot": "a", "name": "p", "region": [20, 0, 16, 16] } ] } ] })",
         "outside the atlas"},
        {R"({ "atlas": "quarters", "slots": [ { "name": "a" } ], "clips": [ { "name": "c", "duration": -1 } ] })",
         "negative duration"},
        {R"({ "atlas": "quarters", "clips": [ { "name": "c", "keys": [ { "slot": "nope" } ] } ] })", "names no slot"},
        {R"({ "atlas": "quarters", "bones": [] })", "bones"},
        {R"({ "atlas": "quarters", "pixelsPerUnit": 0 })", "pixelsPerUnit"},
        {R"([1, 2])", ""},
    };
    // One atlas serves all the cases, since parsing is only expected to fail here.
    auto atlas = QuarterAtlas();
    for (const Case& c : cases) {
        std::string error;
        auto def = SkeletonDefinition::Parse(
            c.text, "bad.skeleton.json", [&](const std::string& n) { return n == "quarters" ? atlas : nullptr; },
            &error);
        EXPECT_FALSE(def) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    }
}

// Numbers the reader let through into a picture (NaN passed the region check).
TEST(SkeletonDefinition, RefusesPicturesWithValuesThatAreNotNumbers) {
    // Comparisons with NaN are false, so a check of the form "end is greater than the atlas" does
    // not stop it. Each case puts one such value into an otherwise valid picture.
    struct Case {
        const char* picture; // the members after slot and name
        const char* why;
    };
    // The reader takes the strings "NaN" and "Infinity" as numbers, so they get as far as the
    // picture checks. The region has a message of its own, apart from the one shared by size and
    // pivot.
    const Case cases[] = {
        {R"("region": [0, 0, "NaN", 4])", "region outside the atlas"},
        {R"("region": [0, 0, 4, "NaN"])", "region outside the atlas"},
        {R"("region": [0, 0, "Infinity", 4])", "region outside the atlas"},
        {R"("region": [0, 0, 4, 4], "size": ["Infinity", 4])", "size or pivot that is not a number"},
        {R"("region": [0, 0, 4, 4], "size": [4, "NaN"])", "size or pivot that is not a number"},
        {R"("region": [0, 0, 4, 4], "pivot": ["NaN", 0])", "size or pivot that is not a number"},
        {R"("region": [0, 0, 4, 4], "pivot": [0, "-Infinity"])", "size or pivot that is not a number"},
    };
    auto atlas = QuarterAtlas();
    for (const Case& c : cases) {
        // The slot "a" exists and the rest of the text is well formed, so the inserted members are
        // the only possible cause of the refusal.
        const std::string text = std::string(R"({ "atlas": "quarters", "slots": [ { "name": "a" } ], )") +
                                 R"("skins": [ { "name": "s", "pictures": [ { "slot": "a", "name": "p", )" + c.picture +
                                 " } ] } ] }";
        std::string error;
        auto def = SkeletonDefinition::Parse(
            text, "bad.skeleton.json", [&](const std::string& n) { return n == "quarters" ? atlas : nullptr; }, &error);
        EXPECT_FALSE(def) << c.picture;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.picture << " -> " << error;
    }
}

// Slots, skins and clips are found by name through an index of their own
// (a file of many of them read in time growing with its square): a later
// skin or clip of a name takes the place of the first, a slot keeps it.
TEST(SkeletonDefinition, ALaterSkinOrClipOfANameReplacesTheFirstInPlace) {
    // Built by the Add calls without a parser or an atlas. Parsing refuses a slot named twice, but
    // AddSlot takes it, and the name goes on finding the first index.
    SkeletonDefinition def;
    for (const char* name : {"a", "b", "a"}) {
        SlotDefinition slot;
        slot.name = name;
        def.AddSlot(slot);
    }
    // The third slot is another "a". Were the name to move to it, pictures already stored under
    // slot 0 would no longer be found by that name.
    EXPECT_EQ(def.SlotIndexOf("a"), 0);
    EXPECT_EQ(def.SlotIndexOf("b"), 1);
    EXPECT_EQ(def.SlotIndexOf("c"), -1);

    auto first = std::make_shared<SkinSet>("s"), second = std::make_shared<SkinSet>("s");
    def.AddSkin(first);
    def.AddSkin(std::make_shared<SkinSet>("t"));
    def.AddSkin(second);
    def.AddSkin(std::make_shared<SkinSet>("default")); // merged into the default skin
    // Four skins were added, yet three remain: the default one, "s" and "t". The second "s" sits
    // at index 1, where the first was, and the default skin stands at index 0 although a skin of
    // that name was added last.
    ASSERT_EQ(def.skins().size(), 3u);
    EXPECT_EQ(def.skins()[0], def.defaultSkin());
    EXPECT_EQ(def.skins()[1], second);
    EXPECT_EQ(def.FindSkin("s"), second);
    EXPECT_EQ(def.FindSkin("default"), def.defaultSkin());
    EXPECT_FALSE(def.FindSkin("u"));

    def.AddClip({"c", 1, {}});
    def.AddClip({"d", 2, {}});
    def.AddClip({"c", 3, {}});
    // The second "c" takes over index 0 with its duration of 3, and "d" keeps index 1.
    ASSERT_EQ(def.clips().size(), 2u);
    EXPECT_EQ(def.clips()[0].duration, 3);
    ASSERT_TRUE(def.FindClip("c"));
    EXPECT_EQ(def.FindClip("c")->duration, 3);
    EXPECT_FALSE(def.FindClip("e"));
}

TEST(SkeletonDefinition, LoadsFromResourcesAndAMissingFileIsNull) {
    // The scope is set up before the first use of Resources and lives to the end of the test.
    EngineTestScope engine;
    auto def = Resources::Default().Load<SkeletonDefinition>("Skeletons/Corbie");
    ASSERT_TRUE(def);
    EXPECT_EQ(def->atlas()->width(), 128);
    EXPECT_GE(def->SlotIndexOf("hand"), 0);
    EXPECT_TRUE(def->FindSkin("base"));
    EXPECT_TRUE(def->FindClip("idle"));
    // A missing resource comes back as null, so callers have to test the pointer before use.
    EXPECT_FALSE(Resources::Default().Load<SkeletonDefinition>("Skeletons/Nobody"));
}

// ---- pose and skins -------------------------------------------------------------------------

TEST(SkeletonPose, WearsASkinOverTheDefaultOneAndResetsToRest) {
    auto def = Small();
    // A new pose already wears the default skin and shows the picture each slot names in the
    // definition.
    SkeletonPose pose(def);
    EXPECT_EQ(pose.slots()[1].picture, def->defaultSkin()->GetPicture(1, "cap"));
    ASSERT_TRUE(pose.SetSkin("party"));
    EXPECT_EQ(pose.slots()[1].picture, def->FindSkin("party")->GetPicture(1, "cap"));
    EXPECT_EQ(pose.slots()[0].picture, def->defaultSkin()->GetPicture(0, "red")); // not in the skin: the default's
    // An unknown skin is answered with false, so the caller can tell that nothing was put on.
    EXPECT_FALSE(pose.SetSkin("nothing"));

    // Both slots are moved away from their rest pictures, so that the reset has something to undo
    // in each.
    pose.ShowPicture(0, "green");
    pose.ShowPicture(1, "");
    EXPECT_FALSE(pose.slots()[1].picture);
    // The definition has two slots, so index 7 is out of range and is refused instead of being
    // read.
    EXPECT_FALSE(pose.ShowPicture(7, "green"));
    // The reset goes back to the picture names of the definition, red for the body, and gives the
    // hat a picture again.
    pose.ResetSlotsPose();
    EXPECT_EQ(pose.slots()[0].pictureName, "red");
    EXPECT_TRUE(pose.slots()[1].picture);
}

// The difference matters when a picture is changed later: after AddFrom the change shows in both
// skins, after CopyFrom in one only. Comparing the pointers tells the two apart.
TEST(SkinSet, AddSharesPicturesAndCopyMakesItsOwn) {
    auto def = Small();
    SkinSet added("a"), copied("c");
    added.AddFrom(*def->defaultSkin());
    copied.CopyFrom(*def->defaultSkin());
    // Three is red and green for the body plus cap for the hat.
    EXPECT_EQ(added.size(), 3u);
    EXPECT_EQ(added.GetPicture(0, "red"), def->defaultSkin()->GetPicture(0, "red"));
    EXPECT_NE(copied.GetPicture(0, "red"), def->defaultSkin()->GetPicture(0, "red"));
    EXPECT_EQ(copied.GetPicture(0, "red")->region.width, 16);
    // Setting a null picture removes the key, taking the size from 3 to 2. A negative slot index
    // is ignored, so the size stays at 2.
    added.SetPicture(0, "red", nullptr);
    EXPECT_EQ(added.size(), 2u);
    added.SetPicture(-1, "x", def->defaultSkin()->GetPicture(0, "red"));
    EXPECT_EQ(added.size(), 2u);
}

// ---- tracks ---------------------------------------------------------------------------------

TEST(AnimationTracks, CompletionsArriveAfterEachLengthAndKeysApply) {
    auto def = Small();
    // The flash clip lasts 0.5 s and turns from red to green at 0.25 s, so the body shows where in
    // the clip the track stands.
    struct Case {
        bool loop;
        float seconds;
        int completions;
        const char* body; // what the key says at the end
    };
    // Looping for 1.6 s ends three runs and leaves 0.1 s, which is red; 1.8 s leaves 0.3 s, past
    // the key, so green. Without a loop the clip completes once and holds its last key, green.
    const Case cases[] = {{true, 0.2f, 0, "red"},   {true, 0.3f, 0, "green"}, {true, 0.5f, 1, "red"},
                          {true, 1.6f, 3, "red"},   {true, 1.8f, 3, "green"}, {false, 0.4f, 0, "green"},
                          {false, 1.6f, 1, "green"}};
    for (const Case& c : cases) {
        AnimationTracks tracks(def);
        SkeletonPose pose(def);
        // The returned handle is the play running on the track, and a listener added before the
        // first update misses no completion.
        TrackPlayPtr play = tracks.SetAnimation(0, "flash", c.loop);
        ASSERT_TRUE(play);
        int heard = 0;
        play->OnCompleted([&](TrackPlay& p) {
            ++heard;
            EXPECT_EQ(&p, play.get());
        });
        // Steps of 0.1 s, as frames would come.
        for (int i = 0; i < static_cast<int>(c.seconds * 10 + 0.5f); ++i) tracks.Update(0.1f);
        // Update is not given the pose. The keys reach it here, once, for the time at which the
        // last step ended.
        tracks.Apply(pose);
        EXPECT_EQ(heard, c.completions) << c.loop << " " << c.seconds;
        EXPECT_EQ(play->completions(), c.completions);
        EXPECT_EQ(pose.slots()[0].pictureName, c.body) << c.loop << " " << c.seconds;
    }
}

TEST(AnimationTracks, UnknownClipsZeroLengthsAndListenersThatReplaceTheirTrack) {
    auto def = Small();
    AnimationTracks tracks(def);
    int errors = 0;
    // The filter looks for the unknown clip's message, so an error about anything else does not
    // count.
    int id = LogSink::AddListener([&](const std::string& m, const std::string&, LogKind kind) {
        if (kind == LogKind::Error && m.find("no animation \"run\"") != std::string::npos) ++errors;
    });
    EXPECT_FALSE(tracks.SetAnimation(0, "run", true));
    // This clip exists but the track index is negative. It gives null like the unknown name, and
    // leaves the count of "no animation" errors at 1.
    EXPECT_FALSE(tracks.SetAnimation(-1, "flash", true));
    // The listener holds a reference to a local of this test, so it has to go before the test
    // returns.
    LogSink::RemoveListener(id);
    EXPECT_EQ(errors, 1);

    // A clip without length completes once, looping or not.
    TrackPlayPtr still = tracks.SetAnimation(1, "still", true);
    int stillDone = 0;
    still->OnCompleted([&](TrackPlay&) { ++stillDone; });
    // The first update ends the clip at once. The second shows that the loop flag does not make it
    // end again on each frame.
    tracks.Update(0.1f);
    tracks.Update(0.1f);
    EXPECT_EQ(stillDone, 1);

    // The end of one clip starts the next on its track; a throwing listener
    // is logged and the rest still hear it.
    TrackPlayPtr first = tracks.SetAnimation(0, "flash", false);
    int after = 0;
    // This listener is added first, so its exception arrives before the second one has been
    // called.
    first->OnCompleted([](TrackPlay&) { throw std::runtime_error("listener fault"); });
    first->OnCompleted([&](TrackPlay&) {
        ++after;
        // The track is replaced from inside its own Update. The handle named first still owns the
        // finished play, so the listener list being walked stays alive.
        tracks.SetAnimation(0, "still", false);
    });
    // One step of 0.6 s passes the end at 0.5 s, so the clip ends within a single update.
    tracks.Update(0.6f);
    EXPECT_EQ(after, 1);
    ASSERT_TRUE(tracks.GetCurrent(0));
    EXPECT_EQ(tracks.GetCurrent(0)->clipName(), "still");
    tracks.ClearTrack(0);
    EXPECT_FALSE(tracks.GetCurrent(0));
}

// A looping clip far shorter than the step ran more times
// than an int holds, and one step told its listeners every run.
TEST(AnimationTracks, AClipFarShorterThanTheStepTellsItsListenersABoundedNumberOfTimes) {
    // completions is what the play counts, heard is how often the listener was called. The two
    // part once a step holds more runs than the cap.
    struct Case {
        float duration, step;
        int completions, heard;
        bool logged;
    };
    const int most = AnimationTracks::kMaxCompletionsPerUpdate;
    // With 1/1024 s in a 0.5 s step there are 512 runs, all told. With 1/4096 s there are 2048,
    // all counted, but the calls stop at the cap and one error is logged. In the last case 10 /
    // 1e-30 is far beyond an int, so the count stays at the largest int.
    const Case cases[] = {
        {1.0f / 1024, 0.5f, 512, 512, false},
        {1.0f / 4096, 0.5f, 2048, most, true},
        {1e-30f, 10.0f, std::numeric_limits<int>::max(), most, true},
    };
    for (const Case& c : cases) {
        // A clip without keys and a definition without an atlas are enough, because nothing is
        // applied to a pose.
        auto def = std::make_shared<SkeletonDefinition>();
        def->AddClip({"blink", c.duration, {}});
        AnimationTracks tracks(def);
        TrackPlayPtr play = tracks.SetAnimation(0, "blink", true);
        ASSERT_TRUE(play);
        int heard = 0, errors = 0;
        play->OnCompleted([&](TrackPlay&) { ++heard; });
        int id = LogSink::AddListener([&](const std::string& m, const std::string&, LogKind kind) {
            if (kind == LogKind::Error && m.find("\"blink\" ran") != std::string::npos) ++errors;
        });
        tracks.Update(c.step);
        // Runs beyond the cap are dropped, not kept for later: after this second update heard is
        // still the cap and the error was logged once.
        tracks.Update(0); // nothing more is due
        LogSink::RemoveListener(id);
        EXPECT_EQ(play->completions(), c.completions) << c.duration;
        EXPECT_EQ(heard, c.heard) << c.duration;
        EXPECT_EQ(errors, c.logged ? 1 : 0) << c.duration;
    }
}

// ---- components on the engine clock --------------------------------------------------------

TEST(SceneSkeleton, PlaysItsStartAnimationOnTheGameClock) {
    EngineTestScope engine;
    auto* go = SceneObject::Create("Bird");
    // An inactive object puts off Awake, so the fields below are all set by the time the skeleton
    // is built. On an active object Awake would come with AddComponent, before there is a
    // definition.
    go->SetActive(false);
    auto* skel = go->AddComponent<SceneSkeleton>();
    skel->definition(Small());
    skel->startSkin("party");
    skel->startAnimation("flash");
    skel->startLoop(true);
    go->SetActive(true); // built at Awake
    ASSERT_TRUE(skel->built());
    EXPECT_EQ(skel->pose()->skin()->name(), "party");
    int done = 0;
    skel->tracks()->GetCurrent(0)->OnCompleted([&](TrackPlay&) { ++done; });
    // 1.2 s of a looping 0.5 s clip ends two runs and leaves 0.2 s.
    engine.AdvanceSeconds(1.2);
    EXPECT_EQ(done, 2);

    // A listener may rebuild the skeleton it listens to.
    int rebuilt = 0;
    // The reload replaces the pose and the tracks while the old tracks are still calling their
    // listeners. The counter keeps the listener from reloading twice.
    skel->tracks()->GetCurrent(0)->OnCompleted([&](TrackPlay&) {
        if (rebuilt++ == 0) skel->Reload(true);
    });
    // From 0.2 s, another 0.5 s passes the end once, at 0.5 s.
    engine.AdvanceSeconds(0.5);
    EXPECT_EQ(rebuilt, 1);
    ASSERT_TRUE(skel->built());

    // Without overwrite the built skeleton stays; with it, a new one.
    SkeletonPose* before = skel->pose();
    skel->Reload(false);
    EXPECT_EQ(skel->pose(), before);
    skel->Reload(true);
    EXPECT_EQ(skel->tracks()->GetCurrent(0)->completions(), 0);
}

TEST(UISkeleton, WithoutDataNothingIsBuiltAndWithItItPlaysUnderACanvas) {
    EngineTestScope engine;
    auto* ui = SceneObject::Create("UIBird");
    auto* graphic = ui->AddComponent<UISkeleton>();
    // The component was added with no definition, so nothing is built, and even a forced reload
    // answers false. Once the data is set, the build has to be asked for with Reload.
    EXPECT_FALSE(graphic->built());
    EXPECT_FALSE(graphic->Reload(true));
    graphic->definition(Resources::Default().Load<SkeletonDefinition>("Skeletons/Corbie"));
    graphic->startAnimation("idle");
    ASSERT_TRUE(graphic->Reload(true));
    engine.AdvanceSeconds(0.9);
    // SlotIndexOf gives a signed index with -1 for no slot, which the cast would turn into a huge
    // one, so this relies on the data having an "eye" slot.
    EXPECT_EQ(graphic->pose()->slots()[static_cast<size_t>(graphic->pose()->SlotIndexOf("eye"))].pictureName,
              "eye_shut");
    // Five slots show a picture at this moment, at four corners each, so 20 vertices. A slot
    // without a picture would add none.
    EXPECT_EQ(graphic->BuildMesh().currentVertCount(), 5 * 4); // a quad per slot showing a picture
}

TEST(SceneSkeleton, ATemplateNamesItsSkeletonSkinAndAnimationAndAMissingOneIsLogged) {
    EngineTestScope engine;
    // Bird sets each field to something that can be checked afterwards, while Ghost names a
    // skeleton that does not exist.
    const char* text = R"({"objects": [{"name": "Bird", "components": [
        {"class": "SceneSkeleton", "fields": {"skeleton": "Skeletons/Corbie", "skin": "autumn",
                                              "animation": "blink", "loop": false, "color": [1, 0.5, 0.5, 1]}}]},
      {"name": "Ghost", "components": [{"class": "SceneSkeleton", "fields": {"skeleton": "Skeletons/Nobody"}}]}]})";
    int errors = 0;
    // Listening starts before the tree is built, because the missing skeleton is reported during
    // BuildRoots.
    int id = LogSink::AddListener([&](const std::string& m, const std::string&, LogKind kind) {
        if (kind == LogKind::Error && m.find("no skeleton data \"Skeletons/Nobody\"") != std::string::npos) ++errors;
    });
    SerializeError error;
    auto tree = ObjectTree::Parse(text, "birds.prefab.json", &error);
    ASSERT_TRUE(tree) << error.ToString();
    ASSERT_FALSE(tree->BuildRoots(SceneRegistry::GetActiveScene(), &error).empty()) << error.ToString();
    LogSink::RemoveListener(id);
    auto* bird = SceneObject::Find("Bird")->GetComponent<SceneSkeleton>();
    ASSERT_TRUE(bird->built());
    EXPECT_EQ(bird->pose()->skin()->name(), "autumn");
    EXPECT_EQ(bird->color().g, 0.5f);
    ASSERT_TRUE(bird->tracks()->GetCurrent(0));
    EXPECT_FALSE(bird->tracks()->GetCurrent(0)->loop());
    // The bad name costs Ghost its skeleton only: the object and its component exist, and
    // BuildRoots still succeeds.
    EXPECT_FALSE(SceneObject::Find("Ghost")->GetComponent<SceneSkeleton>()->built());
    EXPECT_EQ(errors, 1);
    // A clone builds a skeleton of its own.
    auto* copy = Object::Instantiate(bird->sceneObject())->GetComponent<SceneSkeleton>();
    ASSERT_TRUE(copy->built());
    // The clone has its own pose, so animating one does not move the other, while both share the
    // one definition.
    EXPECT_NE(copy->pose(), bird->pose());
    EXPECT_EQ(copy->definition(), bird->definition());
}

// ---- remapping and repacking ----------------------------------------------------------------

TEST(SkinRepack, ARemappedPictureShowsTheSpriteAtItsOwnSizeAndPivot) {
    auto def = Small();
    auto tex = std::make_shared<Texture2D>(64, 32, "bing_1");
    // The sprite differs from the cap in both size and pivot (8 x 8 and 0.5, 0), so values kept
    // from the cap would show.
    auto sprite = Sprite::Create(tex, Rect(0, 0, 64, 32), {0.25f, 0.5f});
    Material source(Shader::Find("Sprites/Default"), "source");
    // A value set by hand on the source, so that finding it in the result proves the properties
    // were carried over.
    source.SetFloat("_Cut", 0.5f);
    SlotPicturePtr copy = RemapToSprite(*def->defaultSkin()->GetPicture(1, "cap"), *sprite, &source, true);
    ASSERT_TRUE(copy);
    // The name stays that of the cap, so the copy can stand in a skin under the same key.
    EXPECT_EQ(copy->name, "cap");
    EXPECT_EQ(copy->texture, tex);
    EXPECT_EQ(copy->size.x, 64);
    EXPECT_EQ(copy->size.y, 32);
    EXPECT_EQ(copy->pivot.x, 0.25f);
    EXPECT_TRUE(copy->premultipliedAlpha);
    ASSERT_TRUE(copy->material);
    // The material takes the sprite's texture and keeps the source's properties.
    EXPECT_EQ(copy->material->mainTexture(), tex);
    EXPECT_EQ(copy->material->GetFloat("_Cut"), 0.5f);
}

// Regions of the given sizes, each from its own filled texture.
SkinSet SkinOf(const std::vector<std::pair<int, int>>& sizes) {
    SkinSet skin("in");
    for (size_t i = 0; i < sizes.size(); ++i) {
        auto [w, h] = sizes[i];
        auto tex = std::make_shared<Texture2D>(w, h);
        // Each index gets a shade of its own, 40, 60, 80 and so on, so a region packed in the
        // wrong place is told by its colour. Index 10 gives 240, the last to fit a byte without
        // wrapping.
        auto shade = static_cast<uint8_t>(40 + 20 * i);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) tex->SetPixel32(x, y, {shade, 0, 0, 255});
        auto p = std::make_shared<SlotPicture>();
        p->name = "p" + std::to_string(i);
        p->texture = tex;
        p->region = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
        p->size = {static_cast<float>(w), static_cast<float>(h)};
        // Picture i goes into slot i under its own name, so no two share a key.
        skin.SetPicture(static_cast<int>(i), p->name, p);
    }
    return skin;
}

TEST(SkinRepack, PacksDistinctRegionsApartIntoTheSmallestSquareAtlas) {
    struct Case {
        std::vector<std::pair<int, int>> sizes;
        int side; // 0: does not fit
    };
    // The sides are powers of two. Three 30 x 10 regions fail at 32 because 30 + 2 x 2 = 34. The
    // four mixed ones cover 11900 pixels, less than 128 x 128, but shapes and gaps count too. 1021
    // + 4 = 1025 is over the largest side, 1024, and two of 600 need 1206 along one axis.
    const Case cases[] = {
        {{{10, 10}}, 16},
        {{{12, 12}}, 16}, // 12 + 2 x 2 = 16
        {{{13, 13}}, 32}, // one pixel too many
        {{{30, 10}, {30, 10}, {30, 10}}, 64},
        {{{100, 40}, {60, 60}, {20, 90}, {50, 50}}, 256},
        {{{1020, 1020}}, 1024},
        {{{1021, 8}}, 0},
        {{{600, 600}, {600, 600}}, 0},
    };
    for (const Case& c : cases) {
        SkinSet skin = SkinOf(c.sizes);
        RepackResult out = RepackSkin(skin, "repacked skin", nullptr);
        // A skin that does not fit gives a result that tests false, and its atlas and skin are not
        // looked at.
        if (c.side == 0) {
            EXPECT_FALSE(out) << c.sizes.size();
            continue;
        }
        ASSERT_TRUE(out);
        EXPECT_EQ(out.atlas->width(), c.side);
        EXPECT_EQ(out.atlas->height(), c.side);
        EXPECT_EQ(out.atlas->format(), TextureFormat::RGBA32);
        EXPECT_FALSE(out.atlas->mipChain());
        EXPECT_EQ(out.skin->name(), "repacked skin");
        EXPECT_EQ(out.material->mainTexture(), out.atlas);
        // Holds the regions already seen, so each new one is compared with those before it and
        // every pair is checked once.
        std::vector<Rect> placed;
        for (const auto& [key, p] : out.skin->pictures()) {
            EXPECT_EQ(p->texture, out.atlas);
            EXPECT_EQ(p->material, out.material);
            const Rect& r = p->region;
            // Two pixels from every edge and from every other region.
            EXPECT_GE(r.x, 2);
            EXPECT_GE(r.y, 2);
            EXPECT_LE(r.x + r.width, c.side - 2);
            EXPECT_LE(r.y + r.height, c.side - 2);
            for (const Rect& o : placed) {
                // Two rectangles are apart if a gap of two pixels lies between them on at least
                // one axis, on either side.
                bool apart = r.x >= o.x + o.width + 2 || o.x >= r.x + r.width + 2 || r.y >= o.y + o.height + 2 ||
                             o.y >= r.y + r.height + 2;
                EXPECT_TRUE(apart);
            }
            placed.push_back(r);
            // The pixels came along.
            Color32 inside =
                out.atlas->GetPixel32(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
            // The key is the slot index and the name, the same in both skins, so it finds the
            // source picture. Each source has one colour, so its corner pixel stands for the
            // middle sampled here.
            EXPECT_EQ(inside.r, skin.GetPicture(key.first, key.second)->texture->GetPixel32(0, 0).r);
        }
    }
}

TEST(SkinRepack, APictureUnderTwoKeysIsPackedOnceAndTheMaterialIsACopy) {
    auto def = Small();
    SkinSet skin("in");
    SlotPicturePtr red = def->defaultSkin()->GetPicture(0, "red");
    skin.SetPicture(0, "red", red);
    // The same picture object under a second slot, so sharing can be recognised by its pointer.
    skin.SetPicture(1, "red", red);
    skin.SetPicture(1, "cap", def->defaultSkin()->GetPicture(1, "cap"));
    Material source(Shader::Find("Sprites/Default"), "source");
    source.color({0.5f, 0.5f, 0.5f, 1});
    RepackResult out = RepackSkin(skin, "Repacked skin", &source);
    ASSERT_TRUE(out);
    // Both keys lead to one packed picture, so the sharing in the input survives the repacking.
    EXPECT_EQ(out.skin->GetPicture(0, "red"), out.skin->GetPicture(1, "red"));
    // Side by side they need 2 + 16 + 2 + 16 + 2 = 38 pixels, over 32, so the next side is 64.
    EXPECT_EQ(out.atlas->width(), 64); // two 16 x 16 regions with padding
    EXPECT_EQ(out.material->color().r, 0.5f);
    // The atlas went into the copied material only. Setting it on the source would change
    // everything else drawn with that material.
    EXPECT_EQ(source.mainTexture(), nullptr);
    // The cap keeps its drawn size and pivot.
    EXPECT_EQ(out.skin->GetPicture(1, "cap")->size.x, 8);
}

} // namespace
} // namespace Engine
