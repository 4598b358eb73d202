// The strict NRBF reader on arbitrary bytes. A stream it accepts must write
// back, when the writer takes it, into a stream the reader accepts again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/engine/LogSink.h"
#include "platform/serial/Nrbf.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::LogSink::SetTerminalEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::Nrbf::NrbfLimits limits;
    limits.maxItems = 100000;
    limits.maxArrayLength = 100000;
    const Engine::Nrbf::ReadResult result = Engine::Nrbf::ReadNrbf(std::span<const std::uint8_t>(data, size), limits);
    if (!result.ok()) return 0;
    const auto written = Engine::Nrbf::WriteNrbf(*result.root, result.root->libraryName);
    if (written && !Engine::Nrbf::ReadNrbf(std::span<const std::uint8_t>(*written), limits).ok()) std::abort();
    return 0;
}
