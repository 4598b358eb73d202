// Records: settings and data read from JSON files into plain classes that
// declare their fields (Fields.h).
//
//     struct AppSettings {
//         std::string firstScene = "Main";
//         int logLevel = 3;
//         static void DeclareFields(Engine::FieldList<AppSettings>& f) {
//             f.Add("firstScene", &AppSettings::firstScene).Add("logLevel", &AppSettings::logLevel);
//         }
//     };
//     AppSettings s;
//     Engine::SerializeError error;
//     if (!Engine::LoadRecordFile("Resources/Config/AppSettings.json", s, &error)) { ... }
//
// A record file is one JSON object of the class's fields; fields it leaves
// out keep the class's defaults, unknown names and bad values fail the read
// (the error names the file and the field). A failed read leaves `out` as it
// was. References to objects have no place in a record (only null).
// Packaged resources load records through the asset loader as well
// (platform/assets/SceneFileKinds.h: RecordAsset).
#pragma once

#include "platform/engine/serialize/Fields.h"
#include "platform/engine/serialize/ObjectTree.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace Engine {

// The untyped forms, on a class's field list and an object of it.
bool ReadRecordJson(const nlohmann::json& in, const std::string& fileName, const ClassFields& fields, void* self,
                    SerializeError* error);
bool ParseRecordJson(std::string_view text, const std::string& fileName, nlohmann::json& out, SerializeError* error);
bool ReadRecordText(std::string_view text, const std::string& fileName, const ClassFields& fields, void* self,
                    SerializeError* error);
// Reads "<packaged folder>/<packagePath>" (Application::streamingAssetsPath),
// confined and bounded.
bool ReadPackagedText(const std::string& packagePath, std::string& out, SerializeError* error);
std::string WriteRecordText(const ClassFields& fields, const void* self);

template <class T>
bool ReadRecord(std::string_view text, const std::string& fileName, T& out, SerializeError* error = nullptr) {
    T fresh{};
    if (!ReadRecordText(text, fileName, FieldsOf<T>(), &fresh, error)) return false;
    out = std::move(fresh);
    return true;
}

template <class T>
bool LoadRecordFile(const std::string& packagePath, T& out, SerializeError* error = nullptr) {
    std::string text;
    return ReadPackagedText(packagePath, text, error) && ReadRecord(text, packagePath, out, error);
}

template <class T>
std::string WriteRecord(const T& record) {
    return WriteRecordText(FieldsOf<T>(), &record);
}

} // namespace Engine
