/*
 * Takes object trees through their JSON form: written from live objects, parsed into a template,
 * then instantiated as new objects. MakeRichTree supplies a tree with a value for each declared
 * field, and other tests use hand-written texts. A parameterized test feeds in bad files and
 * checks both the message and that nothing was left behind. The rest covers the timing of hooks,
 * placement under a parent, and live cloning, which copies objects without any JSON. Hook counts
 * are static and reset before each test.
 */
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "serialize_test_types.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {

using Engine::SceneObject;
using Engine::ObjectTree;
using Engine::SerializeError;
using SerTest::AllKinds;
using SerTest::HookCounter;

// Silences the terminal for a scope, even when an ASSERT returns early. It switches output on at
// the end whatever the state was before, so an inner one would end an outer one's silence.
struct QuietLog {
    QuietLog() { Engine::LogSink::SetTerminalEnabled(false); }
    ~QuietLog() { Engine::LogSink::SetTerminalEnabled(true); }
};

class SerializeTree : public ::testing::Test {
protected:
    void SetUp() override {
        HookCounter::awakes = 0;
        HookCounter::enables = 0;
    }
    Engine::EngineTestScope engine;
};

// A tree "Root" with children "A", "A" (same name), "B"; Root carries an
// AllKinds with a value for every field kind, references included.
SceneObject* MakeRichTree() {
    // The order of creation is the order of the children: 0 and 1 are the two A, 2 is B. The tests
    // look them up by these indexes.
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* a0 = SceneObject::Create("A", root->transform());
    SceneObject* a1 = SceneObject::Create("A", root->transform());
    SceneObject* b = SceneObject::Create("B", root->transform());
    b->SetActive(false);
    b->layer(5);
    b->tag("Player");
    // Only the second A is moved, so mixing up the two children of that name would show.
    a1->transform()->localPosition({1, 2, 3});
    a1->transform()->localRotation({0, 1, 0, 0});
    a1->transform()->localScale({2, 2, 2});
    auto* counter = a1->AddComponent<HookCounter>();
    counter->level = 4;
    auto* k = root->AddComponent<AllKinds>();
    k->level = 9;
    k->flag = true;
    // The integers sit at the ends of their ranges. The maximum of huge, 2^64 - 1, has no exact
    // double, so a reader that went through floating point would change it.
    k->tiny = -128;
    k->small = 65535;
    k->big = std::numeric_limits<int64_t>::min();
    k->huge = std::numeric_limits<uint64_t>::max();
    // Both fractions need enough digits in the text to come back exactly equal.
    k->ratio = 0.1f;
    k->precise = 1.0 / 3.0;
    // An accented letter, quotes and a newline, so that escaping is put to the test.
    k->text = "h\u00e9llo \"quoted\"\n";
    k->mood = SerTest::Mood::Angry;
    k->v2 = {1.5f, -2};
    k->v3 = {3, 4, 5};
    k->v4 = {6, 7, 8, 9};
    k->q = Engine::Quaternion::Euler(10, 20, 30);
    k->colour = {0.25f, 0.5f, 0.75f, 0.125f};
    k->rect = {1, 2, 30, 40};
    k->numbers = {1, -2, 3};
    k->bits = {true, false, true};
    // The empty inner list has to keep its place between the other two.
    k->grid = {{"a", "b"}, {}, {"c"}};
    k->item = {"one", 1, {SerTest::Mood::Busy}};
    k->items = {{"x", 2, {}}, {"y", 3, {SerTest::Mood::Calm, SerTest::Mood::Angry}}};
    // Points at the second of two equal names, so its path needs an index and not just the name.
    k->other = a1;
    k->otherTransform = b->transform();
    k->counter = counter;
    // The null in the middle must stay a slot of its own, or the handle to B would move up.
    k->others = {a0, Engine::ObjectHandle(), b};
    k->icon = Engine::AssetRef<>("UI/Icons#star");
    auto* off = b->AddComponent<HookCounter>();
    off->enabled(false);
    return root;
}

