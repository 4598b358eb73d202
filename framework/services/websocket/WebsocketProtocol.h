// The binary framing spoken over the game's websocket: a package carries a
// message.
//
// Package (one binary frame each):
//   byte 0      package type (PackageType)
//   bytes 1..3  body length, unsigned 24-bit big-endian (the body alone)
//   bytes 4..   body
// Message (the body of a PKG_DATA package):
//   byte 0      message id, 1..253
//   byte 1      high four bits: kind (MessageType); low four bits: flag
//   byte 2      main id
//   bytes 3..4  sub id, big-endian
//   bytes 5..   message body
//
// A message is named by a route text: kind letter, flag in decimal, main id
// as two and sub id as four upper-case hexadecimal digits ("S10A0102"). A
// route text given for sending is read by position: character 1 is the flag
// (one hexadecimal digit), 2..3 the main id, 4..7 the sub id.
//
// Readers of received bytes are bounded: a package under 4 bytes, a message
// under 5 bytes or a message kind above 4 decodes to nothing (never read
// past the end). This file has no engine includes, so the fuzz target
// builds it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel {

using Bytes = std::vector<std::uint8_t>;

enum class PackageType : int {
    PKG_DATA = 0,
    PKG_HANDSHAKE = 1,
    PKG_HANDSHAKE_ACK = 2,
    PKG_HEARTBEAT = 3,
    PKG_DATA_CLOSE = 4,
    PKG_KICK = 5,
};

enum class MessageType : int {
    MSG_RESPONSE = 1,
    MSG_REQUEST = 2,
    MSG_NOTIFY = 3,
    MSG_PUSH = 4,
};

struct Package {
    PackageType type = PackageType::PKG_DATA; // any byte value, named or not
    int length = 0;                           // the body's size
    Bytes body;
};

struct Message {
    MessageType type = MessageType::MSG_RESPONSE; // 0..4
    std::string route;
    unsigned mid = 0;
    unsigned flag = 0;
    unsigned mainid = 0;
    unsigned subid = 0;
    Bytes data;
};

// Flag, main id and sub id read from a route text.
struct RouteParts {
    short flag = 0;
    short mainid = 0;
    short subid = 0;
};

class PackageProtocol {
public:
    static constexpr std::size_t HEADER_LENGTH = 4;
    static constexpr std::size_t kMaxBodyLength = 0xFFFFFF;

    // Header and a copy of body; nullopt when the body is longer than the
    // 24-bit length can say.
    static std::optional<Bytes> encode(PackageType type, std::span<const std::uint8_t> body);
    // The four bytes type, 0, 0, 0.
    static Bytes encode(PackageType type);
    // Type from byte 0, body = every byte after the header (the length bytes
    // are not consulted); nullopt for fewer than 4 bytes.
    static std::optional<Package> decode(std::span<const std::uint8_t> buf);
    // The same, taking the frame's storage for the body (no copy).
    static std::optional<Package> decode(Bytes&& buf);
};

class MessageProtocol {
public:
    static constexpr std::size_t HEADER_LENGTH = 5;
    static constexpr unsigned MSG_Type_Mask = 15;
    static constexpr unsigned MSG_Route_Mask = 1;
    static constexpr unsigned MSG_Route_Limit = 255;

    // A request (kind 2) or a notify (kind 3); the flag keeps its low four
    // bits. nullopt when mainid is outside 0..255.
    static std::optional<Bytes> encode(unsigned mid, short flag, short mainid, short subid,
                                       std::span<const std::uint8_t> body);
    static std::optional<Bytes> encodeNotify(unsigned mid, short flag, short mainid, short subid,
                                             std::span<const std::uint8_t> body);
    // Any kind 0..15 (the two above are this with 2 and 3).
    static std::optional<Bytes> encodeKind(unsigned kind, unsigned mid, short flag, short mainid, short subid,
                                           std::span<const std::uint8_t> body);
    // nullopt for fewer than 5 bytes or a kind above 4 (no route letter).
    static std::optional<Message> decode(std::span<const std::uint8_t> buffer);
    // Whether decode would read it (its header alone is looked at).
    static bool readable(std::span<const std::uint8_t> buffer);

    // "{letter}{flag}{mainid:X2}{subid:X4}"; empty for a kind above 4.
    static std::string RouteText(unsigned kind, unsigned flag, unsigned mainid, unsigned subid);
    // Reads a route text for sending; nullopt when it is shorter than 8
    // characters or a field is not hexadecimal. Main and sub id are read as
    // signed 16-bit numbers ("FFFF" is -1).
    static std::optional<RouteParts> ParseRoute(std::string_view route);

    // ---- byte utilities (false when the target is too short) ----
    static bool WriteUInt32(std::uint32_t value, std::span<std::uint8_t> target, std::size_t offset);
    static bool WriteUInt16(std::uint16_t value, std::span<std::uint8_t> target, std::size_t offset);
    static std::optional<std::uint16_t> ReadUInt16(std::span<const std::uint8_t> source, std::size_t offset);
    static std::size_t Utf8ByteCount(std::string_view text) { return text.size(); }
    static bool CopyBytes(std::span<const std::uint8_t> source, std::span<std::uint8_t> target, std::size_t offset);
};

} // namespace Ostrel
