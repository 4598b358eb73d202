/*
 * Checks that SerializeHelper writes and reads back objects as plain or enciphered JSON, XML and
 * binary records, and that unusable input gives null or false with the expected messages. Profile
 * supplies the conversion functions for the JSON and XML templates; the binary test builds a
 * ClassObject by hand. The lower layers are tested directly as well: EncryptUtil reports errors by
 * throwing, SafeFile by its return value and an error text. A LogCapture is usually opened just
 * before the failing calls, so its counts cover only those.
 */
#include "framework/foundation/data/SerializeHelper.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "framework/foundation/data/EncryptUtil.h"
#include "framework/foundation/data/FileMgr.h"
#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/data/SafeFile.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace fs = std::filesystem;
using namespace Ostrel;

namespace Sample {

// The conversion functions stand in the same namespace as the type, since the JSON library finds
// them by argument-dependent lookup.
struct Profile {
    int level = 0;
    std::string name;
};

// ordered_json keeps insertion order, so level must come before name here; swapping them would
// change the bytes compared with kProfileJson and kProfileCipher.
void to_json(nlohmann::ordered_json& j, const Profile& p) { j = nlohmann::ordered_json{{"level", p.level}, {"name", p.name}}; }
// at() throws when a member is missing and get() when its type is wrong, which is what turns
// {"level":"x"} into a failed read.
void from_json(const nlohmann::ordered_json& j, Profile& p) {
    p.level = j.at("level").get<int>();
    p.name = j.at("name").get<std::string>();
}
void to_xml(pugi::xml_node& node, const Profile& p) {
    node.append_child("level").text().set(p.level);
    node.append_child("name").text().set(p.name.c_str());
}
// pugixml does not throw for an absent child: the level would become 0 and the name "". Broken XML
// therefore has to be caught when the text is parsed, before this runs.
void from_xml(const pugi::xml_node& node, Profile& p) {
    p.level = node.child("level").text().as_int();
    p.name = node.child("name").text().as_string();
}

} // namespace Sample

namespace {

using Sample::Profile;

// A file that cannot be opened reads as "", so a comparison with real content fails instead of
// crashing.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class SerializeHelperTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return m_Engine.persistentFolder() + "/" + name; }
    Engine::EngineTestScope m_Engine;
};

// The cipher text of a known JSON text under the default key texts, as the
// files of earlier installs hold it.
constexpr const char* kProfileJson = R"({"level":3,"name":"Ann"})";
constexpr const char* kProfileCipher = "VLvRi27T1CW1SmlNJ50C2tPUaqJMi/Koh7zOdPECllw=";

TEST_F(SerializeHelperTest, EncipheredFilesKeepTheFormatOfEarlierInstalls) {
    const std::string path = PathOf("profile");
    Profile p{3, "Ann"};
    ASSERT_TRUE(SerializeHelper::SerializeJson(path, &p, true));
    // Compares the exact text and not just a round trip: a change to both directions at once would
    // still round-trip but could no longer read existing files.
    EXPECT_EQ(ReadAll(path), kProfileCipher);

    ASSERT_TRUE(SerializeHelper::SerializeJson(path, &p, false));
    EXPECT_EQ(ReadAll(path), kProfileJson);

    // The cipher text is written by hand, so reading is checked without relying on the writer.
    WriteText(path, kProfileCipher);
    auto back = SerializeHelper::DeserializeJson<Profile>(path, true);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->level, 3);
    EXPECT_EQ(back->name, "Ann");
}

TEST_F(SerializeHelperTest, TheCipherKeysAreASettingWithTheOldDefault) {
    EXPECT_EQ(EncryptUtil::AesStr(kProfileJson, DataCipherSetting::keyText(), DataCipherSetting::ivText()),
              kProfileCipher);
    // The setting is static and shared by all users in the process, so JsonToFileText picks up the
    // new key texts without being passed them.
    DataCipherSetting::Set("abcdefghijk", "kjihgfedcba");
    std::string other = SerializeHelper::JsonToFileText(kProfileJson, true);
    EXPECT_NE(other, kProfileCipher);
    EXPECT_EQ(SerializeHelper::FileTextToJson(other, true), kProfileJson);
    // Text enciphered under the default keys must raise an error under others, not come back as
    // garbage.
    EXPECT_THROW(EncryptUtil::UnAesStr(kProfileCipher, "abcdefghijk", "kjihgfedcba"), std::runtime_error);
    // Empty texts bring the default back. This also keeps the changed keys from reaching tests
    // that run later in the same process.
    DataCipherSetting::Set("", "");
    EXPECT_EQ(DataCipherSetting::keyText(), "pmrtgbhanoq");
    EXPECT_EQ(SerializeHelper::FileTextToJson(kProfileCipher, true), kProfileJson);
    EXPECT_THROW(EncryptUtil::UnAesStr("not base64!", "pmrtgbhanoq", "lotvbrqemiz"), std::runtime_error);
    // A key text of 5 characters is refused as a bad argument, where the 11-character ones above
    // are accepted; bad cipher content gives a runtime_error instead.
    EXPECT_THROW(EncryptUtil::AesStr("x", "short", "lotvbrqemiz"), std::invalid_argument);
}

