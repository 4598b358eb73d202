// Damaged table files: whatever the bytes, reading a table either succeeds or
// ends with TableFormatError; nothing else escapes, and (under the sanitizer
// build) nothing reads out of bounds.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/tables/DataStreamReader.h"
#include "platform/engine/LogSink.h"

namespace Ostrel {
namespace {

const std::string kGood =
    "\xEF\xBB\xBFid\tname\tvalue\tflag\r\n"
    "int\tstring\tfloat\tbool\r\n"
    "Id\tName\tValue\tFlag\r\n"
    "1\tapple\t1.5\t1\r\n"
    "2\t\xE4\xB8\xAD\xE6\x96\x87\t-2e3\ttrue\n"
    "3\tpear, ripe\t\t0\n";

// Reads every row as a row class would; the number of rows read.
int ReadAll(const std::vector<std::uint8_t>& bytes) {
    DataStreamReader reader(bytes);
    const auto index = reader.GetFieldIndex({{"Id", 0}, {"Name", 1}, {"Value", 2}, {"Flag", 3}});
    reader.CheckFieldMatch({{"Id", 0}, {"Name", 1}, {"Value", 2}, {"Flag", 3}}, "TDDamaged");
    int rows = 0;
    for (int n = reader.GetRowCount(); n > 0; --n, ++rows) {
        for (int c; (c = reader.MoreFieldOnRow()) != -1;) {
            switch (index[static_cast<std::size_t>(c)]) {
                case 0: (void)reader.ReadInt(); break;
                case 1: (void)reader.ReadString(); break;
                case 2: (void)reader.ReadVector3(); break;
                case 3: (void)reader.ReadBool(); break;
                default: reader.SkipField(); break;
            }
        }
    }
    return rows;
}

TEST(DamagedTableTest, MutatedFilesReadOrFailCleanly) {
    std::mt19937 random(20261226); // fixed seed: the same cases every run
    const std::uint8_t interesting[] = {'\t', '\n', '\r', 0, 0xFF, 0xC3, 0xE4, 0x80, '-', '.', '9'};
    int failed = 0;
    Engine::LogSink::SetTerminalEnabled(false); // the field checks warn about damaged names
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes(kGood.begin(), kGood.end());
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
                case 0: bytes[at] = interesting[random() % sizeof(interesting)]; break;
                case 1: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
                case 2: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), interesting[random() % sizeof(interesting)]); break;
                case 3: bytes.resize(at); break;
            }
        }
        try {
            EXPECT_LE(ReadAll(bytes), 16);
        } catch (const TableFormatError&) {
            ++failed;
        }
    }
    Engine::LogSink::SetTerminalEnabled(true);
    // Damage does reach the error path, and not every case fails.
    EXPECT_GT(failed, 0);
    EXPECT_LT(failed, 3000);
}

} // namespace
} // namespace Ostrel
