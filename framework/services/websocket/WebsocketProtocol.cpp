/*
 * Builds and reads the two nested layers of a binary frame: a four-byte package header around a
 * body, and a five-byte message header inside a data package. For sending, ParseRoute turns a
 * route text into numbers, encode or encodeNotify hands them to encodeKind, and the resulting
 * bytes become the body given to PackageProtocol::encode. Received bytes take the opposite way,
 * through the package decode and then the message decode, which also rebuilds the route text. The
 * functions share no changing state, so they need no set order of calls. Input that does not fit
 * is reported as nullopt or false.
 */
#include "framework/services/websocket/WebsocketProtocol.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace Ostrel {

namespace {

// Indexed by the kind number, so the order matters: kind 2 gives 'C', kind 3 'N'. The array's size
// is also the limit tested by readable and RouteText, so adding a letter makes decode accept one
// more kind.
constexpr std::array<char, 5> kRouteLetters = {'F', 'S', 'C', 'N', 'P'};

// A hexadecimal field of a route text, as an unsigned number; nullopt when
// any character is not a hexadecimal digit.
std::optional<unsigned> HexField(std::string_view text) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character that is no digit, so "1G" reads 1 but leaves ptr
    // short of end and is refused. An empty field fails through ec. A "0x" prefix is not skipped.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

} // namespace

// ---- packages ----------------------------------------------------------------

std::optional<Bytes> PackageProtocol::encode(PackageType type, std::span<const std::uint8_t> body) {
    // Tested before the size is narrowed: a body of 0x1000000 bytes would otherwise be announced
    // with length 0.
    if (body.size() > kMaxBodyLength) return std::nullopt;
    Bytes out(HEADER_LENGTH + body.size());
    const auto length = static_cast<std::uint32_t>(body.size());
    out[0] = static_cast<std::uint8_t>(static_cast<int>(type));
    // Highest byte first: a body of 300 bytes (0x00012C) writes 00 01 2C.
    out[1] = static_cast<std::uint8_t>((length >> 16) & 0xFF);
    out[2] = static_cast<std::uint8_t>((length >> 8) & 0xFF);
    out[3] = static_cast<std::uint8_t>(length & 0xFF);
    std::copy(body.begin(), body.end(), out.begin() + HEADER_LENGTH);
    return out;
}

Bytes PackageProtocol::encode(PackageType type) {
    return Bytes{static_cast<std::uint8_t>(static_cast<int>(type)), 0, 0, 0};
}

std::optional<Package> PackageProtocol::decode(std::span<const std::uint8_t> buf) {
    if (buf.size() < HEADER_LENGTH) return std::nullopt;
    Package package;
    package.type = static_cast<PackageType>(buf[0]);
    package.body.assign(buf.begin() + HEADER_LENGTH, buf.end());
    package.length = static_cast<int>(package.body.size());
    return package;
}

std::optional<Package> PackageProtocol::decode(Bytes&& buf) {
    if (buf.size() < HEADER_LENGTH) return std::nullopt;
    Package package;
    package.type = static_cast<PackageType>(buf[0]);
    // Shifts the body down four places within the same storage, which saves an allocation but
    // still moves each body byte. The type has to be read before this, because afterwards buf[0]
    // is the first body byte.
    buf.erase(buf.begin(), buf.begin() + HEADER_LENGTH);
    package.body = std::move(buf);
    package.length = static_cast<int>(package.body.size());
    return package;
}

// ---- messages ----------------------------------------------------------------

bool MessageProtocol::readable(std::span<const std::uint8_t> buffer) {
    // The size test must come first, since it keeps buffer[1] from being read in a short buffer. A
    // second byte of 0x4F has kind 4 and passes; 0x50 has kind 5 and does not.
    return buffer.size() >= HEADER_LENGTH && (buffer[1] >> 4) < kRouteLetters.size();
}

std::optional<Bytes> MessageProtocol::encodeKind(unsigned kind, unsigned mid, short flag, short mainid, short subid,
                                                 std::span<const std::uint8_t> body) {
    // The main id travels in one byte, so 256 would arrive as 0 if it were let through.
    if (mainid < 0 || mainid > static_cast<short>(MSG_Route_Limit)) return std::nullopt;
    Bytes out(HEADER_LENGTH + body.size());
    out[0] = static_cast<std::uint8_t>(mid & 0xFF);
    // Kind 2 with flag 1 gives 0x21. Higher flag bits are cut off so that they cannot spill into
    // the kind: flag 17 also gives 0x21.
    out[1] = static_cast<std::uint8_t>(((kind & 0x0F) << 4) | (static_cast<unsigned>(flag) & MSG_Type_Mask));
    out[2] = static_cast<std::uint8_t>(mainid);
    // A negative sub id keeps its bit pattern, so -1 is sent as FF FF. The result needs no check:
    // out holds at least five bytes, enough for two at offset 3.
    WriteUInt16(static_cast<std::uint16_t>(subid), out, 3);
    std::copy(body.begin(), body.end(), out.begin() + HEADER_LENGTH);
    return out;
}

