// The Android bridge's device calls: the secure setting "android_id", the
// device model and unique identifier, the default display's metrics and the
// vibrator.
//
// This machine has no Java side; the values are the stand-in's settings.
// Defaults: an Android id and a unique identifier derived from the machine's
// id (/etc/machine-id; the same on every run of one machine, empty and
// "0000..." when it cannot be read), the model "Corbell Desktop", a
// 1080 x 1920 display at 480 dpi (density 3). Tests and the run change them
// with the setters; an engine world reset restores the defaults.
//
// SecureGetString throws std::runtime_error when a read failure was set,
// as the bridge call does when the Java side raises. Thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

struct AndroidDisplayMetrics {
    float density = 3.0f;
    int densityDpi = 480;
    int widthPixels = 1080;
    int heightPixels = 1920;
    float scaledDensity = 3.0f;
    float xdpi = 480.0f;
    float ydpi = 480.0f;
};

class AndroidDevice {
public:
    // Settings.Secure.getString(contentResolver, key): the Android id for
    // "android_id", the empty text for other keys.
    static std::string SecureGetString(std::string_view key);
    static void SetAndroidId(std::string id);
    // A non-empty message makes SecureGetString throw it; "" clears.
    static void SetSecureReadFailure(std::string message);

    // The device model text and the unique device identifier.
    static std::string deviceModel();
    static void deviceModel(std::string model);
    static std::string deviceUniqueIdentifier();
    static void deviceUniqueIdentifier(std::string id);

    static AndroidDisplayMetrics displayMetrics();
    static void displayMetrics(const AndroidDisplayMetrics& metrics);

    // The vibrator service: records each request (and logs it).
    static bool hasVibrator();
    static void hasVibrator(bool value);
    static void Vibrate(std::int64_t milliseconds);
    static int vibrateCount();
    static std::int64_t lastVibrateMilliseconds();

    // Back to the defaults above.
    static void ResetToDefaults();
};

} // namespace Engine
