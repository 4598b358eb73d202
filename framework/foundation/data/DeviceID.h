// Device identity texts for analytics.
//
//   DeviceID::Get()        "<android id>_<unique device identifier>", the id
//                          being "android" when it is empty or cannot be read
//   DeviceID::GetAndroidID() the Android id, or "android"
//   DeviceInfoHelper       model, unique identifier; no advertising id here
//
// The Android id comes from the bridge's secure setting "android_id"; a
// failing read is written to the engine's error log and counts as empty.
#pragma once

#include <string>

namespace Ostrel {

class DeviceID {
public:
    static std::string Get();
    static std::string GetAndroidID();
};

class DeviceInfoHelper {
public:
    static std::string GetIDFA() { return {}; }
    static bool HasIDFA() { return false; }
    static std::string GetDeviceModel();
    static std::string GetUUID();
};

} // namespace Ostrel
