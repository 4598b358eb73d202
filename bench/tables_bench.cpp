// Table reading: a generated table of 10,000 rows and 12 columns (two of each
// cell kind: int, float, string, bool, 2D and 3D vector) read into row
// structs by the table readers, against a std::getline + std::stringstream
// reader that produces the same cells. Bytes per second is the table text.
//
// Before timing, each reader's rows are compared with the generator's own
// values; a reader that disagrees reports an error instead of a figure.
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/Interleaved.h"
#include "framework/foundation/util/Helper.h"
#include "framework/tables/DataStreamReader.h"
#include "framework/tables/TxtReader.h"

namespace {

constexpr int kRows = 10000;

// One member for each column, in the order of kNames. The generator fills it directly and each
// reader fills it from text, so the two can be compared.
struct Row {
    std::int32_t id = 0, count = 0;
    float weight = 0, scale = 0;
    std::string name, note;
    bool open = false, rare = false;
    Engine::Vector2 pos, size;
    Engine::Vector3 color, offset;

    // Compares floats exactly, which works because the generated values are whole quarters that a
    // float holds without rounding. A new member must be added here too, or a reader that gets it
    // wrong would pass the check.
    bool operator==(const Row& o) const {
        return id == o.id && count == o.count && weight == o.weight && scale == o.scale && name == o.name &&
               note == o.note && open == o.open && rare == o.rare && pos.x == o.pos.x && pos.y == o.pos.y &&
               size.x == o.size.x && size.y == o.size.y && color.x == o.color.x && color.y == o.color.y &&
               color.z == o.color.z && offset.x == o.offset.x && offset.y == o.offset.y && offset.z == o.offset.z;
    }
};

// A name's position here is its column in the text and also its case number in the readers'
// switches, so the order must change in all of these together.
const char* const kNames[12] = {"id", "count", "weight", "scale", "name", "note",
                                "open", "rare", "pos", "size", "color", "offset"};
// Vector columns are declared as strings because their cells hold comma-separated numbers, such as
// "0.25,0.5,1".
const char* const kTypes[12] = {"int", "int", "float", "float", "string", "string",
                                "bool", "bool", "string", "string", "string", "string"};

// Floats with few binary digits, so every correct parser gives the same value.
std::string Quarter(int v) {
    // v counts quarters: 10 gives "2" + ".5", and 8 gives plain "2". It must not be negative,
    // since v % 4 is used as an index into frac.
    std::string s = std::to_string(v / 4);
    static const char* const frac[4] = {"", ".25", ".5", ".75"};
    return s + frac[v % 4];
}

// The same table twice: as the text the readers get and as the rows they must produce.
struct Generated {
    std::string text;
    std::vector<Row> rows;
};

// Built on the first call and then shared by the benchmarks. RunTableBench calls it before its
// timed loop, so generating the table is not part of a figure.
const Generated& Table() {
    static const Generated g = [] {
        Generated out;
        std::string& t = out.text;
        // Writes the three header lines: captions, types, then names. They end in a bare newline
        // while data rows end in "\r\n", so a reader has to cope with both.
        for (int pass = 0; pass < 3; ++pass) {
            for (int c = 0; c < 12; ++c) {
                if (c) t += '\t';
                t += pass == 0 ? std::string("Column ") + std::to_string(c) : (pass == 1 ? kTypes[c] : kNames[c]);
            }
            t += '\n';
        }
        // Each value is set in r and written to the text from the same formula, so a change to one
        // needs the same change to the other. Row 100 has id 100100, count 3700 - 2500 = 1200,
        // weight 1300 / 4 = 325 and scale 36 / 4 = 9.
        for (int i = 0; i < kRows; ++i) {
            Row r;
            r.id = 100000 + i;
            // Ranges from -2500 to 2499, so negative integers are read as well.
            r.count = (i * 37) % 5000 - 2500;
            r.weight = static_cast<float>((i * 13) % 4000) / 4.0f;
            r.scale = static_cast<float>(i % 64) / 4.0f;
            r.name = "item_" + std::to_string(i);
            // Every third note is empty, which leaves two tabs side by side; a reader that merged
            // them would shift the columns after it.
            r.note = (i % 3 == 0) ? std::string() : "a longer descriptive text for row " + std::to_string(i);
            r.open = i % 2 == 0;
            r.rare = i % 11 == 0;
            r.pos = {static_cast<float>(i % 100) / 4.0f, static_cast<float>(i % 40) / 4.0f};
            r.size = {static_cast<float>(i % 8) / 4.0f, 2.5f};
            r.color = {static_cast<float>(i % 4) / 4.0f, 0.5f, 1.0f};
            r.offset = {-1.25f, static_cast<float>(i % 16) / 4.0f, static_cast<float>(i % 3)};
            // The two bool columns are spelled differently, "true"/"false" for open and "1"/"0"
            // for rare, so both forms are checked. The constants 2.5, 0.5, 1 and -1.25 are
            // repeated here as text and must match those set in r.
            t += std::to_string(r.id) + '\t' + std::to_string(r.count) + '\t' + Quarter((i * 13) % 4000) + '\t' +
                 Quarter(i % 64) + '\t' + r.name + '\t' + r.note + '\t' + (r.open ? "true" : "false") + '\t' +
                 (r.rare ? "1" : "0") + '\t' + Quarter(i % 100) + "," + Quarter(i % 40) + '\t' + Quarter(i % 8) +
                 ",2.5\t" + Quarter(i % 4) + ",0.5,1\t-1.25," + Quarter(i % 16) + "," + std::to_string(i % 3) + "\r\n";
            // Moved only after the text is written, because the text takes the name and note from
            // r.
            out.rows.push_back(std::move(r));
        }
        return out;
    }();
    return g;
}

// Maps each column name to its position in kNames, the number the readers switch on.
Ostrel::FieldSourceMap FieldMap() {
    Ostrel::FieldSourceMap m;
    for (int c = 0; c < 12; ++c) m[kNames[c]] = c;
    return m;
}

// ---- the framework's typed reader -------------------------------------------------

std::vector<Row> ReadWithDataStreamReader(const std::string& text, const Ostrel::FieldSourceMap& fields) {
    Ostrel::DataStreamReader reader(text);
    // Gives the case number for each column of the text, so names are looked up once and not for
    // every row.
    const std::vector<int> index = reader.GetFieldIndex(fields);
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(kRows));
    for (int n = reader.GetRowCount(); n > 0; --n) {
        Row& r = rows.emplace_back();
        // MoreFieldOnRow gives the next column of the current row, and -1 ends the row.
        for (int c; (c = reader.MoreFieldOnRow()) != -1;) {
            switch (index[static_cast<std::size_t>(c)]) {
                case 0: r.id = reader.ReadInt(); break;
                case 1: r.count = reader.ReadInt(); break;
                case 2: r.weight = reader.ReadFloat(); break;
                case 3: r.scale = reader.ReadFloat(); break;
                case 4: r.name = reader.ReadString(); break;
                case 5: r.note = reader.ReadString(); break;
                case 6: r.open = reader.ReadBool(); break;
                case 7: r.rare = reader.ReadBool(); break;
                case 8: r.pos = reader.ReadVector2(); break;
                case 9: r.size = reader.ReadVector2(); break;
                case 10: r.color = reader.ReadVector3(); break;
                case 11: r.offset = reader.ReadVector3(); break;
                default: reader.SkipField(); break;
            }
        }
    }
    return rows;
}

