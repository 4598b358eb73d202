#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/AndroidBridge.h"
#include "platform/sdk/GameActivity.h"

namespace {

using namespace Engine;

class GameActivityTest : public ::testing::Test {
protected:
    void Script(const std::string& json) {
        const auto folder = std::filesystem::path(engine.persistentFolder()) / "StandIns";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "GameActivity.json") << json;
        World::Reset(); // the class reads its script when first used
    }
    // The payload goes in the second argument; the first is left as an empty value.
    static JavaValue Call(const char* method, JavaValue arg) {
        return JavaBridge::CallStatic(GameActivity::ClassName(), method, {JavaValue{}, std::move(arg)});
    }

    EngineTestScope engine;
};

TEST_F(GameActivityTest, EncipheringUsesAFreshIvAndOnlyTheSameKeyDeciphers) {
    Script(R"({"cipherKey": "000102030405060708090a0b0c0d0e0f"})");
    // Five bytes are padded to one block of 16, and the 16 bytes of the IV in front make 32.
    const JavaBytes plain{1, 2, 3, 4, 5};
    JavaBytes a = JavaAs<JavaBytes>(Call("HttpEncrypt", plain));
    JavaBytes b = JavaAs<JavaBytes>(Call("HttpEncrypt", plain));
    ASSERT_EQ(a.size(), 32u); // IV + one block
    EXPECT_NE(a, b);
    EXPECT_EQ(JavaAs<JavaBytes>(Call("HttpDecrypt", a)), plain);
    // Both results decipher although they differ, because each carries its own IV.
    EXPECT_EQ(JavaAs<JavaBytes>(Call("HttpDecrypt", b)), plain);

    // Another key mostly fails the padding check; about one time in 256 the
    // padding happens to look right and garbage comes back: never the text.
    Script(R"({"cipherKey": "ffeeddccbbaa99887766554433221100"})");
    // The bytes in "a" are a local copy made under the first key, so they outlast the reset inside
    // Script.
    const JavaValue other = Call("HttpDecrypt", a);
    if (const JavaBytes* bytes = std::get_if<JavaBytes>(&other)) {
        EXPECT_NE(*bytes, plain);
    } else {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(other));
    }
}

TEST_F(GameActivityTest, BadKeysAndBadArgumentsAnswerNull) {
    struct Case {
        const char* script;
        const char* method;
        JavaValue arg;
    };
    // Each row breaks one thing: no key, a key of the wrong length, a key of the right length with
    // letters that are not hex, text where bytes belong, 16 bytes that hold an IV but no block,
    // and a method that gets no answer even with a good key and argument.
    const Case cases[] = {
        {R"({})", "HttpEncrypt", JavaBytes{1}},
        {R"({"cipherKey": "short"})", "HttpEncrypt", JavaBytes{1}},
        {R"({"cipherKey": "zz0102030405060708090a0b0c0d0e0f"})", "HttpEncrypt", JavaBytes{1}},
        {R"({"cipherKey": "000102030405060708090a0b0c0d0e0f"})", "HttpEncrypt", std::string("text")},
        {R"({"cipherKey": "000102030405060708090a0b0c0d0e0f"})", "HttpDecrypt", JavaBytes(16, 0)},
        {R"({"cipherKey": "000102030405060708090a0b0c0d0e0f"})", "HttpCompress", JavaBytes{1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.method);
        Script(c.script);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(Call(c.method, c.arg)));
    }
}

TEST_F(GameActivityTest, TheClassFollowsTheApplicationIdentifier) {
    Application::identifier("org.corbell.one");
    // The name is read after the identifier is set, and it is the identifier with ".MainActivity"
    // behind it.
    EXPECT_EQ(GameActivity::ClassName(), "org.corbell.one.MainActivity");
    EXPECT_TRUE(JavaBridge::IsKnownClass("org.corbell.one.MainActivity"));
    EXPECT_TRUE(JavaAs<bool>(JavaBridge::CallStatic(GameActivity::ClassName(), "AfInitSuccess", {JavaValue{}})));
}

} // namespace
