/*
 * Keeps settings as text cells in a vector, with a hash index from key to position, and turns them
 * to and from one delimited string in the preference store. Getters go through Find and convert
 * the text on each read. Setters go through Writable, which checks the text and finds or appends
 * the cell, then raise the dirty flag that Save tests. Indexed positions stay right because cells
 * are appended or cleared as a whole, not removed singly. The installed record lives in a
 * process-wide slot that an engine world reset empties.
 */
#include "framework/foundation/data/DataRecord.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/util/Helper.h"
#include "framework/foundation/core/Log.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

namespace {

struct Installed {
    std::unique_ptr<IDataRecord> s_Record;
    std::vector<std::unique_ptr<IDataRecord>> retired; // replaced records stay reachable
    bool resetHooked = false;
};

// Allocated once and not freed, so the slot still exists for code that runs during static
// destruction.
Installed& Slot() {
    static Installed* slot = new Installed();
    return *slot;
}

// The move leaves s_Record null, which makes the next S() create and load a fresh record.
// References handed out earlier keep pointing at a living object. Nothing is saved here.
void Retire(Installed& slot) {
    if (slot.s_Record) slot.retired.push_back(std::move(slot.s_Record));
}

// The flag lets S() and SetInstance both call this while one listener is registered. The listener
// captures nothing and asks Slot() again when it runs.
void HookReset(Installed& slot) {
    if (slot.resetHooked) return;
    slot.resetHooked = true;
    Engine::World::AddResetListener([] { Retire(Slot()); });
}

} // namespace

IDataRecord& DataRecord::S() {
    Installed& slot = Slot();
    HookReset(slot);
    if (!slot.s_Record) {
        slot.s_Record = std::make_unique<DataRecord_Default>();
        slot.s_Record->Init();
    }
    return *slot.s_Record;
}

void DataRecord::SetInstance(std::unique_ptr<IDataRecord> record) {
    if (!record) return;
    Installed& slot = Slot();
    HookReset(slot);
    // Assigning straight over s_Record would destroy the old record and leave references from S()
    // dangling.
    Retire(slot);
    slot.s_Record = std::move(record);
}

// ---- RecordCell --------------------------------------------------------------------

int DataRecord_Default::RecordCell::intValue() const { return m_Value.empty() ? 0 : Helper::String2Int(m_Value); }

