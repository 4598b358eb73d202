/*
 * Holds one process-wide set of device values behind a single mutex; the public calls lock it,
 * then read or change that set. The set is built on first use, which also signs up for the
 * engine's world reset, so a reset puts the defaults back. The ids are hashes of the machine's id,
 * which keeps them equal from run to run.
 */
#include "platform/sdk/Device.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "platform/engine/LogSink.h"
#include "platform/engine/World.h"

namespace Engine {

namespace {

// 64-bit FNV-1a: xor the byte in, then multiply, with overflow wrapping as unsigned arithmetic
// does. Reading bytes as unsigned char keeps those above 127 from being sign-extended into the
// upper bits.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string Hex64(std::uint64_t v) {
    // Sixteen digits and the closing zero. The padding fixes the width, so 255 gives
    // 00000000000000ff.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string MachineId() {
    std::ifstream in("/etc/machine-id");
    std::string id;
    if (in) std::getline(in, id);
    return id;
}

struct DeviceState {
    std::string androidId;
    std::string readFailure;
    std::string model;
    std::string uniqueId;
    AndroidDisplayMetrics metrics;
    bool hasVibrator = true;
    int vibrateCount = 0;
    std::int64_t lastVibrate = 0;

    void Defaults() {
        std::string machine = MachineId();
        androidId = machine.empty() ? std::string() : Hex64(Fnv1a(machine, 14695981039346656037ull));
        // Two 16-digit halves make 32 characters, the length of the fallback too. The first half
        // uses another seed and the second another text, so neither repeats the hash behind
        // androidId.
        uniqueId = machine.empty() ? std::string(32, '0')
                                   : Hex64(Fnv1a(machine, 0x84222325cbf29ce4ull)) +
                                         Hex64(Fnv1a(machine + "/device", 14695981039346656037ull));
        readFailure.clear();
        model = "Corbell Desktop";
        metrics = AndroidDisplayMetrics{};
        hasVibrator = true;
        vibrateCount = 0;
        lastVibrate = 0;
    }
};

std::mutex& Mutex() {
    // Never deleted, so calls made while static objects are destroyed still find a live mutex.
    static std::mutex* m = new std::mutex();
    return *m;
}

// Called with the lock held.
DeviceState& State() {
    static DeviceState* state = [] {
        auto* s = new DeviceState();
        s->Defaults();
        // The listener locks the same non-recursive mutex, so a world reset must not be started
        // while it is held.
        World::AddResetListener([] { AndroidDevice::ResetToDefaults(); });
        return s;
    }();
    return *state;
}

} // namespace

std::string AndroidDevice::SecureGetString(std::string_view key) {
    std::lock_guard lock(Mutex());
    DeviceState& s = State();
    // Checked before the key, so a set failure makes every key throw.
    if (!s.readFailure.empty()) throw std::runtime_error(s.readFailure);
    return key == "android_id" ? s.androidId : std::string();
}

void AndroidDevice::SetAndroidId(std::string id) {
    std::lock_guard lock(Mutex());
    State().androidId = std::move(id);
}

void AndroidDevice::SetSecureReadFailure(std::string message) {
    std::lock_guard lock(Mutex());
    State().readFailure = std::move(message);
}

std::string AndroidDevice::deviceModel() {
    std::lock_guard lock(Mutex());
    return State().model;
}

void AndroidDevice::deviceModel(std::string model) {
    std::lock_guard lock(Mutex());
    State().model = std::move(model);
}

std::string AndroidDevice::deviceUniqueIdentifier() {
    std::lock_guard lock(Mutex());
    return State().uniqueId;
}

void AndroidDevice::deviceUniqueIdentifier(std::string id) {
    std::lock_guard lock(Mutex());
    State().uniqueId = std::move(id);
}

AndroidDisplayMetrics AndroidDevice::displayMetrics() {
    std::lock_guard lock(Mutex());
    return State().metrics;
}

void AndroidDevice::displayMetrics(const AndroidDisplayMetrics& metrics) {
    std::lock_guard lock(Mutex());
    State().metrics = metrics;
}

bool AndroidDevice::hasVibrator() {
    std::lock_guard lock(Mutex());
    return State().hasVibrator;
}

void AndroidDevice::hasVibrator(bool value) {
    std::lock_guard lock(Mutex());
    State().hasVibrator = value;
}

void AndroidDevice::Vibrate(std::int64_t milliseconds) {
    {
        std::lock_guard lock(Mutex());
        DeviceState& s = State();
        // Without a vibrator the request leaves no trace: no count, no duration, no log line.
        if (!s.hasVibrator) return;
        ++s.vibrateCount;
        s.lastVibrate = milliseconds;
    }
    // Logged once the block above has released the lock.
    LogSink::Info("Vibrate " + std::to_string(milliseconds) + " ms");
}

int AndroidDevice::vibrateCount() {
    std::lock_guard lock(Mutex());
    return State().vibrateCount;
}

std::int64_t AndroidDevice::lastVibrateMilliseconds() {
    std::lock_guard lock(Mutex());
    return State().lastVibrate;
}

void AndroidDevice::ResetToDefaults() {
    std::lock_guard lock(Mutex());
    State().Defaults();
}

} // namespace Engine
