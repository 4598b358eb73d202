// A seeded random mix of creates, destroys, reparents, activations and
// frames, with the engine's invariants checked after every step: hierarchy
// links agree, activeInTree follows the parents, enable/disable hooks
// balance, destroy hooks run once, and stale handles stay empty.
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

using namespace Engine;

namespace {

// Hook totals of one component. The zero defaults matter because the map creates an entry on first
// access.
struct Counts {
    int awake = 0, enable = 0, disable = 0, start = 0, destroy = 0;
};

// Kept outside the components so that the totals can still be read after the components themselves
// are destroyed.
std::map<int, Counts> g_Counts; // by instance id

class Counter : public Component {
public:
    // Borrowed from the test, which sets it on the components it creates itself. A component added
    // by Update keeps null here and so neither destroys nor spawns.
    std::mt19937* rng = nullptr;

protected:
    void Awake() override { ++g_Counts[id()].awake; }
    void OnEnable() override { ++g_Counts[id()].enable; }
    void OnDisable() override { ++g_Counts[id()].disable; }
    void Start() override { ++g_Counts[id()].start; }
    void OnDestroy() override { ++g_Counts[id()].destroy; }
    void Update() override {
        // Some components act during the frame too.
        if (rng && (*rng)() % 50 == 0) Object::Destroy(sceneObject());
        // The transform is still used after the Destroy above, so this relies on Destroy taking
        // effect later. A child can thus be spawned under an object already due to go.
        if (rng && (*rng)() % 70 == 0) SceneObject::Create("spawn", transform())->AddComponent<Counter>();
    }
};

// Checks the objects still alive in the list. Objects spawned by Update are not in it; their hooks
// are covered by the balance at the end of the test. A failed ASSERT leaves just this function, so
// the caller has to check for it.
void CheckInvariants(const std::vector<Handle<SceneObject>>& all) {
    for (const auto& h : all) {
        SceneObject* go = h.Get();
        if (!go) continue;
        Transform* t = go->transform();
        ASSERT_EQ(t->sceneObject(), go);
        if (Transform* p = t->parent()) {
            // A handle made from a destroyed object tests false, which exposes a link to a dead
            // parent.
            ASSERT_TRUE(Handle<Transform>(p)) << "parent is destroyed";
            int n = 0;
            for (int i = 0; i < p->childCount(); ++i) n += p->GetChild(i) == t;
            ASSERT_EQ(n, 1) << "child listed once under its parent";
            ASSERT_EQ(go->scene(), p->sceneObject()->scene());
        } else {
            auto roots = go->scene().GetRootObjects();
            ASSERT_EQ(std::count(roots.begin(), roots.end(), go), 1) << "root listed once in its scene";
        }
        // One level up is enough, because the parent's own value already accounts for its
        // ancestors.
        bool parentActive = !t->parent() || t->parent()->sceneObject()->activeInTree();
        ASSERT_EQ(go->activeInTree(), go->activeOwn() && parentActive) << go->name();
        for (Counter* c : go->GetComponents<Counter>()) {
            const Counts& k = g_Counts[c->id()];
            ASSERT_LE(k.awake, 1);
            // A component still reachable from a live object must not have had its destroy hook
            // yet.
            ASSERT_EQ(k.destroy, 0);
            // Hooks alternate, so three enables and two disables mean enabled now, and equal
            // counts mean disabled.
            ASSERT_EQ(k.enable - k.disable, c->isActiveAndEnabled() ? 1 : 0);
            ASSERT_LE(k.start, 1);
            // An object that has never been active in the tree may still wait for Awake, so
            // exactly one is demanded just for active ones.
            if (go->activeInTree()) {
                ASSERT_EQ(k.awake, 1);
            }
        }
    }
}

TEST(WorldInvariants, RandomOperationsKeepTheWorldConsistent) {
    // Fixed seeds make a failing run repeatable, and the trace names the seed.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // The closing loop must see the components of this seed alone.
        g_Counts.clear();
        EngineTestScope engine;
        std::mt19937 rng(seed);
        std::vector<Handle<SceneObject>> all;
        std::vector<Handle<Counter>> counters;
        // Returns null for an empty list and also for a destroyed object, as dead handles are
        // never taken out of the list. Callers therefore test the result, and some steps do
        // nothing.
        auto pick = [&]() -> SceneObject* {
            if (all.empty()) return nullptr;
            return all[rng() % all.size()].Get();
        };
        for (int step = 0; step < 1500; ++step) {
            // Of nine equally likely draws, two create, one runs frames and each other operation
            // gets one.
            switch (rng() % 9) {
            case 0:
            case 1: {
                SceneObject* parent = rng() % 2 ? pick() : nullptr;
                auto* go = SceneObject::Create("o", parent ? parent->transform() : nullptr);
                auto* c = go->AddComponent<Counter>();
                c->rng = &rng;
                all.emplace_back(go);
                counters.emplace_back(c);
                break;
            }
            case 2:
                if (SceneObject* go = pick()) go->SetActive(!go->activeOwn());
                break;
            case 3:
                if (SceneObject* go = pick()) {
                    // The new parent may be the object itself or one of its descendants, which
                    // must be refused without damage. A null parent makes the object a root.
                    SceneObject* p = rng() % 3 ? pick() : nullptr;
                    LogSink::SetTerminalEnabled(false); // cycles are refused with a log line
                    go->transform()->SetParent(p ? p->transform() : nullptr, rng() % 2);
                    LogSink::SetTerminalEnabled(true);
                }
                break;
            case 4:
                if (SceneObject* go = pick()) rng() % 2 ? Object::Destroy(go) : Object::DestroyImmediate(go);
                break;
            case 5:
                if (!counters.empty()) {
                    // This toggles the component's own flag, independently of whether its object
                    // is active.
                    if (Counter* c = counters[rng() % counters.size()].Get()) c->enabled(!c->enabled());
                }
                break;
            case 6:
                if (SceneObject* go = pick()) {
                    if (SceneObject* clone = Object::Instantiate(go, rng() % 2 ? go->transform()->parent() : nullptr)) all.emplace_back(clone);
                }
                break;
            case 7:
                // An index of 0 to 3 may lie past the last sibling, so that case is exercised too.
                if (SceneObject* go = pick()) go->transform()->SetSiblingIndex(static_cast<int>(rng() % 4));
                break;
            default:
                engine.RunFrames(1 + rng() % 3);
                break;
            }
            // Checking after each step stops the test at the first operation that breaks a rule,
            // not at some later symptom.
            ASSERT_NO_FATAL_FAILURE(CheckInvariants(all));
        }
        engine.RunFrames(1);
        // After the reset every awoken component got exactly one destroy hook.
        World::Reset();
        // A component that was never awoken balances as well, with 0 on both sides. Teardown has
        // to send the missing disable to those still enabled.
        for (const auto& [id, k] : g_Counts) {
            EXPECT_EQ(k.destroy, k.awake) << "instance " << id;
            EXPECT_EQ(k.enable, k.disable) << "instance " << id;
        }
        EXPECT_EQ(World::LiveObjectCount(), 0u);
        for (const auto& h : all) EXPECT_FALSE(h);
    }
}

} // namespace
