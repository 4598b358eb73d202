#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <zlib.h>

#include "framework/foundation/log_capture.h"
#include "framework/services/account/AccountMgr.h"
#include "platform/engine/Application.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/GameActivity.h"
#include "platform/sdk/SdkRecord.h"

namespace {

using namespace Ostrel;

constexpr const char* kSampleKey = "00112233445566778899aabbccddeeff";

class AccountTest : public ::testing::Test {
protected:
    // The engine member is ready here although it is declared further down, because members are
    // constructed before the constructor body runs. The identifier matters too: it supplies the
    // package part of the activity's class name.
    AccountTest() {
        Engine::Application::identifier("org.corbell.test");
        std::filesystem::create_directories(std::filesystem::path(engine.persistentFolder()) / "StandIns");
        std::ofstream(std::filesystem::path(engine.persistentFolder()) / "StandIns" / "GameActivity.json")
            << R"({"openUdid": "device-42", "cipherKey": ")" << kSampleKey << R"("})";
    }
    static std::string Inflate(const std::vector<std::uint8_t>& data) {
        std::string out(4096, '\0');
        // The size goes in as the buffer's capacity and comes back as the inflated length. Text
        // above 4096 bytes would make uncompress fail and return "<bad>", so larger samples need a
        // larger buffer.
        uLongf size = out.size();
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, data.data(), data.size()) != Z_OK) return "<bad>";
        out.resize(size);
        return out;
    }

    Engine::EngineTestScope engine;
};

TEST_F(AccountTest, TheAndroidAdapterAsksTheGameActivityForTheDeviceId) {
    AccountMgr::S().Init();
    EXPECT_EQ(AccountMgr::S().GetOpenUdid(), "device-42");
    // The single record entry shows that the id came over the bridge in one call and was not a
    // built-in answer.
    auto calls = Engine::SdkRecord::Entries("bridge", "activity", "GetOpenUdid");
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(Engine::GameActivity::ClassName(), "org.corbell.test.MainActivity");
}

TEST_F(AccountTest, EncryptCompressesFirstAndPassesThatResultOnUnchanged) {
    AccountMgr::S().Init();
    const std::string json = R"({"user":"a","items":[1,2,3,4,5,6,7,8,9,10,1,2,3,4,5,6,7,8,9,10]})";
    ByteArray packed = AccountMgr::S().Encrypt(json);
    ASSERT_TRUE(packed.has_value());
    auto all = Engine::SdkRecord::Entries("bridge", "activity");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].call, "HttpCompress");
    EXPECT_EQ(all[1].call, "HttpEncrypt");
    // The recorded output of the first call must equal the input of the second, so nothing may be
    // added or re-encoded between compressing and encrypting.
    EXPECT_EQ(all[0].args["out"], all[1].args["in"]);
    // Decrypt is one call and gives the compressed bytes back, no more.
    ByteArray unpacked = AccountMgr::S().Decrypt(*packed);
    ASSERT_TRUE(unpacked.has_value());
    EXPECT_EQ(Engine::SdkRecord::Entries("bridge", "activity", "HttpDecrypt").size(), 1u);
    // Decrypt leaves the data compressed, so the test has to inflate it before the original JSON
    // appears. A caller of Decrypt has the same step left to do.
    EXPECT_EQ(Inflate(*unpacked), json);
}

TEST_F(AccountTest, TheSecretKeyNeverReachesTheLogOrTheRecord) {
    Ostrel::testing::LogCapture log;
    AccountMgr::S().Init();
    ByteArray packed = AccountMgr::S().Encrypt("{}");
    ASSERT_TRUE(packed.has_value());
    AccountMgr::S().Decrypt({1, 2, 3}); // too short: logged, null
    EXPECT_EQ(log.Count(kSampleKey), 0);
    // The record is read as raw text, not through Entries, so the key would be found in whichever
    // field it was written.
    std::ifstream record(Engine::SdkRecord::FilePath("bridge"));
    std::string text((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find(kSampleKey), std::string::npos);
}

TEST_F(AccountTest, AFailedBridgeCallReachesTheCallerAsTheBridgeReportsIt) {
    Ostrel::testing::LogCapture log;
    AccountMgr::S().Init();
    // Forty-eight bytes get past the length check that stops a three-byte input, so this reaches
    // the deciphering step and fails there with its own message.
    EXPECT_FALSE(AccountMgr::S().Decrypt(std::vector<std::uint8_t>(48, 7)).has_value());
    EXPECT_EQ(log.Count("does not decipher"), 1);
    // No stand-in for another identifier's activity... the bridge logs it and answers null.
    Engine::Application::identifier("org.corbell.other");
    // The class name follows the identifier at call time, even after Init. The registered class
    // has no answers of its own, so the id comes back empty and Encrypt yields no value.
    Engine::JavaBridge::RegisterClass("org.corbell.other.MainActivity", [] {
        return std::make_shared<Engine::JavaClassStandIn>("org.corbell.other.MainActivity");
    });
    EXPECT_EQ(AccountMgr::S().GetOpenUdid(), "");
    EXPECT_FALSE(AccountMgr::S().Encrypt("{}").has_value());
}

TEST_F(AccountTest, TheIOSAndDefaultAdaptersAnswerTheFixedIdAndNullPayloads) {
    for (int which = 0; which < 2; ++which) {
        // The reset discards the adapter of the previous pass, so the second InstallAdapter can
        // succeed as well.
        Engine::World::Reset();
        std::unique_ptr<IAccountAdapter> adapter;
        if (which == 0) adapter = std::make_unique<IOSAccountAdapter>();
        else adapter = std::make_unique<DefauleAccountAdapter>();
        ASSERT_TRUE(AccountMgr::InstallAdapter(std::move(adapter)));
        AccountMgr::S().Init(); // installed once: the Android adapter is not taken
        EXPECT_EQ(AccountMgr::S().GetOpenUdid(), "openudid");
        EXPECT_FALSE(AccountMgr::S().Encrypt("{}").has_value());
        EXPECT_FALSE(AccountMgr::S().Decrypt({1, 2}).has_value());
        // Neither adapter touches the bridge, so the missing payloads are their own answers and
        // not failed activity calls.
        EXPECT_TRUE(Engine::SdkRecord::Entries("bridge", "activity").empty());
    }
}

// AccountMgr shares the adapter interface but refuses these two members by throwing, even before
// Init, instead of passing them to the installed adapter.
TEST_F(AccountTest, TheFacadeIsNoAdapterOfItsOwn) {
    EXPECT_THROW(AccountMgr::S().GetPriorityScore(), SDKNotImplementedError);
    EXPECT_THROW(AccountMgr::S().InitWithConfig(nullptr, nullptr), SDKNotImplementedError);
}

} // namespace
