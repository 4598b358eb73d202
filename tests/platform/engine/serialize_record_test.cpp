/*
 * Takes plain structs through the record writer and reader: fields become JSON text and come back,
 * fields left out keep their defaults, and a bad text leaves the target alone. SdkSettings brings
 * in a nested record, a list and an enum, and TorvaneSettings adds a base's fields to its own. The
 * last test reads a record from a package folder and checks which paths are refused.
 */
#include "platform/engine/serialize/Record.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "serialize_test_types.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The defaults are not zero, so a field that was left out can be told from one that was cleared.
struct Ads {
    bool isEnable = true;
    float coolingTime = 30;
    static void DeclareFields(Engine::FieldList<Ads>& f) {
        f.Add("isEnable", &Ads::isEnable).Add("coolingTime", &Ads::coolingTime);
    }
};

struct SdkSettings {
    std::string appId;
    Ads ads;
    std::vector<SerTest::Item> items;
    SerTest::Mood mood = SerTest::Mood::Calm;
    static void DeclareFields(Engine::FieldList<SdkSettings>& f) {
        f.Add("appId", &SdkSettings::appId).Add("ads", &SdkSettings::ads).Add("items", &SdkSettings::items).Add("mood", &SdkSettings::mood);
    }
};

// A derived record keeps its base's fields.
struct TorvaneSettings : SdkSettings {
    std::string key;
    static void DeclareFields(Engine::FieldList<TorvaneSettings>& f) {
        // This DeclareFields hides the base's, so the base fields have to be pulled in by name.
        f.Inherit<SdkSettings>();
        f.Add("key", &TorvaneSettings::key);
    }
};

TEST(SerializeRecord, RoundTripKeepsNestedValuesAndDefaults) {
    TorvaneSettings s;
    s.appId = "app";
    s.ads.coolingTime = 12.5f;
    s.ads.isEnable = false;
    s.items = {{"a", 1, {SerTest::Mood::Busy}}};
    s.mood = SerTest::Mood::Angry;
    s.key = "k";
    TorvaneSettings back;
    ASSERT_TRUE(Engine::ReadRecord(Engine::WriteRecord(s), "s.json", back));
    // Comparing the written texts covers every declared field without an equality operator on the
    // structs.
    EXPECT_EQ(Engine::WriteRecord(back), Engine::WriteRecord(s));
    EXPECT_EQ(back.ads.coolingTime, 12.5f);
    EXPECT_EQ(back.key, "k");

    TorvaneSettings partial;
    ASSERT_TRUE(Engine::ReadRecord(R"({"ads": {"isEnable": false}})", "p.json", partial));
    EXPECT_FALSE(partial.ads.isEnable);
    EXPECT_EQ(partial.ads.coolingTime, 30); // left out: the default
}

TEST(SerializeRecord, BadRecordsLeaveTheTargetAsItWas) {
    Engine::LogSink::SetTerminalEnabled(false);
    // One target serves all the cases, so a value leaking from one of them would show up here or
    // in the next.
    SdkSettings s;
    s.appId = "before";
    struct Case {
        // The text to read, and a part of the message it must give, down to the path inside nested
        // lists.
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"appId": "x", "ads": {"coolingTime": "long"}})", "s.json: field \"ads.coolingTime\": expected a number"},
        {R"({"appId": "x", "items": [{}, {"moods": ["Calm", "Odd"]}]})", "field \"items[1].moods[1]\": unknown enum member \"Odd\""},
        {R"({"appid": "x"})", "field \"appid\": unknown field"},
        {R"(["appId"])", "s.json: expected an object of fields"},
        {R"({"appId": {"object": "R"}})", "field \"appId\": expected a text"},
    };
    for (const Case& c : cases) {
        Engine::SerializeError error;
        EXPECT_FALSE(Engine::ReadRecord(c.text, "s.json", s, &error)) << c.text;
        EXPECT_NE(error.ToString().find(c.error), std::string::npos) << error.ToString();
        // Most cases hold a valid appId ahead of the fault, so an unchanged value shows that
        // nothing is stored until the whole text has passed.
        EXPECT_EQ(s.appId, "before");
    }
    Engine::LogSink::SetTerminalEnabled(true);
}

TEST(SerializeRecord, PackagedFilesAreConfined) {
    Engine::EngineTestScope engine;
    Engine::LogSink::SetTerminalEnabled(false);
    std::filesystem::path package = std::filesystem::path(engine.persistentFolder()) / "pkg";
    std::filesystem::create_directories(package / "Data");
    std::ofstream(package / "Data" / "Sdk.json") << R"({"appId": "from file"})";
    Engine::Application::SetStreamingAssetsPath(package.string());
    SdkSettings s;
    EXPECT_TRUE(Engine::LoadRecordFile("Data/Sdk.json", s));
    EXPECT_EQ(s.appId, "from file");
    Engine::SerializeError error;
    // This path leads back to the very file just read, yet it is refused: the ".." in it decides,
    // not where it ends up.
    EXPECT_FALSE(Engine::LoadRecordFile("../pkg/Data/Sdk.json", s, &error));
    EXPECT_NE(error.message.find("refused path"), std::string::npos);
    EXPECT_FALSE(Engine::LoadRecordFile("/etc/hostname", s, &error));
    EXPECT_FALSE(Engine::LoadRecordFile("Data/None.json", s, &error));
    // An allowed path without a file fails with its own message, apart from the refusal above.
    EXPECT_EQ(error.ToString(), "Data/None.json: cannot open the file");
    Engine::Application::SetStreamingAssetsPath({});
    Engine::LogSink::SetTerminalEnabled(true);
}

} // namespace
