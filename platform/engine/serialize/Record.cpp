/*
 * Moves plain data classes to and from JSON through their ClassFields list and an untyped pointer
 * to the object. Text becomes a JSON value in ParseRecordJson, and ReadRecordJson then lets the
 * field list fill the object through a reader that remembers failure. Each failing read ends in
 * Report and a false return. Packaged files are fetched as text first, in a separate step.
 */
#include "platform/engine/serialize/Record.h"

#include "platform/engine/Application.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/PathSafety.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Engine {

namespace serialize_detail {
// ObjectTree.cpp
bool ParseJsonText(std::string_view text, const std::string& fileName, nlohmann::json& out, SerializeError* error);
bool ReadTextFile(const std::filesystem::path& file, size_t maxBytes, std::string& out, std::string* why);
void Report(const SerializeError& e, SerializeError* out);
std::unique_ptr<FieldReader> MakeRecordReader(const std::string& fileName);
const SerializeError& RecordReaderError(const FieldReader& r);
} // namespace serialize_detail

using namespace serialize_detail;

namespace {
// Writes null for a reference whatever object it holds.
class NoReferences final : public FieldWriter {
public:
    void WriteReference(const Object*, nlohmann::json& out) override { out = nullptr; }
};
} // namespace

bool ParseRecordJson(std::string_view text, const std::string& fileName, nlohmann::json& out, SerializeError* error) {
    SerializeError e;
    if (!ParseJsonText(text, fileName, out, &e)) {
        Report(e, error);
        return false;
    }
    return true;
}

// Fills `self` directly, with no copy to fall back on. ReadRecord therefore passes a fresh object
// and moves it out only on success.
bool ReadRecordJson(const nlohmann::json& in, const std::string& fileName, const ClassFields& fields, void* self,
                    SerializeError* error) {
    std::unique_ptr<FieldReader> reader = MakeRecordReader(fileName);
    fields.Read(in, self, *reader);
    if (reader->failed()) {
        Report(RecordReaderError(*reader), error);
        return false;
    }
    return true;
}

bool ReadRecordText(std::string_view text, const std::string& fileName, const ClassFields& fields, void* self,
                    SerializeError* error) {
    nlohmann::json j;
    // A parse failure stops here, so `self` has not been touched.
    return ParseRecordJson(text, fileName, j, error) && ReadRecordJson(j, fileName, fields, self, error);
}

bool ReadPackagedText(const std::string& packagePath, std::string& out, SerializeError* error) {
    // Must come before the join, because operator/ drops the left side when the right one is
    // absolute.
    if (std::optional<std::string> why = PathRefusal(packagePath, PathRule::Strict)) {
        Report(SerializeError{packagePath, {}, {}, {}, fmt::format("refused path: {}", *why)}, error);
        return false;
    }
    std::filesystem::path file = std::filesystem::path(Application::streamingAssetsPath()) / packagePath;
    std::string why;
    if (!ReadTextFile(file, ObjectTreeLimits::kMaxFileBytes, out, &why)) {
        Report(SerializeError{packagePath, {}, {}, {}, why}, error);
        return false;
    }
    return true;
}

std::string WriteRecordText(const ClassFields& fields, const void* self) {
    nlohmann::json out;
    NoReferences writer;
    fields.Write(self, out, writer);
    return out.dump(2);
}

} // namespace Engine
