// The key-value record's interface: typed values by text key, saved when the
// caller asks. DataRecord::S() answers the installed record.
//
// Keys hold neither ":" nor "|", and text values hold no "|": the default
// record refuses such writes (logged, answering false) because its stored
// form has no escaping.
#pragma once

#include <string>
#include <string_view>

namespace Ostrel {

class IDataRecord {
public:
    virtual ~IDataRecord() = default;

    virtual void Init() = 0;
    virtual void Reset() = 0;
    virtual void Save() = 0;
    virtual bool GetBool(std::string_view key, bool defaultValue) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
    virtual int GetInt(std::string_view key, int defaultValue) = 0;
    // Each answers whether the value was stored.
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool SetBool(std::string_view key, bool value) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;
    virtual bool SetInt(std::string_view key, int value) = 0;
    virtual bool AddInt(std::string_view key, int offset) = 0;
};

} // namespace Ostrel
