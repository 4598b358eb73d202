// Component and record classes used by the serialize and scene-load tests:
// one field of every kind.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"

#include <string>
#include <vector>

namespace SerTest {

// Values are signed, with gaps and out of order, so neither a position in the list nor an unsigned
// read could stand in for the real value.
enum class Mood : int8_t { Calm = 0, Busy = 3, Angry = -2 };
// These names are what files hold, and their order here is the order in which the error for an
// unknown name lists them.
ENGINE_ENUM_NAMES(Mood, {Mood::Calm, "Calm"}, {Mood::Busy, "Busy"}, {Mood::Angry, "Angry"})

struct Item {
    std::string label;
    int count = 0;
    std::vector<Mood> moods;
    static void DeclareFields(Engine::FieldList<Item>& f) {
        f.Add("label", &Item::label).Add("count", &Item::count).Add("moods", &Item::moods);
    }
};

// Counts hooks, so tests can see when they ran.
class HookCounter : public Engine::Component {
public:
    // Shared by all instances, those of the derived classes included, so tests have to reset it
    // before counting.
    static inline int awakes = 0;
    static inline int enables = 0;
    int awakeSeen = 0; // the value of `level` when Awake ran
    int level = 0;
    static void DeclareFields(Engine::FieldList<HookCounter>& f) { f.Add("level", &HookCounter::level); }

protected:
    // Copies level at this moment, so a test can tell whether the fields were filled before the
    // hook or after it.
    void Awake() override { ++awakes; awakeSeen = level; }
    void OnEnable() override { ++enables; }
};

class AllKinds : public HookCounter {
public:
    bool flag = false;
    // The integer widths matter: 128 is one too many for this field, and -1 is refused by small.
    int8_t tiny = 0;
    uint16_t small = 0;
    int64_t big = 0;
    uint64_t huge = 0;
    float ratio = 0;
    double precise = 0;
    std::string text;
    Mood mood = Mood::Calm;
    Engine::Vector2 v2;
    Engine::Vector3 v3;
    Engine::Vector4 v4;
    Engine::Quaternion q;
    Engine::Color colour;
    Engine::Rect rect;
    std::vector<int> numbers;
    // A vector<bool> packs its elements and hands out proxies instead of bool references, so it
    // cannot be read quite like the other lists.
    std::vector<bool> bits;
    std::vector<std::vector<std::string>> grid;
    Item item;
    std::vector<Item> items;
    // The handles cover an object, the built-in Transform and a registered component, since each
    // is written and looked up differently.
    Engine::Handle<Engine::SceneObject> other;
    Engine::Handle<Engine::Transform> otherTransform;
    Engine::Handle<HookCounter> counter;
    std::vector<Engine::Handle<Engine::SceneObject>> others;
    Engine::AssetRef<> icon;

    static void DeclareFields(Engine::FieldList<AllKinds>& f) {
        // Comes before the Add calls so that "level" leads the list, which the field test checks.
        f.Inherit<HookCounter>();
        // The texts are the keys used in the tests' JSON, so renaming one breaks those files.
        f.Add("flag", &AllKinds::flag).Add("tiny", &AllKinds::tiny).Add("small", &AllKinds::small)
            .Add("big", &AllKinds::big).Add("huge", &AllKinds::huge).Add("ratio", &AllKinds::ratio)
            .Add("precise", &AllKinds::precise).Add("text", &AllKinds::text).Add("mood", &AllKinds::mood)
            .Add("v2", &AllKinds::v2).Add("v3", &AllKinds::v3).Add("v4", &AllKinds::v4).Add("q", &AllKinds::q)
            .Add("colour", &AllKinds::colour).Add("rect", &AllKinds::rect).Add("numbers", &AllKinds::numbers)
            .Add("bits", &AllKinds::bits).Add("grid", &AllKinds::grid).Add("item", &AllKinds::item)
            .Add("items", &AllKinds::items).Add("other", &AllKinds::other)
            .Add("otherTransform", &AllKinds::otherTransform).Add("counter", &AllKinds::counter)
            .Add("others", &AllKinds::others).Add("icon", &AllKinds::icon);
    }

protected:
    // Lets a live clone turn its handles toward its own tree. It goes through the declared fields,
    // so a handle left out of DeclareFields would not be repointed.
    void RemapReferences(const Engine::CloneMap& map) override { Engine::RemapDeclaredReferences(*this, map); }
};

// Declares nothing itself: has the fields of HookCounter.
class PlainCounter : public HookCounter {};

} // namespace SerTest
