/*
 * Checks the feedback mailer from its settings up to a delivered message. The base fixture swaps
 * in a MailConfig through Use, so a test decides sender, password, receiver, client kind and host
 * before it asks MailMgr anything. The second fixture adds a local SMTP server with a test
 * certificate. Its tests send in two steps: the worker has to go idle first, then one frame
 * delivers the completion. Outcomes are read from captured log lines, the active send count, the
 * sent callback and the messages the server stored.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/foundation/core/Log.h"
#include "framework/services/mail/MailConfig.h"
#include "framework/services/mail/MailMgr.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/net/NetTrust.h"
#include "platform/net/Smtp.h"
#include "platform/net/local_smtp_server.h"
#include "platform/net/test_certificates.h"

namespace Ostrel {
namespace {

constexpr const char* kPassword = "Pw4mail8";

// Records log lines of every kind while it lives. The listener holds this, so an instance must
// stay where it was built, and the destructor takes the listener out before the vector goes away.
class LogLines {
public:
    LogLines() {
        m_Id = Engine::LogSink::AddListener([this](const std::string& m, const std::string&, Engine::LogKind) { lines.push_back(m); });
    }
    ~LogLines() { Engine::LogSink::RemoveListener(m_Id); }
    bool Has(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    bool HasStart(const std::string& text) const {
        // rfind with position 0 can match only at the very start, which makes this a prefix test:
        // "Mail Error: x" passes for "Mail Error: ", the same text further inside a line does not.
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(text, 0) == 0; });
    }
    std::vector<std::string> lines;

private:
    int m_Id = 0;
};

class MailMgrTest : public ::testing::Test {
protected:
    // MailMgr is a singleton that outlives a test, so its callback is emptied here and again in
    // TearDown; the one set by the sending fixture holds this and would dangle otherwise. The log
    // level is saved and set to a known value, so the log checks don't depend on what ran before.
    void SetUp() override {
        m_Level = Log::Level();
        Log::Level(LogLevel::Normal);
        Engine::LogSink::SetTerminalEnabled(false);
        MailMgr::S().sentCallback = Ostrel::Run<>();
    }
    void TearDown() override {
        MailMgr::S().sentCallback = Ostrel::Run<>();
        Engine::LogSink::SetTerminalEnabled(true);
        Log::Level(m_Level);
    }

    static void Use(const std::string& sender, const std::string& password, const std::string& receiver,
                    MailClientType kind = MailClientType::CUSTOM, const std::string& host = "", int port = 587) {
        // A whole new config replaces the old one, so nothing of an earlier case's settings
        // remains. The defaults, a custom client with an empty host, serve the tests that need no
        // server.
        auto config = std::make_unique<MailConfig>();
        config->m_MailSender = sender;
        config->m_MailPWD = password;
        config->m_MailReceiver = receiver;
        config->m_MailClient = kind;
        config->m_CustomSmtp = host;
        config->m_SmtpPort = port;
        MailConfig::SetInstance(std::move(config));
    }

    // Waits for the send's worker, then runs the frame that delivers its completion.
    void Finish() {
        // A fatal assertion leaves only this helper: after a timeout the frame is not run, but the
        // calling test goes on with the failure recorded.
        ASSERT_TRUE(Engine::SmtpClient::WaitUntilIdle(30.0));
        engine.RunFrames(1);
    }

    Engine::EngineTestScope engine;
    LogLevel m_Level = LogLevel::Normal;
};

TEST_F(MailMgrTest, SettingsMustNameSenderPasswordAndReceiver) {
    struct Case {
        const char* sender;
        const char* password;
        const char* receiver;
        bool valid;
    };
    // Blank counts as missing: three spaces, or a tab with a newline, fail just as the empty
    // password does.
    const Case cases[] = {
        {"me@example.test", kPassword, "you@example.test", true},
        {"me@example.test", kPassword, "   ", false},
        {"me@example.test", "", "you@example.test", false},
        {"\t\n", kPassword, "you@example.test", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sender << "|" << c.password << "|" << c.receiver);
        Use(c.sender, c.password, c.receiver);
        LogLines log;
        EXPECT_EQ(MailMgr::S().IsMailConfValid(), c.valid);
        EXPECT_EQ(log.Has("MailConfig info missing."), !c.valid);
        MailMgr::S().SendFeedbackMail("Ann", "ann-home", "Hi", "");
        if (!c.valid) {
            EXPECT_EQ(Engine::SmtpClient::activeCount(), 0);
        }
        // The valid row may have started a send, which must not carry over into the count checked
        // by the next row.
        Engine::SmtpClient::CancelAll();
    }
    // Blanks around real text don't matter: " a " is accepted, while " \t" has nothing left.
    EXPECT_TRUE(MailMgr::IsInputInvalid(""));
    EXPECT_TRUE(MailMgr::IsInputInvalid(" \t"));
    EXPECT_FALSE(MailMgr::IsInputInvalid(" a "));
}

TEST_F(MailMgrTest, TheSampleAssetHasNoPasswordAndAMissingAssetIsLogged) {
    // With the instance dropped, the next S() loads the asset again. The asset is found, so S() is
    // not null, yet the empty password makes the validity check fail.
    MailConfig::SetInstance(nullptr);
    {
        LogLines log;
        ASSERT_NE(MailConfig::S(), nullptr);
        EXPECT_TRUE(MailConfig::S()->mailPWD().empty());
        EXPECT_FALSE(MailMgr::S().IsMailConfValid());
        EXPECT_TRUE(log.Has("MailConfig info missing."));
    }
    MailConfig::SetInstance(nullptr);
    // No config file lies in the test's persistent folder, so the load fails and S() gives null.
    // IsMailConfValid has to answer false for that instead of reading through the pointer.
    Engine::Application::SetStreamingAssetsPath(engine.persistentFolder());
    {
        LogLines log;
        EXPECT_EQ(MailConfig::S(), nullptr);
        EXPECT_TRUE(log.Has("Not Find Mail Config File."));
        EXPECT_FALSE(MailMgr::S().IsMailConfValid());
    }
    Engine::Application::SetStreamingAssetsPath({});
    EXPECT_NE(MailConfig::S(), nullptr);  // found again on a later call
    EXPECT_EQ(MailConfig::ResourcesPath2Path(MailConfig::MAIL_CONFIG_PATH), "Config/MailConfig");
}

TEST_F(MailMgrTest, BodyClientAndAttachmentRules) {
    EXPECT_EQ(MailMgr::FeedbackBody("Ann", "ann-home", "Hi"), "Name: Ann\nEmail: ann-home\n\nFeedback\n\nHi");

    Use("me@example.test", kPassword, "you@example.test", MailClientType::HOTMAIL);
    EXPECT_EQ(MailMgr::S().GetSmtpClient(), nullptr);  // the webmail hosts are empty settings
    Use("me@example.test", kPassword, "you@example.test", MailClientType::CUSTOM, "smtp.example.test");
    ASSERT_NE(MailMgr::S().GetSmtpClient(), nullptr);
    EXPECT_EQ(MailMgr::S().GetSmtpClient()->host(), "smtp.example.test");
    // A kind without a matching branch gives no client, so the send below ends before a worker
    // starts and the active count stays 0.
    Use("me@example.test", kPassword, "you@example.test", static_cast<MailClientType>(7));
    EXPECT_EQ(MailMgr::S().GetSmtpClient(), nullptr);
    MailMgr::S().SendFeedbackMail("Ann", "ann-home", "Hi", "");
    EXPECT_EQ(Engine::SmtpClient::activeCount(), 0);

    const std::string folder = engine.persistentFolder();
    std::ofstream(folder + "/small.txt") << "log";
    {
        std::ofstream big(folder + "/big.bin", std::ios::binary);
    }
    // resize_file sets the length without anything being written, which makes a file one byte over
    // the limit cheap. The inner scope above closes the stream first.
    std::filesystem::resize_file(folder + "/big.bin", MailMgr::kMaxAttachmentBytes + 1);
    {
        std::ofstream edge(folder + "/edge.bin", std::ios::binary);
    }
    // The limit is inclusive: exactly kMaxAttachmentBytes passes, one byte more is refused.
    std::filesystem::resize_file(folder + "/edge.bin", MailMgr::kMaxAttachmentBytes);
    EXPECT_EQ(MailMgr::AttachmentProblem(folder + "/small.txt"), "");
    EXPECT_EQ(MailMgr::AttachmentProblem(folder + "/edge.bin"), "");
    EXPECT_NE(MailMgr::AttachmentProblem(folder + "/big.bin"), "");
    EXPECT_NE(MailMgr::AttachmentProblem(folder + "/missing.txt"), "");
    EXPECT_NE(MailMgr::AttachmentProblem(folder), "");

    Use("me@example.test", kPassword, "you@example.test");
    LogLines log;
    // The settings pass the validity check here; the oversized attachment has to be refused with
    // an error line and without a worker.
    MailMgr::S().SendFeedbackMail("Ann", "ann-home", "Hi", folder + "/big.bin");
    EXPECT_TRUE(log.HasStart("Mail Error: "));
    EXPECT_EQ(Engine::SmtpClient::activeCount(), 0);
}

class MailSendTest : public MailMgrTest {
protected:
    // The base SetUp has to run first because it empties the callback; in the other order the
    // counting callback would be lost.
    void SetUp() override {
        MailMgrTest::SetUp();
        ASSERT_TRUE(server.Start()) << server.problem();
        // The server uses the test certificates, so their CA has to be in place before the first
        // connection is checked.
        Engine::NetTrust::SetTestCaFile(certs.caFile());
        Engine::Application::productName("Corbell");
        MailMgr::S().sentCallback = Ostrel::Run<>([this] { ++sent; });
    }

    // Members are built in the order of declaration and the server's initialiser uses certs, so
    // certs must stay above it.
    TestCertificates certs;
    LocalSmtpServer server{certs, "sender@example.test", kPassword};
    int sent = 0;
};

TEST_F(MailSendTest, SendsTheFeedbackWithOrWithoutAnAttachment) {
    Use("sender@example.test", kPassword, "receiver@example.test", MailClientType::CUSTOM, "localhost", server.port());
    const std::string attachment = certs.folder() + "/report.txt";
    std::ofstream(attachment) << "twelve bytes";
    LogLines log;
    MailMgr::S().SendFeedbackMail("Ann", "ann-home", "Hi", "");
    // Finishing each send before the next one starts fixes the order on the server: message 0 is
    // Ann's, message 1 is Bo's.
    Finish();
    MailMgr::S().SendFeedbackMail("Bo", "bo@example.test", "With a file", attachment);
    Finish();
    EXPECT_EQ(sent, 2);
    EXPECT_TRUE(log.Has("Mail sent!"));
    EXPECT_FALSE(log.Has(kPassword));

    ASSERT_EQ(server.MessageFiles().size(), 2u);
    const auto first = server.Message(0);
    EXPECT_EQ(first["subject"], "Feedback from Corbell");
    EXPECT_EQ(first["from"], "Feedback from Corbell <sender@example.test>");
    EXPECT_EQ(first["rcpt_tos"], nlohmann::json::array({"receiver@example.test"}));
    // The expected text is 39 characters long; cutting there ignores any line end the transport
    // adds after it.
    EXPECT_EQ(first["body"].get<std::string>().substr(0, 39), "Name: Ann\nEmail: ann-home\n\nFeedback\n\nHi");
    EXPECT_TRUE(first["attachments"].empty());
    const auto second = server.Message(1);
    ASSERT_EQ(second["attachments"].size(), 1u);
    EXPECT_EQ(second["attachments"][0]["name"], "report.txt");
    // "twelve bytes" is written without a line end: 6 + 1 + 5 = 12.
    EXPECT_EQ(second["attachments"][0]["size"], 12);
}

TEST_F(MailSendTest, WrongPasswordOrHostAreMailErrorsWithoutTheCallback) {
    struct Case {
        const char* what;
        const char* password;
        const char* host;
    };
    // Both rows reach the same server and port. The second has the right password and fails on the
    // host name alone.
    const Case cases[] = {
        {"wrong password", "Wrong123", "localhost"},
        {"the certificate names localhost, not 127.0.0.1", kPassword, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Use("sender@example.test", c.password, "receiver@example.test", MailClientType::CUSTOM, c.host, server.port());
        LogLines log;
        MailMgr::S().SendFeedbackMail("Ann", "ann-home", "Hi", "");
        // A failed send also ends through the worker and a frame, so its error line is looked for
        // only after this.
        Finish();
        EXPECT_TRUE(log.HasStart("Mail Error: "));
        EXPECT_FALSE(log.Has("Mail sent!"));
        EXPECT_FALSE(log.Has(c.password));
    }
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(server.MessageFiles().empty());
}

} // namespace
} // namespace Ostrel