TEST_F(SerializeTree, EveryFieldKindSurvivesWriteReadWrite) {
    SceneObject* original = MakeRichTree();
    nlohmann::json first = Engine::WriteObjectTreeJson({original});

    SerializeError error;
    // Goes through the dumped text and not the JSON value, so number formatting and escaping are
    // covered too.
    auto tree = ObjectTree::Parse(first.dump(), "rich.json", &error);
    ASSERT_TRUE(tree) << error.ToString();
    SceneObject* copy = tree->Instantiate();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Root(Clone)");
    // Instantiate added "(Clone)" to the root's name. The name is also the start of each reference
    // path, so it is put back before the two trees are compared.
    copy->name("Root");
    EXPECT_EQ(Engine::WriteObjectTreeJson({copy}), first);

    // A few values checked directly, and the references point into the copy.
    auto* k = copy->GetComponent<AllKinds>();
    ASSERT_TRUE(k);
    EXPECT_EQ(k->huge, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(k->big, std::numeric_limits<int64_t>::min());
    // Exact equality is meant: the value has to survive the text unrounded.
    EXPECT_EQ(k->ratio, 0.1f);
    EXPECT_EQ(k->precise, 1.0 / 3.0);
    EXPECT_EQ(k->text, "h\u00e9llo \"quoted\"\n");
    EXPECT_EQ(k->mood, SerTest::Mood::Angry);
    EXPECT_EQ(k->bits, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(k->items.size(), 2u);
    EXPECT_EQ(k->items[1].moods.back(), SerTest::Mood::Angry);
    EXPECT_EQ(k->icon.path(), "UI/Icons#star");
    Engine::Transform* a1 = copy->transform()->GetChild(1);
    // Compared with the copy's own child: a handle still pointing at the original would have the
    // same name but another address.
    EXPECT_EQ(k->other.Get(), a1->sceneObject());
    EXPECT_EQ(k->counter.Get(), a1->GetComponent<HookCounter>());
    EXPECT_EQ(k->otherTransform.Get(), copy->transform()->GetChild(2));
    ASSERT_EQ(k->others.size(), 3u);
    EXPECT_EQ(k->others[0].Get(), copy->transform()->GetChild(0)->sceneObject());
    EXPECT_FALSE(k->others[1]);
    EXPECT_EQ(a1->localPosition(), Engine::Vector3(1, 2, 3));
    EXPECT_FALSE(copy->transform()->GetChild(2)->sceneObject()->activeOwn());
    EXPECT_EQ(copy->transform()->GetChild(2)->sceneObject()->tag(), "Player");
    EXPECT_FALSE(copy->transform()->GetChild(2)->GetComponent<HookCounter>()->enabled());
}

// Paths stay unambiguous for repeated names and for names that look like an
// index themselves.
TEST_F(SerializeTree, ReferencesToLookAlikeNamesRoundTrip) {
    SceneObject* root = SceneObject::Create("R");
    // A plain scheme would write "R/A[1]" both for this child and for the second one named A.
    SceneObject* literal = SceneObject::Create("A[1]", root->transform());
    SceneObject* first = SceneObject::Create("A", root->transform());
    SceneObject* second = SceneObject::Create("A", root->transform());
    auto* k = root->AddComponent<AllKinds>();
    // Listed in child order, so entry i has to come back as child i in the loop below.
    k->others = {literal, first, second};
    auto tree = ObjectTree::Parse(Engine::WriteObjectTree({root}), "names.json", nullptr);
    ASSERT_TRUE(tree);
    SceneObject* copy = tree->Instantiate();
    auto* c = copy->GetComponent<AllKinds>();
    ASSERT_EQ(c->others.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c->others[static_cast<size_t>(i)].Get(), copy->transform()->GetChild(i)->sceneObject()) << i;
}

// A name with '/' cannot be named by a path: a reference to it is written
// as null rather than as the path of another object.
TEST_F(SerializeTree, ReferenceBelowASlashNameIsWrittenAsNull) {
    QuietLog quiet;
    SceneObject* root = SceneObject::Create("R");
    SceneObject* a = SceneObject::Create("A", root->transform());
    // This object's path is "R/A/B", the same text that the child named "A/B" would get.
    SceneObject::Create("B", a->transform());
    SceneObject* slash = SceneObject::Create("A/B", root->transform());
    root->AddComponent<AllKinds>()->other = slash;
    auto tree = ObjectTree::Parse(Engine::WriteObjectTree({root}), "slash.json", nullptr);
    ASSERT_TRUE(tree);
    // A reference that had landed on the B below A would be true here.
    EXPECT_FALSE(tree->Instantiate()->GetComponent<AllKinds>()->other);
}

// JSON has no numbers for NaN or infinity, and 42 fits the enum's type but has no name, so each
// needs a written form of its own.
TEST_F(SerializeTree, NonFiniteFloatsAndUnnamedEnumValuesRoundTrip) {
    SceneObject* root = SceneObject::Create("R");
    auto* k = root->AddComponent<AllKinds>();
    k->ratio = std::numeric_limits<float>::quiet_NaN();
    k->precise = -std::numeric_limits<double>::infinity();
    k->mood = static_cast<SerTest::Mood>(42);
    auto tree = ObjectTree::Parse(Engine::WriteObjectTree({root}), "nan.json", nullptr);
    ASSERT_TRUE(tree);
    auto* c = tree->Instantiate()->GetComponent<AllKinds>();
    // NaN is not equal even to itself, so an equality check would fail on a correct value.
    EXPECT_TRUE(std::isnan(c->ratio));
    EXPECT_EQ(c->precise, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(static_cast<int>(c->mood), 42);
}

// Hand-written file forms: colours as hex, whole numbers written as "3.0",
// the first component of the handle's type when none is named.
TEST_F(SerializeTree, ReadsTheShortForms) {
    const char* text = R"({"objects": [{"name": "R", "transform": {"euler": [0, 90, 0]},
        "components": [{"class": "SerTest.AllKinds", "fields": {
            "colour": "#FF000080", "small": 3.0, "counter": {"object": "R/K"}, "v3": [1, 2, 3]}}],
        "children": [{"name": "K", "components": [{"class": "SerTest.HookCounter"}]}]}]})";
    SerializeError error;
    auto tree = ObjectTree::Parse(text, "short.json", &error);
    ASSERT_TRUE(tree) << error.ToString();
    SceneObject* r = tree->Instantiate();
    auto* k = r->GetComponent<AllKinds>();
    // The last pair of digits is alpha: hex 80 is 128, so 128 / 255, about 0.502.
    EXPECT_EQ(k->colour, Engine::Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(k->small, 3);
    // The file gives just the object "R/K"; the handle's type picks the HookCounter on it.
    EXPECT_EQ(k->counter.Get(), r->transform()->GetChild(0)->GetComponent<HookCounter>());
    EXPECT_EQ(r->transform()->localEulerAngles(), Engine::Vector3(0, 90, 0));
}