std::optional<Bytes> MessageProtocol::encode(unsigned mid, short flag, short mainid, short subid,
                                             std::span<const std::uint8_t> body) {
    return encodeKind(static_cast<unsigned>(MessageType::MSG_REQUEST), mid, flag, mainid, subid, body);
}

std::optional<Bytes> MessageProtocol::encodeNotify(unsigned mid, short flag, short mainid, short subid,
                                                   std::span<const std::uint8_t> body) {
    return encodeKind(static_cast<unsigned>(MessageType::MSG_NOTIFY), mid, flag, mainid, subid, body);
}

std::optional<Message> MessageProtocol::decode(std::span<const std::uint8_t> buffer) {
    if (!readable(buffer)) return std::nullopt;
    const unsigned kind = buffer[1] >> 4;
    Message message;
    message.mid = buffer[0];
    message.type = static_cast<MessageType>(kind);
    message.flag = buffer[1] & MSG_Type_Mask;
    message.mainid = buffer[2];
    // The result is unsigned, 0..65535: bytes 01 02 give 258, and a sub id sent as -1 reads back
    // as 65535.
    message.subid = static_cast<unsigned>(buffer[3]) * 256u + buffer[4];
    message.route = RouteText(kind, message.flag, message.mainid, message.subid);
    message.data.assign(buffer.begin() + HEADER_LENGTH, buffer.end());
    return message;
}

std::string MessageProtocol::RouteText(unsigned kind, unsigned flag, unsigned mainid, unsigned subid) {
    if (kind >= kRouteLetters.size()) return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string route(1, kRouteLetters[kind]);
    route += std::to_string(flag);
    route += kHex[(mainid >> 4) & 0xF];
    route += kHex[mainid & 0xF];
    // Takes the highest digit first and keeps leading zeros, so 258 is written as "0102".
    for (int shift = 12; shift >= 0; shift -= 4) route += kHex[(subid >> shift) & 0xF];
    return route;
}

std::optional<RouteParts> MessageProtocol::ParseRoute(std::string_view route) {
    // substr throws when its start lies past the end, so short texts are turned away first. The
    // letter at position 0 is not looked at and characters after the eighth are ignored; the kind
    // is set by the choice of encode or encodeNotify. "C1020304" gives flag 1, main id 2 and sub
    // id 0x0304.
    if (route.size() < 8) return std::nullopt;
    const auto flag = HexField(route.substr(1, 1));
    const auto mainid = HexField(route.substr(2, 2));
    const auto subid = HexField(route.substr(4, 4));
    if (!flag || !mainid || !subid) return std::nullopt;
    RouteParts parts;
    parts.flag = static_cast<short>(*flag);
    parts.mainid = static_cast<short>(static_cast<std::int16_t>(*mainid));
    parts.subid = static_cast<short>(static_cast<std::int16_t>(static_cast<std::uint16_t>(*subid)));
    return parts;
}

// ---- byte utilities ------------------------------------------------------------

bool MessageProtocol::WriteUInt32(std::uint32_t value, std::span<std::uint8_t> target, std::size_t offset) {
    // The offset is compared first because the subtraction is unsigned: an offset past the end
    // would wrap to a huge remainder and pass. The other byte utilities below use the same order.
    if (offset > target.size() || target.size() - offset < 4) return false;
    for (int i = 0; i < 4; ++i) target[offset + i] = static_cast<std::uint8_t>((value >> (24 - 8 * i)) & 0xFF);
    return true;
}

bool MessageProtocol::WriteUInt16(std::uint16_t value, std::span<std::uint8_t> target, std::size_t offset) {
    if (offset > target.size() || target.size() - offset < 2) return false;
    target[offset] = static_cast<std::uint8_t>(value >> 8);
    target[offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
    return true;
}

std::optional<std::uint16_t> MessageProtocol::ReadUInt16(std::span<const std::uint8_t> source, std::size_t offset) {
    if (offset > source.size() || source.size() - offset < 2) return std::nullopt;
    return static_cast<std::uint16_t>((source[offset] << 8) | source[offset + 1]);
}

bool MessageProtocol::CopyBytes(std::span<const std::uint8_t> source, std::span<std::uint8_t> target,
                                std::size_t offset) {
    // The whole source must fit or nothing is written; there is no partial copy.
    if (offset > target.size() || target.size() - offset < source.size()) return false;
    std::copy(source.begin(), source.end(), target.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

} // namespace Ostrel
