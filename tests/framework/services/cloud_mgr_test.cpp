// Waiting for the services library to link its dependencies (it names only
// corbell_framework_sdk, which does not exist yet, so a test program of this
// folder cannot link). Rename to cloud_mgr_test.cpp once it does; it passes
// when linked by hand against the tables, foundation, net and engine libraries.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/foundation/app/AppConfig.h"
#include "framework/services/CloudMgr.h"
#include "framework/tables/I18Mgr.h"
#include "framework/tables/TDLanguageTable.h"
#include "platform/engine/Application.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/net/local_http_server.h"

namespace Ostrel {
namespace {

class CloudMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Get("/com.test.app/language_fr.txt", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
            res.body = "k\tv\nstring\tstring\nid\tvalue\nHi\tBonjour\n";
        });
        server.Get("/com.test.app/language.txt", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
            res.body = "k\tv\nstring\tstring\nid\tvalue\nHi\tHello\n";
        });
        server.Start();
        m_OldId = Engine::Application::identifier();
        Engine::Application::identifier("com.test.app");
        ASSERT_NE(AppConfig::S(), nullptr);
        m_OldUrl = AppConfig::S()->m_CloudUtl;
        m_OldCloud = AppConfig::S()->m_IsCloudLanguage;
        AppConfig::S()->m_CloudUtl = server.Url("");
    }
    void TearDown() override {
        Engine::Application::identifier(m_OldId);
        AppConfig::S()->m_CloudUtl = m_OldUrl;
        AppConfig::S()->m_IsCloudLanguage = m_OldCloud;
        TDLanguageTable::Clear();
        Engine::Http::AbortAll();
    }

    Engine::EngineTestScope engine;
    LocalHttpServer server;
    std::string m_OldId, m_OldUrl;
    bool m_OldCloud = false;
};

TEST_F(CloudMgrTest, SuccessErrorAndAThrowingSuccessHandler) {
    std::string text, error = "unset";
    int errors = 0;
    CloudMgr::S()->GetCloudTextRes("language_fr.txt", OnGetCloudTextSuccess([&](const std::string& t) { text = t; }),
                                   OnGetCloudError([&](const std::string& e) { error = e, ++errors; }));
    ASSERT_TRUE(RunFramesUntil([&] { return !text.empty(); }));
    EXPECT_NE(text.find("Bonjour"), std::string::npos);
    EXPECT_EQ(errors, 0);

    CloudMgr::S()->GetCloudTextRes("language_xx.txt", OnGetCloudTextSuccess([&](const std::string&) { FAIL(); }),
                                   OnGetCloudError([&](const std::string& e) { error = e, ++errors; }));
    ASSERT_TRUE(RunFramesUntil([&] { return errors == 1; }));
    EXPECT_EQ(error, "404 >>> HTTP 404");

    CloudMgr::S()->GetCloudTextRes("language_fr.txt",
                                   OnGetCloudTextSuccess([&](const std::string&) { throw std::runtime_error("bad text"); }),
                                   OnGetCloudError([&](const std::string& e) { error = e, ++errors; }));
    ASSERT_TRUE(RunFramesUntil([&] { return errors == 2; }));
    EXPECT_EQ(error, "");
    EXPECT_EQ(CloudMgr::S()->pendingCount(), 0);
}

TEST_F(CloudMgrTest, AddressPartsAreJoinedAsTheyAre) {
    AppConfig::S()->m_CloudUtl = "http://127.0.0.1:1/base/";
    EXPECT_EQ(CloudMgr::CloudFileUrl("a.txt"), "http://127.0.0.1:1/base//com.test.app/a.txt");
}

TEST_F(CloudMgrTest, LanguageTableTakesTheCloudCopyOrFallsBackToTheBaseFile) {
    AppConfig::S()->m_IsCloudLanguage = true;
    I18Mgr::S().SetLang("fr");
    TDLanguageTable::GetLanguageMetaData();
    ASSERT_TRUE(RunFramesUntil([&] { return TDLanguageTable::count() > 0; }));
    EXPECT_EQ(TDLanguageTable::Get("Hi"), "Bonjour");

    I18Mgr::S().SetLang("pt");  // no Portuguese file on the server: the base file
    TDLanguageTable::GetLanguageMetaData();
    ASSERT_TRUE(RunFramesUntil([&] { return TDLanguageTable::Get("Hi") == "Hello"; }));
    EXPECT_EQ(server.hits("/com.test.app/language_pt.txt"), 1);
}

} // namespace
} // namespace Ostrel
