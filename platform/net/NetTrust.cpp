/*
 * Keeps one path behind a mutex and hands out copies, since SMTP workers read it while another
 * thread may set it.
 */
#include "platform/net/NetTrust.h"

#include <mutex>

#include "platform/engine/World.h"

namespace Engine {

namespace {

// A function-local static exists before its first use, even during static initialization.
std::mutex& TrustMutex() {
    static std::mutex m;
    return m;
}

std::string& TrustFile() {
    static std::string file;
    return file;
}

[[maybe_unused]] const int s_ResetListener = World::AddResetListener([] { NetTrust::SetTestCaFile({}); });

} // namespace

void NetTrust::SetTestCaFile(std::string path) {
    std::lock_guard lock(TrustMutex());
    TrustFile() = std::move(path);
}

std::string NetTrust::testCaFile() {
    std::lock_guard lock(TrustMutex());
    return TrustFile();
}

} // namespace Engine
