// libFuzzer target: object-tree files (scenes, templates) and records.
// Any bytes must either read or fail with an error, and a failed build must
// leave no object behind.
#include "platform/engine/Engine.h"
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/engine/serialize/Record.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

struct FuzzRecord {
    std::string name;
    std::vector<int> values;
    Engine::Color colour;
    static void DeclareFields(Engine::FieldList<FuzzRecord>& f) {
        f.Add("name", &FuzzRecord::name).Add("values", &FuzzRecord::values).Add("colour", &FuzzRecord::colour);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Engine::LogSink::SetTerminalEnabled(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t before = Engine::World::LiveObjectCount();
    if (auto tree = Engine::ObjectTree::Parse(text, "fuzz.json", nullptr)) {
        for (Engine::SceneObject* go : tree->BuildRoots(Engine::Scene(), nullptr)) Engine::Object::DestroyImmediate(go);
    }
    if (Engine::World::LiveObjectCount() != before) std::abort();
    FuzzRecord record;
    Engine::ReadRecord(text, "fuzz.json", record);
    return 0;
}
