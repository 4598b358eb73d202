// The cloud text service against a local server, and the language table's
// use of it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/data/FileMgr.h"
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
        // Cloud copies the game takes: the packaged file with a row added.
        auto packaged = FileMgr::S().ReadSync("config/language.txt");
        ASSERT_TRUE(packaged);
        // Copied into a string that the handlers capture by value, because they answer requests
        // long after SetUp has returned.
        const std::string base(packaged->begin(), packaged->end());
        server.Get("/com.test.app/language_fr.txt",
                   [base](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
                       res.body = base + "Hi\tBonjour\n";
                   });
        server.Get("/com.test.app/language.txt",
                   [base](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
                       res.body = base + "Hi\tHello\n";
                   });
        // A proxy's error page, answered with status 200.
        server.Get(
            "/com.test.app/language_de.txt", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
                // Markup without a single tab-separated row. Since the status says success, only
                // the content can tell the table that this is not a language file.
                res.body =
                    "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
                    "<center><h1>502 Bad Gateway</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n";
                res.contentType = "text/html";
            });
        server.Start();
        // The identifier and the AppConfig fields are shared by the whole process, so their old
        // values are kept here and put back in TearDown.
        m_OldId = Engine::Application::identifier();
        Engine::Application::identifier("com.test.app");
        ASSERT_NE(AppConfig::S(), nullptr);
        m_OldUrl = AppConfig::S()->m_CloudUtl;
        m_OldCloud = AppConfig::S()->m_IsCloudLanguage;
        // Set once the server runs, so the address is one it answers on. The service appends the
        // identifier and the file name, which gives the "/com.test.app/..." paths registered
        // above.
        AppConfig::S()->m_CloudUtl = server.Url("");
    }
    void TearDown() override {
        Engine::Application::identifier(m_OldId);
        AppConfig::S()->m_CloudUtl = m_OldUrl;
        AppConfig::S()->m_IsCloudLanguage = m_OldCloud;
        TDLanguageTable::Clear();
        // Ends requests still under way, so a late answer cannot arrive during the next test.
        Engine::Http::AbortAll();
    }

    // Declared first, so the engine exists before the server and outlives it; members are
    // destroyed in reverse order.
    Engine::EngineTestScope engine;
    LocalHttpServer server;
    std::string m_OldId, m_OldUrl;
    bool m_OldCloud = false;
};

TEST_F(CloudMgrTest, SuccessErrorAndAThrowingSuccessHandler) {
    std::string text, error = "unset";
    // Counts errors across all three requests: 0 after the success, 1 after the missing file and 2
    // after the throwing handler. The waits below rely on this running total.
    int errors = 0;
    CloudMgr::S()->GetCloudTextRes("language_fr.txt", OnGetCloudTextSuccess([&](const std::string& t) { text = t; }),
                                   OnGetCloudError([&](const std::string& e) { error = e, ++errors; }));
    // Callbacks are delivered while frames run, so the test has to advance frames instead of just
    // waiting.
    ASSERT_TRUE(RunFramesUntil([&] { return !text.empty(); }));
    EXPECT_NE(text.find("Bonjour"), std::string::npos);
    EXPECT_EQ(errors, 0);

    CloudMgr::S()->GetCloudTextRes("language_xx.txt", OnGetCloudTextSuccess([&](const std::string&) { FAIL(); }),
                                   OnGetCloudError([&](const std::string& e) { error = e, ++errors; }));
    ASSERT_TRUE(RunFramesUntil([&] { return errors == 1; }));
    // The status code, a separator and then the message of the failed request.
    EXPECT_EQ(error, "404 >>> HTTP 404");

    // An exception from the success handler does not escape into the frame loop; it ends in a call
    // to the error handler.
    CloudMgr::S()->GetCloudTextRes("language_fr.txt",
                                   OnGetCloudTextSuccess([&](const std::string&) { throw std::runtime_error("bad text"); }),
                                   OnGetCloudError([&](const std::string& e) { error = e, ++errors; }));
    ASSERT_TRUE(RunFramesUntil([&] { return errors == 2; }));
    // The 404 text was still in the variable, so finding it empty proves the second error call
    // overwrote it with no message.
    EXPECT_EQ(error, "");
    // All three requests are finished, the one whose handler threw included; a leftover count
    // would make waits on pendingCount hang.
    EXPECT_EQ(CloudMgr::S()->pendingCount(), 0);
}

// The parts are joined with a slash and nothing is trimmed, so a base address that already ends in
// one gives a double slash. No request is sent here.
TEST_F(CloudMgrTest, AddressPartsAreJoinedAsTheyAre) {
    AppConfig::S()->m_CloudUtl = "http://127.0.0.1:1/base/";
    EXPECT_EQ(CloudMgr::CloudFileUrl("a.txt"), "http://127.0.0.1:1/base//com.test.app/a.txt");
}

TEST_F(CloudMgrTest, LanguageTableTakesTheCloudCopyOrFallsBackToTheBaseFile) {
    AppConfig::S()->m_IsCloudLanguage = true;
    I18Mgr::S().SetLang("fr");
    TDLanguageTable::GetLanguageMetaData();
    // Enough for the first load because the table starts empty. The second load below has to wait
    // for a particular text, since the count is already above zero from the French one.
    ASSERT_TRUE(RunFramesUntil([&] { return TDLanguageTable::count() > 0; }));
    EXPECT_EQ(TDLanguageTable::Get("Hi"), "Bonjour");

    I18Mgr::S().SetLang("pt");  // no Portuguese file on the server: the base file
    TDLanguageTable::GetLanguageMetaData();
    ASSERT_TRUE(RunFramesUntil([&] { return TDLanguageTable::Get("Hi") == "Hello"; }));
    // The missing file was asked for once, without a retry, before the base file was used.
    EXPECT_EQ(server.hits("/com.test.app/language_pt.txt"), 1);
}

TEST_F(CloudMgrTest, AnErrorPageAnsweredWithStatus200LeavesTheLanguageTable) {
    AppConfig::S()->m_IsCloudLanguage = true;
    // Gives the table known content first, so the test can tell a table left alone from one
    // emptied or overwritten by the error page.
    TDLanguageTable::Parse(FileMgr::S().ReadSync("config/language.txt")); // the local load
    ASSERT_EQ(TDLanguageTable::Get("MainGamePanel_OnLine"), "online");
    const int keys = TDLanguageTable::count();
    I18Mgr::S().SetLang("de");
    TDLanguageTable::GetLanguageMetaData();
    // Both conditions are needed: the hit shows that the server received the request, and the
    // pending count shows that the client has finished with the answer. With the hit alone, the
    // checks could run before the answer was handled.
    ASSERT_TRUE(RunFramesUntil(
        [&] { return server.hits("/com.test.app/language_de.txt") == 1 && CloudMgr::S()->pendingCount() == 0; }));
    EXPECT_EQ(TDLanguageTable::Get("MainGamePanel_OnLine"), "online");
    EXPECT_EQ(TDLanguageTable::count(), keys);
    EXPECT_EQ(server.hits("/com.test.app/language.txt"), 0) << "a refused answer is no error";
}

} // namespace
} // namespace Ostrel