float DataRecord_Default::RecordCell::floatValue() const {
    // The texts FloatText writes for the values that are not finite.
    if (m_Value == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (m_Value == "Infinity") return std::numeric_limits<float>::infinity();
    if (m_Value == "-Infinity") return -std::numeric_limits<float>::infinity();
    // A cell that Writable has just created holds empty text and counts as 0 without a parse.
    return m_Value.empty() ? 0.0f : Helper::String2Float(m_Value);
}

void DataRecord_Default::RecordCell::floatValue(float value) { m_Value = FloatText(value); }

// Cuts at the first colon: "a:b:c" gives key "a" and value "b:c", which is why a value may hold
// ':' and a key may not. Without a colon the cell stays unchanged.
bool DataRecord_Default::RecordCell::SetData(std::string_view data) {
    std::size_t colon = data.find(':');
    if (colon == std::string_view::npos) return false;
    m_Key = std::string(data.substr(0, colon));
    m_Value = std::string(data.substr(colon + 1));
    return true;
}

// The bar leads each cell rather than separating cells, so a written record begins with an empty
// piece that loading skips.
void DataRecord_Default::RecordCell::WriteData(std::string& builder) const {
    builder.push_back('|');
    builder.append(m_Key);
    builder.push_back(':');
    builder.append(m_Value);
}

// ---- DataRecord_Default ----------------------------------------------------------------

std::string DataRecord_Default::FloatText(float value) {
    // Handled before the formatting because printf would write "NAN" and "INF", which floatValue
    // does not compare with.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    // Seven digits at most: 1234567 gives "1234567", but 12345678 gives "1.234568E+07" and reads
    // back as a slightly different number.
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
    return buf;
}

bool DataRecord_Default::IsStorableKey(std::string_view key) {
    return key.find(':') == std::string_view::npos && key.find('|') == std::string_view::npos;
}

bool DataRecord_Default::IsStorableValue(std::string_view value) { return value.find('|') == std::string_view::npos; }

void DataRecord_Default::Clear() {
    m_Cells.clear();
    m_Index.clear();
}

void DataRecord_Default::LoadFromFile() {
    Clear();
    std::string data = Engine::Prefs::GetString(kPrefsKey, "");
    if (!data.empty()) SetSerizlizeData(data);
}

// Merges into the cells already present, so a full reload needs Clear first, as in LoadFromFile.
// The dirty flag is not touched.
void DataRecord_Default::SetSerizlizeData(std::string_view data) {
    std::size_t start = 0;
    while (start <= data.size()) {
        std::size_t bar = data.find('|', start);
        // Without a further bar the count is npos and the piece runs to the end. "|a:1|b:2" has
        // bars at 0 and 4 and yields "", "a:1" and "b:2".
        std::string_view piece = data.substr(start, bar == std::string_view::npos ? bar : bar - start);
        if (!piece.empty()) {
            RecordCell cell;
            if (!cell.SetData(piece)) {
                Log::w("DataRecord skipped a broken cell:{0}", std::string(piece));
            } else if (auto it = m_Index.find(cell.key()); it != m_Index.end()) {
                m_Cells[it->second].stringValue(cell.stringValue());
            } else {
                // The index entry comes first: the size is then the position the new cell will
                // get, and the key is copied before the cell is moved away.
                m_Index.emplace(cell.key(), m_Cells.size());
                m_Cells.push_back(std::move(cell));
            }
        }
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
}

std::string DataRecord_Default::GetSerializeData() const {
    std::string builder;
    for (const RecordCell& cell : m_Cells) cell.WriteData(builder);
    return builder;
}

// Empties memory alone. The store keeps its old text until Save, which then writes an empty
// string.
void DataRecord_Default::Reset() {
    Clear();
    m_IsMapDirty = true;
}

void DataRecord_Default::Save() {
    if (!m_IsMapDirty) return;
    Engine::Prefs::SetString(kPrefsKey, GetSerializeData());
    Engine::Prefs::Save();
    // Cleared last, so an exception from the store leaves the record dirty for a later Save.
    m_IsMapDirty = false;
}

// The pointer leads into m_Cells and holds only until a cell is appended or the record is cleared.
const DataRecord_Default::RecordCell* DataRecord_Default::Find(std::string_view key) const {
    auto it = m_Index.find(std::string(key));
    return it == m_Index.end() ? nullptr : &m_Cells[it->second];
}

// Checks run before anything is created, so refused input leaves the cells as they were. The value
// is checked but not stored; the caller writes it through the pointer before any further append.
// The number and bool setters pass an empty value, since their texts cannot hold '|'.
DataRecord_Default::RecordCell* DataRecord_Default::Writable(std::string_view key, std::string_view value) {
    if (!IsStorableKey(key)) {
        Log::e("DataRecord refused a key holding ':' or '|':{0}", std::string(key));
        return nullptr;
    }
    if (!IsStorableValue(value)) {
        Log::e("DataRecord refused a value holding '|' for key:{0}", std::string(key));
        return nullptr;
    }
    auto it = m_Index.find(std::string(key));
    if (it != m_Index.end()) return &m_Cells[it->second];
    RecordCell cell;
    cell.key(std::string(key));
    m_Index.emplace(cell.key(), m_Cells.size());
    m_Cells.push_back(std::move(cell));
    return &m_Cells.back();
}

// The default covers a missing key alone: a cell holding "true" or empty text gives false even
// when defaultValue is true.
bool DataRecord_Default::GetBool(std::string_view key, bool defaultValue) {
    const RecordCell* cell = Find(key);
    return cell != nullptr ? cell->boolValue() : defaultValue;
}

std::string DataRecord_Default::GetString(std::string_view key, std::string_view defaultValue) {
    const RecordCell* cell = Find(key);
    return cell != nullptr ? cell->stringValue() : std::string(defaultValue);
}

float DataRecord_Default::GetFloat(std::string_view key, float defaultValue) {
    const RecordCell* cell = Find(key);
    return cell != nullptr ? cell->floatValue() : defaultValue;
}

int DataRecord_Default::GetInt(std::string_view key, int defaultValue) {
    const RecordCell* cell = Find(key);
    return cell != nullptr ? cell->intValue() : defaultValue;
}

bool DataRecord_Default::SetString(std::string_view key, std::string_view value) {
    RecordCell* cell = Writable(key, value);
    if (cell == nullptr) return false;
    cell->stringValue(std::string(value));
    m_IsMapDirty = true;
    return true;
}

bool DataRecord_Default::SetBool(std::string_view key, bool value) {
    RecordCell* cell = Writable(key, {});
    if (cell == nullptr) return false;
    cell->boolValue(value);
    m_IsMapDirty = true;
    return true;
}

bool DataRecord_Default::SetFloat(std::string_view key, float value) {
    RecordCell* cell = Writable(key, {});
    if (cell == nullptr) return false;
    cell->floatValue(value);
    m_IsMapDirty = true;
    return true;
}

bool DataRecord_Default::SetInt(std::string_view key, int value) {
    RecordCell* cell = Writable(key, {});
    if (cell == nullptr) return false;
    cell->intValue(value);
    m_IsMapDirty = true;
    return true;
}

// A missing key starts as empty text and reads as 0, so a first call with 5 stores "5". At the
// limit, 2147483647 plus 1 becomes -2147483648.
bool DataRecord_Default::AddInt(std::string_view key, int offset) {
    RecordCell* cell = Writable(key, {});
    if (cell == nullptr) return false;
    // Wraps like the 32-bit sum it stands for.
    cell->intValue(static_cast<int>(static_cast<unsigned>(offset) + static_cast<unsigned>(cell->intValue())));
    m_IsMapDirty = true;
    return true;
}

std::string DataRecord_Default::GetLocalFilePath() const {
    return FilePath::GetPersistentPath("Record/") + "dataRecord.bin";
}

} // namespace Ostrel
