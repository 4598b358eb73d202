/*
 * Builds identity texts from values the Android bridge returns, asking it again on each call. An
 * id read that fails or comes back empty ends in a fixed word, so the first part of the combined
 * text is never empty.
 */
#include "framework/foundation/data/DeviceID.h"

#include <exception>

#include "platform/engine/LogSink.h"
#include "platform/sdk/Device.h"

namespace Ostrel {

namespace {

// The raw id; empty when the bridge call failed (logged).
std::string ReadAndroidId() {
    // Stops exceptions derived from std::exception here, so callers see a failed read as an empty
    // id.
    try {
        return Engine::AndroidDevice::SecureGetString("android_id");
    } catch (const std::exception& ex) {
        Engine::LogSink::Error(ex.what());
        return {};
    }
}

} // namespace

std::string DeviceID::GetAndroidID() {
    std::string id = ReadAndroidId();
    return id.empty() ? std::string("android") : id;
}

std::string DeviceID::Get() { return GetAndroidID() + "_" + Engine::AndroidDevice::deviceUniqueIdentifier(); }

std::string DeviceInfoHelper::GetDeviceModel() { return Engine::AndroidDevice::deviceModel(); }

std::string DeviceInfoHelper::GetUUID() { return Engine::AndroidDevice::deviceUniqueIdentifier(); }

} // namespace Ostrel
