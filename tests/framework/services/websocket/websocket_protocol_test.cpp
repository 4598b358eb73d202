/*
 * Pins the byte layout of two nested protocol layers by comparing encoder and decoder results with
 * literal bytes. The package layer puts a type byte and a 24-bit body length before a body; the
 * message layer puts mid, a byte of kind and flag, mainid and a 16-bit subid before its data, and
 * also gives the header as a route text. Input that doesn't fit comes back as an empty result, not
 * an exception, which is why successful results are tested or dereferenced. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include "framework/services/websocket/WebsocketProtocol.h"

namespace Ostrel {
namespace {

TEST(PackageProtocol, EncodesTheHeaderAndHeartbeat) {
    const Bytes body{0xAA, 0xBB, 0xCC};
    EXPECT_EQ(*PackageProtocol::encode(PackageType::PKG_DATA, body), (Bytes{0, 0, 0, 3, 0xAA, 0xBB, 0xCC}));
    // Without a body argument, encode returns the bytes directly, so there is no dereference here;
    // the result matches that of an empty body, a header with length zero.
    EXPECT_EQ(PackageProtocol::encode(PackageType::PKG_HEARTBEAT), (Bytes{3, 0, 0, 0}));
    EXPECT_EQ(*PackageProtocol::encode(PackageType::PKG_KICK, Bytes{}), (Bytes{5, 0, 0, 0}));
    // The length is 24 bits, big-endian.
    const Bytes big(0x010203, 1);
    // 0x010203 is 66051 bytes. Its three length bytes all differ, so a swapped byte order would
    // show in the header.
    const Bytes framed = *PackageProtocol::encode(PackageType::PKG_DATA, big);
    EXPECT_EQ(Bytes(framed.begin(), framed.begin() + 4), (Bytes{0, 0x01, 0x02, 0x03}));
    EXPECT_EQ(framed.size(), big.size() + 4);
    EXPECT_FALSE(PackageProtocol::encode(PackageType::PKG_DATA, Bytes(PackageProtocol::kMaxBodyLength + 1)));
}

TEST(PackageProtocol, DecodesEveryByteAfterTheHeaderAndRefusesShortFrames) {
    // Length bytes that disagree with the frame's size are not consulted.
    const auto package = PackageProtocol::decode(Bytes{0, 0, 0, 99, 7, 8, 9});
    ASSERT_TRUE(package);
    EXPECT_EQ(package->type, PackageType::PKG_DATA);
    EXPECT_EQ(package->body, (Bytes{7, 8, 9}));
    // The length is taken from the body that was found, 3 bytes, and not from the 99 in the
    // header.
    EXPECT_EQ(package->length, 3);

    const auto heartbeat = PackageProtocol::decode(Bytes{3, 0, 0, 0});
    ASSERT_TRUE(heartbeat);
    EXPECT_EQ(heartbeat->type, PackageType::PKG_HEARTBEAT);
    EXPECT_TRUE(heartbeat->body.empty());

    // The type byte isn't checked against the known types: 200 comes through as it is, so a caller
    // has to handle values outside the enumeration.
    const auto unknown = PackageProtocol::decode(Bytes{200, 0, 0, 1, 5});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(static_cast<int>(unknown->type), 200);

    // The filler 3 is the heartbeat type, so the type is valid and the missing bytes are what gets
    // each frame refused.
    for (std::size_t n = 0; n < PackageProtocol::HEADER_LENGTH; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(PackageProtocol::decode(Bytes(n, 3)));
    }
}

TEST(MessageProtocol, EncodesRequestsAndNotifies) {
    const Bytes body{1, 2, 3};
    struct Case {
        bool notify;
        unsigned mid;
        short flag, mainid, subid;
        Bytes expected;
    };
    // The second byte holds the kind in its high four bits, 2 for a request and 3 for a notify,
    // and the flag in its low four. Flag 0x1C therefore loses its upper bit and gives 0x2C. A
    // subid of -1 is written as its 16 bits, FF FF.
    const Case cases[] = {
        {false, 1, 1, 2, 0x0304, {1, 0x21, 0x02, 0x03, 0x04, 1, 2, 3}},
        {true, 1, 1, 2, 0x0304, {1, 0x31, 0x02, 0x03, 0x04, 1, 2, 3}},
        {false, 253, 0, 255, -1, {253, 0x20, 0xFF, 0xFF, 0xFF, 1, 2, 3}},
        // Flags keep their low four bits.
        {false, 7, 0x1C, 0, 0, {7, 0x2C, 0, 0, 0, 1, 2, 3}},
        {true, 7, -1, 0, 0, {7, 0x3F, 0, 0, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mid << " flag " << c.flag);
        const auto bytes = c.notify ? MessageProtocol::encodeNotify(c.mid, c.flag, c.mainid, c.subid, body)
                                    : MessageProtocol::encode(c.mid, c.flag, c.mainid, c.subid, body);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, c.expected);
    }
    // mainid has one byte in the header. Unlike the flag it isn't masked: 256 and -1 are refused,
    // since cutting them down would address another route.
    EXPECT_FALSE(MessageProtocol::encode(1, 0, 256, 0, body));
    EXPECT_FALSE(MessageProtocol::encodeNotify(1, 0, -1, 0, body));
}

TEST(MessageProtocol, DecodesHeaderRouteAndData) {
    struct Case {
        Bytes bytes;
        MessageType type;
        const char* route;
        unsigned mid, flag, mainid, subid;
        Bytes data;
    };
    // A route is the kind's letter, the flag in decimal, mainid as two hex digits and subid as
    // four: 0x11, 0x0A, 0x01, 0x02 gives S, 1, 0A, 0102. Kind 0 has the letter F although it is
    // written here as a cast. A message may end right after its header, leaving the data empty.
    const Case cases[] = {
        {{9, 0x11, 0x0A, 0x01, 0x02}, MessageType::MSG_RESPONSE, "S10A0102", 9, 1, 0x0A, 0x0102, {}},
        {{1, 0x2C, 0x02, 0x03, 0x04, 5},
         MessageType::MSG_REQUEST,
         "C1202"
         "0304",
         1,
         12,
         2,
         0x0304,
         {5}},
        {{2, 0x30, 0xFF, 0xFF, 0xFF, 1, 2}, MessageType::MSG_NOTIFY, "N0FFFFFF", 2, 0, 255, 0xFFFF, {1, 2}},
        {{3, 0x4F, 0x00, 0x00, 0x00}, MessageType::MSG_PUSH, "P15000000", 3, 15, 0, 0, {}},
        {{4, 0x05, 0x10, 0xAB, 0xCD}, static_cast<MessageType>(0), "F510ABCD", 4, 5, 0x10, 0xABCD, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        const auto m = MessageProtocol::decode(c.bytes);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->type, c.type);
        EXPECT_EQ(m->route, c.route);
        EXPECT_EQ(m->mid, c.mid);
        EXPECT_EQ(m->flag, c.flag);
        EXPECT_EQ(m->mainid, c.mainid);
        EXPECT_EQ(m->subid, c.subid);
        EXPECT_EQ(m->data, c.data);
    }
    // Flag 12 makes a route of nine characters.
    EXPECT_EQ(MessageProtocol::decode(Bytes{1, 0x2C, 0x02, 0x03, 0x04})->route.size(), 9u);
}

TEST(MessageProtocol, RefusesShortBodiesAndKindsWithoutALetter) {
    // 0x21 would be a valid request byte, so the length alone causes the refusal.
    for (std::size_t n = 0; n < MessageProtocol::HEADER_LENGTH; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(MessageProtocol::decode(Bytes(n, 0x21)));
    }
    // Kinds 0 to 4 have letters, as the cases above show; 5 to 15 fill the rest of the four bits.
    // Kind 5, for example, is sent as 0x50.
    for (unsigned kind = 5; kind < 16; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(MessageProtocol::decode(Bytes{1, static_cast<std::uint8_t>(kind << 4), 0, 0, 0}));
    }
}

TEST(MessageProtocol, ReadsRouteTextsByPosition) {
    struct Case {
        const char* route;
        bool ok;
        short flag, mainid, subid;
    };
    // Character 0 is skipped whatever it is, character 1 is the flag as one hex digit, 2 and 3 are
    // mainid, 4 to 7 are subid, and anything after that is ignored. The subid lands in a signed
    // short, so FFFF reads as -1 and 8000 as -32768.
    const Case cases[] = {
        {"C1020304", true, 1, 2, 0x0304},
        {"xF0AFFFF", true, 15, 10, -1},
        {"N0FF8000", true, 0, 255, -32768},
        {"C1020304tail", true, 1, 2, 0x0304},
        {"c1020304", true, 1, 2, 0x0304},
        {"C10203", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"Cx020304", false, 0, 0, 0},
        {"C10G0304", false, 0, 0, 0},
        {"C102030-", false, 0, 0, 0},
        {"C1 20304", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        const auto parts = MessageProtocol::ParseRoute(c.route);
        ASSERT_EQ(parts.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(parts->flag, c.flag);
        EXPECT_EQ(parts->mainid, c.mainid);
        EXPECT_EQ(parts->subid, c.subid);
    }
}

TEST(MessageProtocol, ByteUtilitiesStayInsideTheirBuffers) {
    Bytes buffer(6, 0);
    // Four bytes at offset 2 end exactly at the buffer's sixth byte; at offset 3 they would need a
    // seventh, and the write is refused.
    EXPECT_TRUE(MessageProtocol::WriteUInt32(0x01020304, buffer, 2));
    EXPECT_EQ(buffer, (Bytes{0, 0, 1, 2, 3, 4}));
    EXPECT_FALSE(MessageProtocol::WriteUInt32(1, buffer, 3));
    EXPECT_TRUE(MessageProtocol::WriteUInt16(0xBEEF, buffer, 0));
    EXPECT_EQ(*MessageProtocol::ReadUInt16(buffer, 0), 0xBEEF);
    EXPECT_FALSE(MessageProtocol::WriteUInt16(1, buffer, 5));
    EXPECT_FALSE(MessageProtocol::ReadUInt16(buffer, 5));
    EXPECT_FALSE(MessageProtocol::ReadUInt16(buffer, 99));
    EXPECT_TRUE(MessageProtocol::CopyBytes(Bytes{9, 9}, buffer, 4));
    EXPECT_FALSE(MessageProtocol::CopyBytes(Bytes{9, 9}, buffer, 5));
    // Two characters but three bytes, as the accented letter takes two in UTF-8.
    EXPECT_EQ(MessageProtocol::Utf8ByteCount("h\xC3\xA9"), 3u);
}

} // namespace
} // namespace Ostrel