// One bad text; what is made into the test's name, and error only has to occur somewhere in the
// full message.
struct BadFile {
    const char* what;
    const char* text;
    const char* error; // expected in the message
};

class SerializeTreeBadFiles : public SerializeTree, public ::testing::WithParamInterface<BadFile> {};

// Each file is refused with an error naming the place, and nothing is built:
// no object, no hook.
TEST_P(SerializeTreeBadFiles, AreRefusedWithThePlaceAndNothingBuilt) {
    QuietLog quiet;
    // Shows that a failed build takes away only its own objects: this one must remain as the
    // scene's single root.
    SceneObject::Create("bystander");
    size_t before = Engine::World::LiveObjectCount();
    SerializeError error;
    std::shared_ptr<const ObjectTree> tree = ObjectTree::Parse(GetParam().text, "bad.json", &error);
    // Some texts fail while being parsed, others only once references are resolved. Both steps
    // write to the same error, so a case need not say which one refuses it.
    SceneObject* made = tree ? tree->Instantiate(nullptr, false, &error) : nullptr;
    EXPECT_EQ(made, nullptr);
    EXPECT_NE(error.ToString().find(GetParam().error), std::string::npos) << error.ToString();
    EXPECT_EQ(error.file, "bad.json");
    EXPECT_EQ(Engine::World::LiveObjectCount(), before);
    // The wrapped files give the root a HookCounter that is valid in itself, so a hook run before
    // the whole tree was accepted would be counted.
    EXPECT_EQ(HookCounter::awakes, 0);
    EXPECT_EQ(Engine::SceneRegistry::GetActiveScene().rootCount(), 1);
}

// Three hundred nested lists, balanced so that depth is the only fault in the syntax. It is a
// named constant because BadFile keeps just a pointer to its characters.
const std::string kDeep = "{\"objects\": [" + std::string(300, '[') + std::string(300, ']') + "]}";