// ---- the framework's cell splitter, cells converted by the helpers ----------------

std::vector<Row> ReadWithTxtReader(const std::string& text) {
    using H = Ostrel::Helper;
    Ostrel::TxtReader reader;
    reader.ParseData(text, 0, 2);
    int col[12];
    // Columns are found by name once, before the rows are read.
    for (int c = 0; c < 12; ++c) col[c] = reader.GetColIndex(kNames[c]);
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(kRows));
    // Starts at 3 because the row numbers include the three header lines.
    for (int row = 3; row < reader.GetRows(); ++row) {
        Row& r = rows.emplace_back();
        r.id = H::String2Int(reader.GetField(row, col[0]));
        r.count = H::String2Int(reader.GetField(row, col[1]));
        r.weight = H::String2Float(reader.GetField(row, col[2]));
        r.scale = H::String2Float(reader.GetField(row, col[3]));
        r.name = std::string(reader.GetField(row, col[4]));
        r.note = std::string(reader.GetField(row, col[5]));
        r.open = H::String2Bool(reader.GetField(row, col[6]));
        r.rare = H::String2Bool(reader.GetField(row, col[7]));
        r.pos = H::String2Vector2(reader.GetField(row, col[8]));
        r.size = H::String2Vector2(reader.GetField(row, col[9]));
        r.color = H::String2Vector3(reader.GetField(row, col[10]));
        r.offset = H::String2Vector3(reader.GetField(row, col[11]));
    }
    return rows;
}

// ---- what a C++ developer would write without the readers -------------------------

std::vector<float> SplitFloats(const std::string& cell) {
    // "0.25,0.5,1" gives three floats. An empty cell gives an empty list, and a part that does not
    // start with a number makes std::stof throw.
    std::vector<float> out;
    std::stringstream ss(cell);
    std::string part;
    while (std::getline(ss, part, ',')) out.push_back(std::stof(part));
    return out;
}

