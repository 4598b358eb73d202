// Reading and writing objects as files: JSON (optionally enciphered), the
// binary object format of package lists (MS-NRBF) and XML.
//
//   SerializeHelper::SerializeJson(path, &data, /*encry*/ true);
//   std::unique_ptr<GameData> d = SerializeHelper::DeserializeJson<GameData>(path, true);
//   auto table = SerializeHelper::DeserializeBinary(FileMgr::S().OpenReadStream(path));
//
// JSON: a type is mapped by nlohmann's ADL hooks on the ordered JSON type
// (member order kept as written):
//   void to_json(nlohmann::ordered_json& j, const GameData& d);
//   void from_json(const nlohmann::ordered_json& j, GameData& d);
// With encry the file holds the Base64 text of the AES cipher text of the
// JSON text (keys from DataCipherSetting); without, the JSON text itself.
// The text "null" reads as no object.
//
// XML: a type provides
//   void to_xml(pugi::xml_node& node, const T& value);
//   void from_xml(const pugi::xml_node& node, T& value);
// and the document's root element is named after the class.
//
// Every write goes through SafeFile::WriteAtomic: a failed write leaves the
// old file as it was and answers false (logged). SerializeJson with
// SafeFile::Mode::InBackground leaves the syncs to SafeFile's background
// thread (a save during play); reading a file waits for its pending replace. Readers never throw: bad
// content is logged ("DeserializeJson Failed!", ...) and gives null.
#pragma once

#include <cstdint>
#include <exception>
#include <istream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "framework/foundation/core/ClassName.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/data/SafeFile.h"
#include "platform/serial/Nrbf.h"

namespace Ostrel {

class SerializeHelper {
public:
    // Library text written into binary files (the assembly of the game's classes).
    static constexpr const char* kBinaryLibraryName =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    // Largest file or stream the readers accept.
    static constexpr std::size_t kMaxReadBytes = 64u * 1024 * 1024;

    // ---- JSON --------------------------------------------------------------------------

    template <typename T>
    static bool SerializeJson(const std::string& path, const T* obj, bool encry,
                              SafeFile::Mode mode = SafeFile::Mode::Now) {
        if (path.empty()) {
            Log::w("SerializeJson Without Valid Path.");
            return false;
        }
        if (obj == nullptr) {
            Log::w("SerializeJson obj is Null.");
            return false;
        }
        std::string json;
        try {
            nlohmann::ordered_json j = *obj;
            json = j.dump();
        } catch (const std::exception& ex) {
            Log::e(ex);
            return false;
        }
        return WriteJsonText(path, json, encry, mode);
    }

    template <typename T>
    static std::unique_ptr<T> DeserializeJson(const std::string& path, bool encry) {
        if (path.empty()) {
            Log::w("DeserializeJson Without Valid Path.");
            return nullptr;
        }
        std::optional<std::string> text = ReadFileText(path);
        if (!text) return nullptr; // no file
        return FromFileText<T>(*text, encry);
    }

    // Reads the whole stream (then closes it by dropping it).
    template <typename T>
    static std::unique_ptr<T> DeserializeJson(std::unique_ptr<std::istream> stream, bool encry) {
        if (!stream) {
            Log::w("DeserializeJson Failed!");
            return nullptr;
        }
        std::optional<std::string> text = ReadStream(*stream);
        stream.reset();
        if (!text) {
            Log::e("DeserializeJson stream unreadable or too large");
            Log::w("DeserializeJson Failed!");
            return nullptr;
        }
        return FromFileText<T>(*text, encry);
    }

    // The file by relative path through FileMgr (downloaded copy first).
    template <typename T>
    static std::unique_ptr<T> DeserializeJsonRelativePath(const std::string& path, bool encry) {
        if (path.empty()) {
            Log::w("DeserializeJson Without Valid Path.");
            return nullptr;
        }
        std::optional<std::string> text = ReadRelativeText(path);
        if (!text) {
            Log::e("Could not find file:{0}", path);
            Log::w("DeserializeJson Failed!");
            return nullptr;
        }
        return FromFileText<T>(*text, encry);
    }

