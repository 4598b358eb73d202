#include "framework/foundation/data/SerializeHelper.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "framework/foundation/data/EncryptUtil.h"
#include "framework/foundation/data/FileMgr.h"
#include "framework/foundation/data/SafeFile.h"

namespace fs = std::filesystem;

namespace Ostrel {

std::string SerializeHelper::JsonToFileText(std::string_view json, bool encry) {
    if (!encry) return std::string(json);
    return EncryptUtil::AesStr(json, DataCipherSetting::keyText(), DataCipherSetting::ivText());
}

// Encrypted text is trimmed first, so a newline at the end of the file does not reach the
// decryption; plain text is returned unchanged. For two blanks, "QUJD" and a newline, first is 2
// and the last kept index is 5, giving 4 characters. Nothing is caught here, so an exception from
// decryption goes to the caller.
std::string SerializeHelper::FileTextToJson(std::string_view text, bool encry) {
    if (!encry) return std::string(text);
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kSpace);
    text = first == std::string_view::npos ? std::string_view() : text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    return EncryptUtil::UnAesStr(text, DataCipherSetting::keyText(), DataCipherSetting::ivText());
}

bool SerializeHelper::WriteJsonText(const std::string& path, std::string_view json, bool encry, SafeFile::Mode mode) {
    std::string text;
    try {
        text = JsonToFileText(json, encry);
    } catch (const std::exception& ex) {
        Log::e(ex);
        return false;
    }
    std::string error;
    if (!SafeFile::WriteAtomic(path, text, mode, &error)) {
        Log::e("SerializeJson Failed:{0}", error);
        return false;
    }
    return true;
}

std::optional<std::string> SerializeHelper::ReadFileText(const std::string& path) {
    SafeFile::WaitFor(path);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        Log::e("Cannot read file {0}: {1}", path, ec.message());
        return std::nullopt;
    }
    if (size > kMaxReadBytes) {
        Log::e("File too large to read:{0}", path);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in || (size > 0 && !in.read(text.data(), static_cast<std::streamsize>(size)))) {
        Log::e("Cannot read file {0}", path);
        return std::nullopt;
    }
    return text;
}

// For streams whose length is not known beforehand. Logs nothing itself; the caller reports the
// failure.
std::optional<std::string> SerializeHelper::ReadStream(std::istream& stream) {
    std::string text;
    char buffer[64 * 1024];
    while (stream) {
        stream.read(buffer, sizeof buffer);
        // The last read usually hits the end and sets the fail state, yet gcount still tells how
        // much arrived. For 70000 bytes the reads give 65536 and 4464, and the loop then stops.
        std::streamsize n = stream.gcount();
        if (n <= 0) break;
        // Checked before appending, so the text never grows past the limit; exactly kMaxReadBytes
        // is still accepted.
        if (text.size() + static_cast<std::size_t>(n) > kMaxReadBytes) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    // Only bad() signals a real read error here, because fail() is also set by a normal end of
    // stream.
    if (stream.bad()) return std::nullopt;
    return text;
}

// Follows FileMgr's order, so a downloaded copy hides the packaged one. The bytes are passed on
// without decoding or decryption.
std::optional<std::string> SerializeHelper::ReadRelativeText(const std::string& relativePath) {
    std::optional<Bytes> bytes = FileMgr::S().ReadSync(relativePath);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool SerializeHelper::SerializeBinary(const std::string& path, const Engine::Nrbf::ClassObject* obj,
                                      std::string_view libraryName) {
    if (path.empty()) {
        Log::w("SerializeBinary Without Valid Path.");
        return false;
    }
    if (obj == nullptr) {
        Log::w("SerializeBinary obj is Null.");
        return false;
    }
    std::string error;
    auto bytes = Engine::Nrbf::WriteNrbf(*obj, libraryName, &error);
    if (!bytes) {
        Log::e("SerializeBinary Failed:{0}", error);
        return false;
    }
    if (!SafeFile::WriteAtomic(path, *bytes, &error)) {
        Log::e("SerializeBinary Failed:{0}", error);
        return false;
    }
    return true;
}

std::shared_ptr<const Engine::Nrbf::ClassObject> SerializeHelper::DeserializeBinary(
    std::unique_ptr<std::istream> stream) {
    if (!stream) {
        Log::w("DeserializeBinary Failed!");
        return nullptr;
    }
    std::optional<std::string> bytes = ReadStream(*stream);
    // The stream is owned here and released before parsing, so its source is not held open
    // meanwhile.
    stream.reset();
    if (!bytes) {
        Log::e("DeserializeBinary stream unreadable or too large");
        Log::w("DeserializeBinary Failed!");
        return nullptr;
    }
    Engine::Nrbf::ReadResult result = Engine::Nrbf::ReadNrbf(std::string_view(*bytes));
    if (!result.ok()) {
        Log::e("DeserializeBinary:{0}", result.error);
        Log::w("DeserializeBinary Failed!");
        return nullptr;
    }
    return result.root;
}

std::shared_ptr<const Engine::Nrbf::ClassObject> SerializeHelper::DeserializeBinary(const std::string& path) {
    if (path.empty()) {
        Log::w("DeserializeBinary Without Valid Path.");
        return nullptr;
    }
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        Log::w("DeserializeBinary File Not Exit.");
        return nullptr;
    }
    std::optional<std::string> bytes = ReadFileText(path);
    Engine::Nrbf::ReadResult result;
    if (bytes) result = Engine::Nrbf::ReadNrbf(std::string_view(*bytes));
    if (!result.ok()) {
        // When the file could not be read there is no parser message, and ReadFileText has logged
        // the size or read error.
        if (!result.error.empty()) Log::e("DeserializeBinary:{0}", result.error);
        Log::w("DeserializeBinary Failed:{0}", path);
        return nullptr;
    }
    return result.root;
}

bool SerializeHelper::WriteXmlDocument(const std::string& path, const pugi::xml_document& doc) {
    // Saved to memory rather than straight to the file, so that the replacement can be atomic.
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    std::string error;
    if (!SafeFile::WriteAtomic(path, out.str(), &error)) {
        Log::e("SerializeXML Failed:{0}", error);
        return false;
    }
    return true;
}

bool SerializeHelper::LoadXmlDocument(const std::string& path, pugi::xml_document& doc) {
    std::optional<std::string> text = ReadFileText(path);
    if (!text) return false;
    // load_buffer copies the text, so doc stays valid after text is gone. It also discards what
    // doc held before, even when parsing fails; an unreadable file returns earlier and leaves doc
    // as it was.
    pugi::xml_parse_result parsed = doc.load_buffer(text->data(), text->size());
    if (!parsed) {
        Log::e("DeserializeXML:{0}", std::string(parsed.description()));
        return false;
    }
    return doc.document_element() != nullptr;
}

} // namespace Ostrel