// Accepts three spellings of true; other text is read as an integer, where 1 or more is true.
// "false" is no number, so std::stoi throws and the catch returns false.
bool ToBool(const std::string& cell) {
    if (cell == "true" || cell == "True" || cell == "TRUE") return true;
    try {
        return std::stoi(cell) >= 1;
    } catch (...) {
        return false;
    }
}

// Takes a line at a time and splits it on tabs. The third header line fills index with a case
// number for each column, and the data lines then use it to place their cells.
std::vector<Row> ReadWithStringstream(const std::string& text) {
    std::istringstream in(text);
    std::string line, cell;
    std::vector<int> index;
    const Ostrel::FieldSourceMap fields = FieldMap();
    for (int header = 0; header < 3 && std::getline(in, line); ++header) {
        if (header != 2) continue;
        // std::getline removes only the "\n", so a "\r" before it would otherwise stay in the last
        // cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::stringstream ls(line);
        while (std::getline(ls, cell, '\t')) {
            const auto it = fields.find(cell);
            // A column the map does not know gets -1, which falls to the default case and is
            // ignored.
            index.push_back(it == fields.end() ? -1 : it->second);
        }
    }
    std::vector<Row> rows;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        Row& r = rows.emplace_back();
        std::stringstream ls(line);
        // Cells beyond the columns named in the header are dropped, which keeps index[c] in range.
        for (std::size_t c = 0; std::getline(ls, cell, '\t') && c < index.size(); ++c) {
            std::vector<float> v;
            switch (index[c]) {
                case 0: r.id = std::stoi(cell); break;
                case 1: r.count = std::stoi(cell); break;
                case 2: r.weight = std::stof(cell); break;
                case 3: r.scale = std::stof(cell); break;
                case 4: r.name = cell; break;
                case 5: r.note = cell; break;
                case 6: r.open = ToBool(cell); break;
                case 7: r.rare = ToBool(cell); break;
                // at() throws if the cell has too few numbers, where [] would read past the end of
                // the list.
                case 8: v = SplitFloats(cell); r.pos = {v.at(0), v.at(1)}; break;
                case 9: v = SplitFloats(cell); r.size = {v.at(0), v.at(1)}; break;
                case 10: v = SplitFloats(cell); r.color = {v.at(0), v.at(1), v.at(2)}; break;
                case 11: v = SplitFloats(cell); r.offset = {v.at(0), v.at(1), v.at(2)}; break;
                default: break;
            }
        }
    }
    return rows;
}

// Runs read once untimed as a check, then times it. read takes no arguments and returns the rows
// by value.
template <typename F>
void RunTableBench(benchmark::State& state, F read) {
    const Generated& g = Table();
    // The vectors are equal only if they have the same number of rows in the same order, so a lost
    // or extra row fails as well as a wrong cell.
    if (read() != g.rows) {
        state.SkipWithError("reader produced other cells than were written");
        return;
    }
    // The returned rows are freed within the loop, so the time includes building and releasing
    // them.
    for (auto _ : state) benchmark::DoNotOptimize(read());
    // Counts the whole text, header lines included, while the items below are data rows only.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(g.text.size()));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Table_DataStreamReader(benchmark::State& state) {
    // Built once before the timed reads; the lambda holds it by reference, and it outlives the
    // RunTableBench call.
    const Ostrel::FieldSourceMap fields = FieldMap();
    RunTableBench(state, [&] { return ReadWithDataStreamReader(Table().text, fields); });
}
void BM_Table_TxtReader(benchmark::State& state) {
    RunTableBench(state, [] { return ReadWithTxtReader(Table().text); });
}
// Needs no map from here, since ReadWithStringstream makes its own on each call.
void BM_Table_GetlineStringstream(benchmark::State& state) {
    RunTableBench(state, [] { return ReadWithStringstream(Table().text); });
}

// The three readers are registered with the same unit and the same Interleaved settings, so their
// rows can be compared directly.
BENCHMARK(BM_Table_DataStreamReader)->Unit(benchmark::kMillisecond)->Apply(Corbell::Bench::Interleaved);
BENCHMARK(BM_Table_TxtReader)->Unit(benchmark::kMillisecond)->Apply(Corbell::Bench::Interleaved);
BENCHMARK(BM_Table_GetlineStringstream)->Unit(benchmark::kMillisecond)->Apply(Corbell::Bench::Interleaved);

} // namespace

CORBELL_INTERLEAVED_BENCHMARK_MAIN();
