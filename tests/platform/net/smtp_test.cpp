/*
 * Sends mail through SmtpClient to a local SMTP server and compares the outcome with what that
 * server stored. The fixture gives each test its own certificates and server and makes the client
 * trust that authority. A send finishes in the background, and its completion arrives while a
 * frame runs, so SendAndWait does both steps. One test follows a complete message with an
 * attachment; another breaks one condition at a time and expects an error and no stored message.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/engine/testing/EngineTestScope.h"
#include "platform/net/NetTrust.h"
#include "platform/net/Smtp.h"
#include "platform/net/local_smtp_server.h"
#include "platform/net/test_certificates.h"

namespace Engine {
namespace {

TEST(SmtpHeaderText, KeepsPlainTextEncodesTheRestAndDropsLineBreaks) {
    EXPECT_EQ(SmtpClient::HeaderText("Feedback from Corbell"), "Feedback from Corbell");
    // The line break is removed before encoding: the Base64 text decodes to "aBcc: x@y", so no
    // separate Bcc header can arise.
    EXPECT_EQ(SmtpClient::HeaderText("a\r\nBcc: x@y"), "=?UTF-8?B?YUJjYzogeEB5?=");
    EXPECT_EQ(SmtpClient::HeaderText("Caf\xC3\xA9"), "=?UTF-8?B?Q2Fmw6k=?=");
    EXPECT_EQ(SmtpClient::HeaderText("Line\nbreak"), "Linebreak");
}

class SmtpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a server.
        ASSERT_TRUE(server.Start()) << server.problem();
        NetTrust::SetTestCaFile(certs.caFile());
    }

    std::shared_ptr<SmtpClient> Client(const std::string& host, const std::string& password) {
        auto client = std::make_shared<SmtpClient>(host);
        client->port = server.port();
        client->enableSsl = true;
        client->user = "sender@example.test";
        client->password = password;
        client->timeoutSeconds = 20;
        return client;
    }

    // Sends and waits for the completion on the main thread.
    std::optional<SmtpResult> SendAndWait(SmtpClient& client, SmtpMessage message) {
        std::optional<SmtpResult> result;
        client.SendAsync(std::move(message), [&](const SmtpResult& r) { result = r; });
        // Waiting alone does not deliver the result; the frame after it does. An empty optional
        // therefore means that the callback never came.
        EXPECT_TRUE(SmtpClient::WaitUntilIdle(30.0));
        engine.RunFrames(1);
        return result;
    }

    static SmtpMessage Sample() {
        return {"sender@example.test", "Feedback from Corbell", "receiver@example.test", "Feedback from Corbell",
                "Name: Ann\nEmail: ann-home\n\nFeedback\n\nHi", {}};
    }

    EngineTestScope engine;
    // Declared before the server, which is built from them, and so destroyed after it.
    TestCertificates certs;
    LocalSmtpServer server{certs, "sender@example.test", "pass1234"};
};

TEST_F(SmtpTest, SendsOverStartTlsWithDisplayNameBodyAndAttachment) {
    const std::string attachment = certs.folder() + "/log.txt";
    // The temporary stream closes at the end of the statement, so all 10 bytes are in the file
    // before the client reads it. The folder's cleanup removes it.
    std::ofstream(attachment) << "0123456789";
    auto client = Client("localhost", "pass1234");
    SmtpMessage message = Sample();
    message.attachments = {attachment};
    const auto result = SendAndWait(*client, message);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->cancelled);
    ASSERT_EQ(result->error, "");

    ASSERT_EQ(server.MessageFiles().size(), 1u);
    const auto m = server.Message(0);
    EXPECT_EQ(m["mail_from"], "sender@example.test");
    EXPECT_EQ(m["rcpt_tos"], nlohmann::json::array({"receiver@example.test"}));
    EXPECT_EQ(m["login"], "sender@example.test");
    EXPECT_EQ(m["from"], "Feedback from Corbell <sender@example.test>");
    EXPECT_EQ(m["subject"], "Feedback from Corbell");
    EXPECT_EQ(m["body"].get<std::string>().substr(0, 43), "Name: Ann\nEmail: ann-home\n\nFeedback\n\nHi");
    ASSERT_EQ(m["attachments"].size(), 1u);
    EXPECT_EQ(m["attachments"][0]["name"], "log.txt");
    EXPECT_EQ(m["attachments"][0]["size"], 10);
}

TEST_F(SmtpTest, FailuresArriveAsErrors) {
    struct Case {
        const char* what;
        std::string host;
        std::string password;
        std::string to;
    };
    // Each case spoils one thing and leaves the rest valid. The last receiver would add a second
    // RCPT TO command if its line break reached the connection.
    const Case cases[] = {
        {"wrong password", "localhost", "wrong", "receiver@example.test"},
        {"the certificate names localhost, not 127.0.0.1", "127.0.0.1", "pass1234", "receiver@example.test"},
        {"a receiver with a line break", "localhost", "pass1234", "receiver@example.test\r\nRCPT TO:<x@y>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto client = Client(c.host, c.password);
        SmtpMessage message = Sample();
        message.to = c.to;
        const auto result = SendAndWait(*client, message);
        ASSERT_TRUE(result);
        EXPECT_NE(result->error, "");
    }
    EXPECT_TRUE(server.MessageFiles().empty());

    SCOPED_TRACE("an authority nobody trusts");
    // Comes last because it takes away the trust that the cases above rely on. Host and password
    // are now the right ones, so only the unknown authority can cause the error.
    NetTrust::SetTestCaFile({});
    auto client = Client("localhost", "pass1234");
    const auto result = SendAndWait(*client, Sample());
    ASSERT_TRUE(result);
    EXPECT_NE(result->error, "");
}

} // namespace
} // namespace Engine
