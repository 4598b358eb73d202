// Table parsing: splitting a large table text, and parsing it into table
// contents (rows read, filed by key) as the loader's worker does.
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "framework/foundation/core/Log.h"
#include "framework/tables/TDAdConfigTable.h"
#include "framework/tables/TDGuideTable.h"
#include "framework/tables/TxtReader.h"

namespace {

// A guide-step table of `rows` rows.
std::string GuideStepText(int rows) {
    // Three header lines come before the data: the field names are at index 2 and the first data
    // row is at index 3, the same numbers BM_SplitText passes to ParseData.
    std::string text = "a\tb\tc\td\te\tf\tg\nint\tint\tstring\tstring\tstring\tint\tbool\n"
                       "Id\tGuideID\tTrigger\tCommand\tCommonParam\tRequireStepId\tKeyFrame\n";
    for (int i = 0; i < rows; ++i) {
        // Ten rows share a guide. Row 25 gets id 1025, guide 2, "Highlight:Button25", required
        // step 1024 (the id of the row before) and key frame 0, since 25 % 3 is 1.
        text += std::to_string(1000 + i) + "\t" + std::to_string(i / 10) + "\tPanelOpen:ChatPanel\tHighlight:Button" +
                std::to_string(i) + "\tparam\t" + std::to_string(999 + i) + "\t" + (i % 3 == 0 ? "1" : "0") + "\r\n";
    }
    return text;
}

void BM_SplitText(benchmark::State& state) {
    const std::string text = GuideStepText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new reader for each iteration, so no split starts from the rows of the one before.
        Ostrel::TxtReader reader;
        reader.ParseData(text, 0, 2, 3);
        benchmark::DoNotOptimize(reader.GetRows());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_SplitText)->Arg(1000)->Arg(50000);

void BM_ParseGuideSteps(benchmark::State& state) {
    Ostrel::Log::Level(Ostrel::LogLevel::Warning); // no per-parse success line
    const std::string text = GuideStepText(static_cast<int>(state.range(0)));
    // Copied into bytes before the loop, so the conversion is not timed.
    const Ostrel::Bytes bytes(text.begin(), text.end());
    for (auto _ : state) {
        auto contents = Ostrel::TDGuideStepTable::ParseContents(bytes, "guide_step");
        benchmark::DoNotOptimize(contents->m_DataList.size());
    }
    // Counts data rows only, without the three header lines.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseGuideSteps)->Arg(1000)->Arg(50000);

} // namespace

BENCHMARK_MAIN();
