// Reading and instantiating object-tree files: a template of a few hundred
// objects, parsed once and instantiated many times, as list items and pooled
// effects are.
#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/engine/serialize/ObjectTree.h"

#include <benchmark/benchmark.h>

#include <string>

namespace BenchTree {

// A component whose fields cover four kinds of value: a number, a colour, a list of points and a
// handle to another object. Parsing and instantiating therefore have each of these to deal with on
// every child.
class Tile : public Engine::Component {
public:
    int value = 0;
    Engine::Color tint;
    std::vector<Engine::Vector2> corners;
    Engine::Handle<Engine::SceneObject> neighbour;
    // These names are the keys MakeFile writes under "fields", so a field renamed here must be
    // renamed there too.
    static void DeclareFields(Engine::FieldList<Tile>& f) {
        f.Add("value", &Tile::value).Add("tint", &Tile::tint).Add("corners", &Tile::corners).Add("neighbour", &Tile::neighbour);
    }
};

} // namespace BenchTree

// The quoted name is what MakeFile writes as "class"; the two strings must stay the same.
ENGINE_REGISTER_CLASS_AS(BenchTree::Tile, Engine::Component, "BenchTree.Tile")
ENGINE_REGISTER_FIELDS(BenchTree::Tile)

namespace {

// A root with `n` children, each with a Tile pointing at the previous child.
std::string MakeFile(int n) {
    std::string kids;
    for (int i = 0; i < n; ++i) {
        if (i) kids += ",";
        // Child i = 2 is "t2" at position 2, 0, 0 with value 2 and neighbour "Board/t1". Child 0
        // has no previous child, so its neighbour key is left out.
        kids += "{\"name\": \"t" + std::to_string(i) + "\", \"transform\": {\"position\": [" + std::to_string(i) +
                ", 0, 0]}, \"components\": [{\"class\": \"BenchTree.Tile\", \"fields\": {\"value\": " + std::to_string(i) +
                ", \"tint\": \"#336699\", \"corners\": [[0, 0], [1, 0], [1, 1], [0, 1]]" +
                (i ? ", \"neighbour\": {\"object\": \"Board/t" + std::to_string(i - 1) + "\"}" : std::string()) + "}}]}";
    }
    return "{\"objects\": [{\"name\": \"Board\", \"children\": [" + kids + "]}]}";
}

// The text is built before the loop, so only parsing is timed.
void BM_ParseTemplate(benchmark::State& state) {
    std::string text = MakeFile(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Engine::ObjectTree::Parse(text, "bench.json", nullptr));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseTemplate)->Arg(50)->Arg(500);

void BM_InstantiateTemplate(benchmark::State& state) {
    Engine::World::Reset();
    // Parsed once, outside the loop: the timed part is Instantiate alone.
    auto tree = Engine::ObjectTree::Parse(MakeFile(static_cast<int>(state.range(0))), "bench.json", nullptr);
    for (auto _ : state) {
        Engine::SceneObject* go = tree->Instantiate();
        // Each copy is destroyed before the next is made, with the clock stopped, so copies do not
        // pile up and their removal is not counted.
        state.PauseTiming();
        Engine::Object::DestroyImmediate(go);
        state.ResumeTiming();
    }
    // Items are the children; the root "Board" is not counted.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::World::Reset();
}
BENCHMARK(BM_InstantiateTemplate)->Arg(50)->Arg(500);

} // namespace

BENCHMARK_MAIN();
