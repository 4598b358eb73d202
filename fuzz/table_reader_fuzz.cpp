// libFuzzer target: any bytes as a table file. Reading must end in rows or a
// TableFormatError; nothing else may escape, nothing may read out of bounds.
#include <cstddef>
#include <cstdint>

#include "framework/foundation/core/Log.h"
#include "framework/tables/TDAdConfigTable.h"
#include "framework/tables/TableFormatError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Ostrel::Log::Level(Ostrel::LogLevel::None);
    try {
        // Every cell kind: text, int and bool columns, and a Reset that can refuse a row.
        auto contents = Ostrel::TDAdConfigTable::ParseContents(Ostrel::Bytes(data, data + size), "fuzz");
        for (const auto& row : contents->m_DataList) (void)row->adPlatform().size();
    } catch (const Ostrel::TableFormatError&) {
    }
    return 0;
}
