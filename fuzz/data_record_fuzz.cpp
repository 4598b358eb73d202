// The key-value record's stored text on arbitrary input. Loading is
// tolerant; what it keeps must store back into a form that loads to the
// same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/foundation/data/DataRecord.h"
#include "platform/engine/LogSink.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::LogSink::SetTerminalEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Ostrel::DataRecord_Default record;
    record.SetSerizlizeData(text);
    const std::string stored = record.GetSerializeData();

    Ostrel::DataRecord_Default again;
    again.SetSerizlizeData(stored);
    if (again.GetSerializeData() != stored || again.cellCount() != record.cellCount()) std::abort();
    // Typed reads of whatever is there never fail.
    (void)record.GetInt("level", 0);
    (void)record.GetFloat("volume", 1.0f);
    (void)record.GetBool("music", true);
    return 0;
}