// Puts a child's text into a root "R" with a HookCounter. It works by joining neighbouring string
// literals, so the argument has to be a literal as well.
#define ONE(children) R"({"objects": [{"name": "R", "components": [{"class": "SerTest.HookCounter"}], "children": [)" children "]}]}"
// Adds one child "K" with an AllKinds and the given fields, so object paths in the errors read
// "R/K".
#define KIND(fields) ONE(R"({"name": "K", "components": [{"class": "SerTest.AllKinds", "fields": )" fields "}]}")

// Several values miss by one step: 128 for an int8_t, -1 for an unsigned, two numbers for a
// Vector3, and "R/K[1]" where there is a single K. Case "two roots" is sound as a text, but
// Instantiate returns one object and so takes one root.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerializeTreeBadFiles,
    ::testing::Values(
        BadFile{"not json", R"({"objects": [)", "bad.json: not valid JSON"},
        BadFile{"no objects", R"({"things": []})", "unknown member \"things\""},
        BadFile{"unknown class", ONE(R"({"name": "K", "components": [{"class": "Nope"}]})"),
                "object \"R/K\", component \"Nope\": unknown component class"},
        BadFile{"transform as component", ONE(R"({"name": "K", "components": [{"class": "Transform"}]})"), "given by \"transform\""},
        BadFile{"unknown field", KIND(R"({"levle": 1})"), "component \"SerTest.AllKinds\", field \"levle\": unknown field"},
        BadFile{"wrong kind", KIND(R"({"ratio": "fast"})"), "field \"ratio\": expected a number"},
        BadFile{"nested field", KIND(R"({"items": [{"count": 1}, {"count": "x"}]})"), "field \"items[1].count\": expected a whole number"},
        BadFile{"out of range", KIND(R"({"tiny": 128})"), "field \"tiny\": number out of range"},
        BadFile{"negative unsigned", KIND(R"({"small": -1})"), "field \"small\": number out of range"},
        BadFile{"unknown enum", KIND(R"({"mood": "Sleepy"})"), "unknown enum member \"Sleepy\" (known: Calm, Busy, Angry)"},
        BadFile{"short vector", KIND(R"({"v3": [1, 2]})"), "field \"v3\": expected a Vector3"},
        BadFile{"bad colour", KIND(R"({"colour": "#12"})"), "field \"colour\": expected a colour"},
        BadFile{"climbing asset path", KIND(R"({"icon": "../secret"})"), "field \"icon\": refused asset path \"../secret\""},
        BadFile{"absolute asset path", KIND(R"({"icon": "/etc/passwd"})"), "refused asset path"},
        BadFile{"missing reference", KIND(R"({"other": {"object": "R/Nobody"}})"), "field \"other\": reference to \"R/Nobody\": no such object"},
        BadFile{"second sibling missing", KIND(R"({"other": {"object": "R/K[1]"}})"), "no such object"},
        BadFile{"component on object ref", KIND(R"({"other": {"object": "R", "component": "SerTest.HookCounter"}})"), "names no component"},
        BadFile{"wrong component type", KIND(R"({"counter": {"object": "R/K", "component": "Transform"}})"), "is not a SerTest.HookCounter"},
        BadFile{"no such component", KIND(R"({"otherTransform": {"object": "R", "component": "SerTest.AllKinds"}})"), "has no SerTest.AllKinds component"},
        BadFile{"bad layer", ONE(R"({"name": "K", "layer": 40})"), "object \"R/K\": \"layer\" must be"},
        BadFile{"zero rotation", ONE(R"({"name": "K", "transform": {"rotation": [0, 0, 0, 0]}})"), "must not be zero"},
        BadFile{"unknown object member", ONE(R"({"name": "K", "colour": 1})"), "object \"R/K\": unknown member \"colour\""},
        BadFile{"two roots", R"({"objects": [{"name": "a"}, {"name": "b"}]})", "one root object, this file has 2"},
        BadFile{"deep nesting", kDeep.c_str(), "nested deeper than"}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
        // Test names may hold only letters, digits and underscores, so "not json" becomes
        // "not_json". The cast is needed because isalnum is undefined for negative char values.
        std::string n;
        for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

// Creation hooks run after every field is in place, before Instantiate
// returns; under an inactive parent, or on an inactive part of the
// template, they wait for the activation.
TEST_F(SerializeTree, HooksSeeFilledFieldsAndFollowActivation) {
    const char* text = R"({"objects": [{"name": "R", "components": [{"class": "SerTest.HookCounter", "fields": {"level": 7}}],
        "children": [{"name": "Off", "active": false, "components": [{"class": "SerTest.HookCounter", "fields": {"level": 8}}]}]}]})";
    auto tree = ObjectTree::Parse(text, "hooks.json", nullptr);
    ASSERT_TRUE(tree);
    SceneObject* r = tree->Instantiate();
    // Only the root wakes; the counter on Off waits, as that object is inactive.
    EXPECT_EQ(HookCounter::awakes, 1);
    EXPECT_EQ(r->GetComponent<HookCounter>()->awakeSeen, 7);
    SceneObject* off = r->transform()->GetChild(0)->sceneObject();
    off->SetActive(true);
    EXPECT_EQ(HookCounter::awakes, 2);
    // The value 8 was read long before this activation and was kept until the hook ran.
    EXPECT_EQ(off->GetComponent<HookCounter>()->awakeSeen, 8);

    SceneObject* hidden = SceneObject::Create("hidden");
    hidden->SetActive(false);
    // The new root is active by its own flag, but its parent is not, so no hook runs yet.
    SceneObject* under = tree->Instantiate(hidden->transform());
    EXPECT_EQ(HookCounter::awakes, 2);
    EXPECT_TRUE(under->activeOwn());
    hidden->SetActive(true);
    // One more and not two: activating the parent wakes the new root, while its child Off is still
    // inactive by its own flag.
    EXPECT_EQ(HookCounter::awakes, 3);
}

