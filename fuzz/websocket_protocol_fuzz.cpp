// The websocket framing on arbitrary bytes: a received frame read as a
// package, its body read as a message. A message that reads encodes back
// (same kind, id, flag, main and sub id, data) into bytes that read alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "framework/services/websocket/WebsocketProtocol.h"

using namespace Ostrel;

namespace {

void CheckMessage(std::span<const std::uint8_t> bytes) {
    const auto message = MessageProtocol::decode(bytes);
    if (!message) return;
    const auto encoded =
        MessageProtocol::encodeKind(static_cast<unsigned>(message->type), message->mid,
                                    static_cast<short>(message->flag), static_cast<short>(message->mainid),
                                    static_cast<short>(static_cast<std::uint16_t>(message->subid)), message->data);
    if (!encoded) std::abort();
    const auto again = MessageProtocol::decode(*encoded);
    if (!again || again->type != message->type || again->route != message->route || again->mid != message->mid ||
        again->flag != message->flag || again->mainid != message->mainid || again->subid != message->subid ||
        again->data != message->data)
        std::abort();
    // A route text made on reading is read back by position to the same ids.
    const auto parts = MessageProtocol::ParseRoute(message->route);
    if (message->flag < 10) {
        if (!parts || static_cast<unsigned>(parts->flag) != message->flag ||
            static_cast<unsigned>(parts->mainid) != message->mainid ||
            static_cast<std::uint16_t>(parts->subid) != message->subid)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    if (const auto package = PackageProtocol::decode(input)) {
        if (static_cast<std::size_t>(package->length) != size - PackageProtocol::HEADER_LENGTH) std::abort();
        const auto framed = PackageProtocol::encode(package->type, package->body);
        if (!framed) std::abort();
        const auto again = PackageProtocol::decode(*framed);
        if (!again || again->type != package->type || again->body != package->body) std::abort();
        CheckMessage(package->body);
    }
    CheckMessage(input);
    (void)MessageProtocol::ParseRoute(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
