/*
 * Loads JSON files as object templates and as typed records through Resources::Default, whose root
 * the fixture points at a temporary package. Templates name their component classes by string, so
 * NoteHolder is registered at file scope before any test runs. Settings needs no such entry,
 * because the record calls take it as a template argument. Both types list their fields in
 * DeclareFields, which ties the JSON keys to the members.
 */
#include "assets_test_support.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFileKinds.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

namespace SceneKindsTest {

// Carries one reference to an asset and one to a scene object, the two kinds of reference an
// instance has to resolve differently.
class NoteHolder : public Engine::Component {
public:
    Engine::AssetRef<Engine::TextAsset> note;
    Engine::Handle<Engine::SceneObject> buddy;
    static void DeclareFields(Engine::FieldList<NoteHolder>& f) {
        f.Add("note", &NoteHolder::note).Add("buddy", &NoteHolder::buddy);
    }
};

struct Settings {
    // The initialisers double as the values used when a key is left out of the file.
    std::string title = "untitled";
    int count = 1;
    std::vector<Engine::Color> colours;
    static void DeclareFields(Engine::FieldList<Settings>& f) {
        f.Add("title", &Settings::title).Add("count", &Settings::count).Add("colours", &Settings::colours);
    }
};

} // namespace SceneKindsTest

// The string given here is what "class" in a template must spell exactly; the C++ name plays no
// part in that lookup.
ENGINE_REGISTER_CLASS_AS(SceneKindsTest::NoteHolder, Engine::Component, "SceneKindsTest.NoteHolder")
ENGINE_REGISTER_FIELDS(SceneKindsTest::NoteHolder)

namespace {

using SceneKindsTest::NoteHolder;
using SceneKindsTest::Settings;

class SceneFileKinds : public ::testing::Test {
protected:
    void SetUp() override { Engine::Application::SetStreamingAssetsPath(package.dir().string()); }
    // Runs before the fixture's members are destroyed, so the default resources stop pointing at
    // the package folder while it still exists.
    void TearDown() override { Engine::Application::SetStreamingAssetsPath({}); }
    Engine::EngineTestScope engine;
    AssetsTest::TempPackage package;
};

// A template loads as one checked tree; each Instantiate is a new copy whose
// references point into itself and whose asset references load on first use.
TEST_F(SceneFileKinds, TemplateInstancesAndTheirAssetReferences) {
    package.Write("UI/Card.prefab.json", R"({"objects": [{"name": "Card",
        "components": [{"class": "SceneKindsTest.NoteHolder", "fields": {"note": "Texts/Hello", "buddy": {"object": "Card/Face"}}}],
        "children": [{"name": "Face"}]}]})");
    package.Write("Texts/Hello.txt", "hello");
    auto& res = Engine::Resources::Default();
    auto card = res.Load<Engine::TemplateAsset>("UI/Card");
    ASSERT_TRUE(card);
    EXPECT_EQ(res.Load("UI/Card"), card);
    Engine::SceneObject* a = card->Instantiate();
    // The second copy goes under the first, so one tree now holds two objects named Face. The
    // checks below show that each buddy is the Face of its own copy.
    Engine::SceneObject* b = card->Instantiate(a->transform());
    ASSERT_TRUE(a && b);
    auto* ha = a->GetComponent<NoteHolder>();
    auto* hb = b->GetComponent<NoteHolder>();
    EXPECT_EQ(ha->buddy.Get(), a->transform()->Find("Face")->sceneObject());
    EXPECT_EQ(hb->buddy.Get(), b->transform()->Find("Face")->sceneObject());
    ASSERT_TRUE(ha->note.Get());
    EXPECT_EQ(ha->note.Get()->text(), "hello");
    // The two references were resolved separately yet meet in the cache, so both instances share
    // one text asset.
    EXPECT_EQ(ha->note.Get(), hb->note.Get());
}

TEST_F(SceneFileKinds, MalformedTemplateFailsTheLoadNamingThePlace) {
    AssetsTest::LogCapture log;
    package.Write("UI/Bad.prefab.json", R"({"objects": [{"name": "Card", "children": [{"name": "Face",
        "components": [{"class": "SceneKindsTest.NoteHolder", "fields": {"note": "../../etc/passwd"}}]}]}]})");
    // Counted before the load, because a template that fails partway must leave no half-built
    // objects behind.
    size_t live = Engine::World::LiveObjectCount();
    EXPECT_FALSE(Engine::Resources::Default().Load<Engine::TemplateAsset>("UI/Bad"));
    EXPECT_TRUE(log.Contains("Resources/UI/Bad.prefab.json: object \"Card/Face\", component \"SceneKindsTest.NoteHolder\", field \"note\": refused asset path"))
        << (log.lines().empty() ? "" : log.lines().front());
    EXPECT_EQ(Engine::World::LiveObjectCount(), live);
}

// A record is shared when read with As, and copied fresh with Copy; an
// untyped load of the same file still gives its text.
TEST_F(SceneFileKinds, RecordsAreSharedOrCopied) {
    package.Write("Config/Game.json", R"({"title": "Corbell", "colours": ["#ff0000", [0, 1, 0]]})");
    auto& res = Engine::Resources::Default();
    // The type has to be named here, since an untyped load of a plain .json file gives the text
    // asset.
    auto rec = res.Load<Engine::RecordAsset>("Config/Game");
    ASSERT_TRUE(rec);
    auto shared = rec->As<Settings>();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->title, "Corbell");
    EXPECT_EQ(shared->count, 1); // left out: the default
    ASSERT_EQ(shared->colours.size(), 2u);
    // The file gives three numbers for this colour, so alpha comes out as 1.
    EXPECT_EQ(shared->colours[1], Engine::Color(0, 1, 0, 1));
    EXPECT_EQ(rec->As<Settings>(), shared);
    auto mine = rec->Copy<Settings>();
    ASSERT_TRUE(mine);
    mine->title = "changed";
    // Reads the shared object again after the copy was edited, which shows that Copy does not hand
    // out the cached instance.
    EXPECT_EQ(rec->As<Settings>()->title, "Corbell");
    EXPECT_TRUE(Engine::AssetCast<Engine::TextAsset>(res.Load("Config/Game")));
}

TEST_F(SceneFileKinds, RecordThatDoesNotFitGivesNullAndTheField) {
    AssetsTest::LogCapture log;
    package.Write("Config/Odd.json", R"({"title": "x", "count": "many"})");
    auto rec = Engine::Resources::Default().Load<Engine::RecordAsset>("Config/Odd");
    // The file is valid JSON, so loading succeeds. The mismatch appears only once the record is
    // read as Settings, where "many" cannot fill an int.
    ASSERT_TRUE(rec);
    Engine::SerializeError error;
    EXPECT_FALSE(rec->Copy<Settings>(&error));
    EXPECT_EQ(error.ToString(), "Resources/Config/Odd.json: field \"count\": expected a whole number");
    EXPECT_FALSE(rec->As<Settings>());
}

} // namespace