TEST_F(SerializeTree, PlacementUnderAParentKeepsWorldOrLocal) {
    auto tree = ObjectTree::Parse(R"({"objects": [{"name": "T", "transform": {"position": [1, 0, 0]}}]})", "t.json", nullptr);
    ASSERT_TRUE(tree);
    SceneObject* parent = SceneObject::Create("P");
    parent->transform()->position({10, 0, 0});
    parent->transform()->localScale({2, 2, 2});
    SceneObject* local = tree->Instantiate(parent->transform(), false);
    SceneObject* world = tree->Instantiate(parent->transform(), true);
    // Taken as a local position, x = 1 is doubled by the parent's scale and moved by 10: 10 + 2 *
    // 1 = 12.
    EXPECT_EQ(local->transform()->position(), Engine::Vector3(12, 0, 0));
    // Kept as a world position, x stays 1, so the local one has to make up for the parent: (1 -
    // 10) / 2 = -4.5. The local scale likewise becomes 0.5, which gives the world scale of 1
    // below.
    EXPECT_EQ(world->transform()->position(), Engine::Vector3(1, 0, 0));
    EXPECT_EQ(world->transform()->lossyScale(), Engine::Vector3(1, 1, 1));
    EXPECT_EQ(local->transform()->parent(), parent->transform());
}

// A live clone (the engine's Instantiate) copies the declared fields; the
// declared handles that point into the original tree point into the clone,
// the others keep their target.
TEST_F(SerializeTree, CloneRepointsInternalReferencesAndKeepsExternalOnes) {
    SceneObject* outside = SceneObject::Create("outside");
    auto* outsideCounter = outside->AddComponent<HookCounter>();
    SceneObject* root = MakeRichTree();
    auto* k = root->GetComponent<AllKinds>();
    // Added at the end, so the entries from MakeRichTree keep their indexes and back() is the
    // outside one.
    k->others.push_back(outside);
    k->items[0].label = "kept";
    // Turned away from the tree's own counter before cloning. The second A still has a
    // HookCounter, so a clone that matched by type instead of by target would pick the wrong one.
    k->counter = outsideCounter;

    SceneObject* clone = Engine::Object::Instantiate(root);
    ASSERT_TRUE(clone);
    auto* c = clone->GetComponent<AllKinds>();
    EXPECT_EQ(c->other.Get(), clone->transform()->GetChild(1)->sceneObject());
    EXPECT_EQ(c->otherTransform.Get(), clone->transform()->GetChild(2));
    EXPECT_EQ(c->others[0].Get(), clone->transform()->GetChild(0)->sceneObject());
    EXPECT_EQ(c->others.back().Get(), outside);
    EXPECT_EQ(c->counter.Get(), outsideCounter);
    EXPECT_EQ(c->items[0].label, "kept");
    // The original's handles still point into the original: repointing the clone does not write
    // back to its source.
    EXPECT_EQ(k->other.Get(), root->transform()->GetChild(1)->sceneObject());
}

} // namespace
