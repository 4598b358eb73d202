// The scene and template reader on arbitrary text: parse and check only
// (nothing is instantiated). Every engine and UI component class is linked
// in, so class names and fields in the input meet real field lists.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/LogSink.h"
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/engine/serialize/Record.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::LogSink::SetTerminalEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Engine::SerializeError error;
    (void)Engine::ObjectTree::Parse(text, "fuzz.prefab.json", &error);
    nlohmann::json record;
    (void)Engine::ParseRecordJson(text, "fuzz.json", record, &error);
    return 0;
}
