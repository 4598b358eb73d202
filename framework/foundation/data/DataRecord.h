// The process-wide key-value record.
//
//   IDataRecord& record = DataRecord::S();      // created and loaded on first use
//   record.SetInt("guide_3", 1);
//   record.AddInt("open_count", 1);
//   record.Save();                              // nothing is saved unless asked
//
// The default record keeps every value as text and stores the whole record
// as one string under the preference key "DataRecord":
// "|key1:value1|key2:value2", cells in the order their keys first appeared.
// A value's type is chosen by the getter: bool is "1"/"0" (only "1" reads
// true), int is decimal, float is the shortest general form of up to 7
// significant digits ("0.1", "1E+10"); the values that are not finite are
// stored as "NaN", "Infinity" and "-Infinity" and read back as such. Text
// that is no number reads as 0.
//
// The form has no escaping, so a key holding ":" or "|" or a value holding
// "|" is refused with an error, never stored. Loading is tolerant: empty
// pieces and pieces without ":" are skipped (the latter logged), and a key
// stored twice keeps its first position and its last value.
//
// Main thread only. SetInstance installs another record (its Init is the
// caller's business). An engine world reset forgets the installed record, so
// the next S() loads again from the (new) preference store.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/foundation/data/IDataRecord.h"

namespace Ostrel {

class DataRecord {
public:
    static IDataRecord& S();
    // Installs record when it is not null; the replaced record stays alive.
    static void SetInstance(std::unique_ptr<IDataRecord> record);
};

class DataRecord_Default : public IDataRecord {
public:
    // Preference key of the stored record.
    static constexpr const char* kPrefsKey = "DataRecord";

    class RecordCell {
    public:
        const std::string& key() const { return m_Key; }
        void key(std::string value) { m_Key = std::move(value); }
        const std::string& stringValue() const { return m_Value; }
        void stringValue(std::string value) { m_Value = std::move(value); }
        bool boolValue() const { return m_Value == "1"; }
        void boolValue(bool value) { m_Value = value ? "1" : "0"; }
        int intValue() const;
        void intValue(int value) { m_Value = std::to_string(value); }
        float floatValue() const;
        void floatValue(float value);

        // One stored piece "key:value" (the key ends at the first ":");
        // false for a piece without ":".
        bool SetData(std::string_view data);
        void WriteData(std::string& builder) const;

    private:
        std::string m_Key;
        std::string m_Value;
    };

    // The text form of a float as the record stores it.
    static std::string FloatText(float value);
    // Whether key and value can be stored without breaking the form.
    static bool IsStorableKey(std::string_view key);
    static bool IsStorableValue(std::string_view value);

    void Init() override { LoadFromFile(); }
    void LoadFromFile();
    void SetSerizlizeData(std::string_view data);
    std::string GetSerializeData() const;

    void Reset() override;
    void Save() override;
    bool GetBool(std::string_view key, bool defaultValue) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    int GetInt(std::string_view key, int defaultValue) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool SetBool(std::string_view key, bool value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetInt(std::string_view key, int value) override;
    bool AddInt(std::string_view key, int offset) override;

    void OnApplicationQuit() { Save(); }
    // FilePath::GetPersistentPath("Record/") + "dataRecord.bin"; the default
    // record itself keeps its data in the preference store.
    std::string GetLocalFilePath() const;

    bool isMapDirty() const { return m_IsMapDirty; }
    std::size_t cellCount() const { return m_Cells.size(); }

private:
    const RecordCell* Find(std::string_view key) const;
    // The cell of key, created at the end when missing; null (logged) when
    // the key or value cannot be stored.
    RecordCell* Writable(std::string_view key, std::string_view value);
    void Clear();

    // m_DataMap: cells in map order, with an index by key.
    std::vector<RecordCell> m_Cells;
    std::unordered_map<std::string, std::size_t> m_Index;
    bool m_IsMapDirty = false;
};

} // namespace Ostrel