TEST_F(SerializeHelperTest, UnreadableContentGivesNothingWithAWarning) {
    struct Case {
        const char* content;
        bool encry;
        int failures; // "DeserializeJson Failed!" lines
    };
    const Case cases[] = {
        {kProfileJson, true, 1},     // plain JSON where a cipher text is expected
        {"AAAAAAAAAAAAAAAAAAAAAA==", true, 1},  // a block that does not decipher
        {"{\"level\":", false, 1},   // cut JSON
        {"{\"level\":\"x\",\"name\":\"a\"}", false, 1}, // wrong member type
        {"", true, 0},               // empty file: no data, no message
        {"null", false, 0},          // no object
    };
    const std::string path = PathOf("profile");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        WriteText(path, c.content);
        // A fresh capture for each case, so a message from one row cannot be counted in the next.
        Ostrel::testing::LogCapture log;
        EXPECT_EQ(SerializeHelper::DeserializeJson<Profile>(path, c.encry), nullptr);
        EXPECT_EQ(log.Count("DeserializeJson Failed!"), c.failures);
    }
    Ostrel::testing::LogCapture log;
    EXPECT_EQ(SerializeHelper::DeserializeJson<Profile>(PathOf("missing"), true), nullptr);
    // A full path to a missing file is an ordinary result and logs nothing.
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_EQ(SerializeHelper::DeserializeJson<Profile>(std::string(), true), nullptr);
    EXPECT_EQ(SerializeHelper::DeserializeJson<Profile>(std::unique_ptr<std::istream>(), true), nullptr);
    // The empty path and the null stream together leave one message of each kind.
    EXPECT_EQ(log.Count("DeserializeJson Without Valid Path."), 1);
    EXPECT_EQ(log.Count("DeserializeJson Failed!"), 1);
}

TEST_F(SerializeHelperTest, RefusedWritesAndStreamAndRelativeReads) {
    Ostrel::testing::LogCapture log;
    Profile p{7, "Bo"};
    EXPECT_FALSE(SerializeHelper::SerializeJson<Profile>("", &p, true));
    // The type is spelled out because a template cannot deduce Profile from nullptr.
    EXPECT_FALSE(SerializeHelper::SerializeJson<Profile>(PathOf("x"), nullptr, true));
    EXPECT_EQ(log.Count("SerializeJson Without Valid Path."), 1);
    EXPECT_EQ(log.Count("SerializeJson obj is Null."), 1);

    // The stream is moved in, so the call owns it and the caller has nothing to close.
    auto fromStream = SerializeHelper::DeserializeJson<Profile>(std::make_unique<std::istringstream>(kProfileCipher), true);
    ASSERT_NE(fromStream, nullptr);
    EXPECT_EQ(fromStream->name, "Ann");

    // Through the file manager: the downloaded copy in "Res/".
    ASSERT_TRUE(SerializeHelper::SerializeJson(FilePath::persistentDataPath4Res() + "p.json", &p, false));
    // The name is relative and FileMgr resolves it, here to "Res/p.json" in the persistent folder.
    auto relative = SerializeHelper::DeserializeJsonRelativePath<Profile>("p.json", false);
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(relative->level, 7);
    log.Clear();
    EXPECT_EQ(SerializeHelper::DeserializeJsonRelativePath<Profile>("none.json", false), nullptr);
    // Unlike a missing full path, a missing relative name does log a failure. The Clear above
    // keeps FileMgr's and earlier messages out of this count.
    EXPECT_EQ(log.Count("DeserializeJson Failed!"), 1);
}