    // Parses a file's content; null for empty text, "null", or (logged) bad
    // content. With `requireObject`, a top-level value that is not a JSON
    // object (an array, a number) is bad content too.
    template <typename T>
    static std::unique_ptr<T> FromFileText(std::string_view text, bool encry, bool requireObject = false) {
        if (text.empty()) return nullptr;
        try {
            nlohmann::ordered_json j = nlohmann::ordered_json::parse(FileTextToJson(text, encry));
            if (j.is_null()) return nullptr;
            if (requireObject && !j.is_object()) {
                Log::w("DeserializeJson Failed! The content is not an object.");
                return nullptr;
            }
            auto obj = std::make_unique<T>();
            j.get_to(*obj);
            return obj;
        } catch (const std::exception& ex) {
            Log::e(ex);
            Log::w("DeserializeJson Failed!");
            return nullptr;
        }
    }

    // The file content for a JSON text (enciphered when encry); throws on a
    // cipher failure.
    static std::string JsonToFileText(std::string_view json, bool encry);
    // The JSON text of a file's content (white space around an enciphered
    // text, such as a trailing line end, is ignored); throws on a cipher
    // failure.
    static std::string FileTextToJson(std::string_view text, bool encry);

    // ---- Binary (MS-NRBF) --------------------------------------------------------------------

    static bool SerializeBinary(const std::string& path, const Engine::Nrbf::ClassObject* obj,
                                std::string_view libraryName = kBinaryLibraryName);
    // One object from the stream (dropped afterwards); null, with the warning
    // "DeserializeBinary Failed!", for a null stream or bad content.
    static std::shared_ptr<const Engine::Nrbf::ClassObject> DeserializeBinary(std::unique_ptr<std::istream> stream);
    static std::shared_ptr<const Engine::Nrbf::ClassObject> DeserializeBinary(const std::string& path);

    // ---- XML -----------------------------------------------------------------------------------

    template <typename T>
    static bool SerializeXML(const std::string& path, const T* obj) {
        if (path.empty()) {
            Log::w("SerializeXML Without Valid Path.");
            return false;
        }
        if (obj == nullptr) {
            Log::w("SerializeXML obj is Null.");
            return false;
        }
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child(SimpleClassName<T>().c_str());
        try {
            to_xml(root, *obj);
        } catch (const std::exception& ex) {
            Log::e(ex);
            return false;
        }
        return WriteXmlDocument(path, doc);
    }

    template <typename T>
    static std::unique_ptr<T> DeserializeXML(const std::string& path) {
        if (path.empty()) {
            Log::w("DeserializeXML Without Valid Path.");
            return nullptr;
        }
        pugi::xml_document doc;
        if (!LoadXmlDocument(path, doc)) {
            Log::w("DeserializeXML Failed:{0}", path);
            return nullptr;
        }
        try {
            auto obj = std::make_unique<T>();
            from_xml(doc.document_element(), *obj);
            return obj;
        } catch (const std::exception& ex) {
            Log::e(ex);
            Log::w("DeserializeXML Failed:{0}", path);
            return nullptr;
        }
    }

    // ---- Shared pieces -----------------------------------------------------------------------

    // The whole file as bytes in a string; nullopt when there is no file,
    // it cannot be read or it is larger than kMaxReadBytes (the last two logged).
    static std::optional<std::string> ReadFileText(const std::string& path);
    static std::optional<std::string> ReadStream(std::istream& stream);

private:
    static bool WriteJsonText(const std::string& path, std::string_view json, bool encry, SafeFile::Mode mode);
    static std::optional<std::string> ReadRelativeText(const std::string& relativePath);
    static bool WriteXmlDocument(const std::string& path, const pugi::xml_document& doc);
    static bool LoadXmlDocument(const std::string& path, pugi::xml_document& doc);
};

// An int member of a saved record, for from_json hooks: a missing member,
// one that is not a number, or a number outside the int range gives the
// fallback (converting such a number straight to int is undefined).
inline int JsonInt(const nlohmann::ordered_json& j, const char* key, int fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    if (it->is_number_integer()) {
        if (it->is_number_unsigned()) {
            const auto v = it->get<std::uint64_t>();
            return v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v) : fallback;
        }
        const auto v = it->get<std::int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? static_cast<int>(v) : fallback;
    }
    const double v = it->get<double>();
    if (!(v >= static_cast<double>(std::numeric_limits<int>::min()) && v <= static_cast<double>(std::numeric_limits<int>::max())))
        return fallback; // also NaN
    return static_cast<int>(v);
}

} // namespace Ostrel