TEST_F(SerializeHelperTest, BinaryObjectsRoundTripAndBadBytesAreRefused) {
    using namespace Engine::Nrbf;
    ClassObject table;
    table.className = "Ostrel.AssetDataPackage+SerializeData";
    table.members = {{"m_Key", MemberType::String(), Value::String("main")},
                     {"m_BuildTime", MemberType::Of(PrimitiveType::Int64), Value::Int64(1234567)}};
    const std::string path = PathOf("asset_bindle_config.bin");
    ASSERT_TRUE(SerializeHelper::SerializeBinary(path, &table));

    auto fromPath = SerializeHelper::DeserializeBinary(path);
    ASSERT_NE(fromPath, nullptr);
    EXPECT_EQ(fromPath->className, table.className);
    EXPECT_EQ(*fromPath->Find("m_Key")->value.AsString(), "main");
    // Reads the same bytes through a stream opened by FileMgr, so both overloads must agree on the
    // format.
    auto fromStream = SerializeHelper::DeserializeBinary(FileMgr::S().OpenReadStream(path));
    ASSERT_NE(fromStream, nullptr);
    EXPECT_EQ(fromStream->Find("m_BuildTime")->value.AsInt64(), 1234567);

    Ostrel::testing::LogCapture log;
    std::string bytes = ReadAll(path);
    // Keeps the first half of a valid file, so reading starts well and then runs out of data.
    WriteText(path, bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(SerializeHelper::DeserializeBinary(path), nullptr);
    EXPECT_EQ(log.Count("DeserializeBinary Failed:" + path), 1);
    EXPECT_EQ(SerializeHelper::DeserializeBinary(std::make_unique<std::istringstream>("junk")), nullptr);
    EXPECT_EQ(SerializeHelper::DeserializeBinary(std::unique_ptr<std::istream>()), nullptr);
    // The junk stream and the null stream count here. The path overload puts the path in its
    // message instead, and a missing file has a message of its own below.
    EXPECT_EQ(log.Count("DeserializeBinary Failed!"), 2);
    EXPECT_EQ(SerializeHelper::DeserializeBinary(PathOf("none.bin")), nullptr);
    EXPECT_EQ(log.Count("DeserializeBinary File Not Exit."), 1);
}

TEST_F(SerializeHelperTest, XmlObjectsRoundTrip) {
    const std::string path = PathOf("profile.xml");
    Profile p{4, "Cy"};
    ASSERT_TRUE(SerializeHelper::SerializeXML(path, &p));
    // The root element carries the type name without its namespace: Sample::Profile becomes
    // "<Profile>".
    EXPECT_NE(ReadAll(path).find("<Profile>"), std::string::npos);
    auto back = SerializeHelper::DeserializeXML<Profile>(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->level, 4);
    EXPECT_EQ(back->name, "Cy");

    Ostrel::testing::LogCapture log;
    EXPECT_FALSE(SerializeHelper::SerializeXML<Profile>(path, nullptr));
    EXPECT_EQ(SerializeHelper::DeserializeXML<Profile>(PathOf("none.xml")), nullptr);
    // Both elements are left unclosed, so the parser rejects the text.
    WriteText(path, "<Profile><level>");
    EXPECT_EQ(SerializeHelper::DeserializeXML<Profile>(path), nullptr);
    // One warning for each of the three failures: null object, missing file, broken text.
    EXPECT_EQ(log.CountOfType(Engine::LogKind::Warning), 3);
}

// Tests run as root, so a read-only folder would not stop a write: the
// failures are made by putting a folder where a file has to go.
TEST_F(SerializeHelperTest, AtomicWriteKeepsTheOldFileWhenAStepFails) {
    const std::string path = PathOf("data");
    ASSERT_TRUE(SafeFile::WriteAtomic(path, std::string_view("old")));
    ASSERT_TRUE(SafeFile::WriteAtomic(path, std::string_view("new")));
    EXPECT_EQ(ReadAll(path), "new");
    // The data goes to path + ".tmp" and is then renamed over the target, so a completed write
    // leaves no temporary file.
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    fs::create_directory(path + ".tmp"); // the temporary file cannot be made
    std::string error;
    EXPECT_FALSE(SafeFile::WriteAtomic(path, std::string_view("lost"), &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos);
    EXPECT_EQ(ReadAll(path), "new");
    // The blocking folder has to go, or the later write of "again" to the same path would fail
    // too.
    fs::remove(path + ".tmp");

    const std::string folder = PathOf("folder");
    fs::create_directories(folder + "/inside"); // the rename cannot replace a folder
    EXPECT_FALSE(SafeFile::WriteAtomic(folder, std::string_view("x"), &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(folder + "/inside"));
    // When the rename fails, the temporary file already exists and must be cleaned up.
    EXPECT_FALSE(fs::exists(folder + ".tmp"));

    Ostrel::testing::LogCapture log;
    // The file is moved, not copied, so the path is free afterwards. The number is the first
    // unused one: with "-1" taken, the second call gives "-2" and the first copy keeps "new".
    EXPECT_EQ(SafeFile::SetAside(path), path + ".corrupt-1");
    ASSERT_TRUE(SafeFile::WriteAtomic(path, std::string_view("again")));
    EXPECT_EQ(SafeFile::SetAside(path), path + ".corrupt-2");
    EXPECT_EQ(ReadAll(path + ".corrupt-1"), "new");
    // The second call moved the file away, so there is nothing left to set aside.
    EXPECT_EQ(SafeFile::SetAside(path), std::nullopt);
}

} // namespace
