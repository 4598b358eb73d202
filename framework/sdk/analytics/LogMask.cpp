#include "framework/sdk/analytics/LogMask.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/sdk/SdkRecord.h"

namespace Ostrel::LogMask {

namespace {

constexpr std::array<std::string_view, 17> kIdentifierKeys = {
    "udid",
    "device_id",
    "deviceid",
    "advertising_id",
    "advertisingid",
    "gaid",
    "idfa",
    "idfv",
    "android_id",
    "androidid",
    "imei",
    "oaid",
    "customer_user_id",
    "user_id",
    "appsflyer_id",
    "af_click_id",
    "click_id",
};

void MaskTree(nlohmann::ordered_json& node) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            // An object or array under an identifier key is not masked whole; it is descended into
            // and its own keys decide.
            if (IsIdentifierKey(it.key()) && !it.value().is_structured()) {
                // Non-strings are masked by their JSON text and become strings: 123456789 turns
                // into "***6789".
                it.value() = Mask(it.value().is_string() ? it.value().get<std::string>() : it.value().dump());
            } else {
                MaskTree(it.value());
            }
        }
    } else if (node.is_array()) {
        for (auto& item : node) MaskTree(item);
    }
}

} // namespace

bool IsIdentifierKey(std::string_view key) {
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Matches the whole key, ignoring case: "GAID" is found, "my_gaid" is not.
    return std::find(kIdentifierKeys.begin(), kIdentifierKeys.end(), lower) != kIdentifierKeys.end();
}

std::string Mask(std::string_view value) { return Engine::SdkRecord::MaskId(value); }

std::string ForKey(std::string_view key, std::string_view value) {
    return IsIdentifierKey(key) ? Mask(value) : std::string(value);
}

std::string MaskJsonText(std::string_view text) {
    if (text.size() > kMaxJsonBytes) return "(" + std::to_string(text.size()) + " bytes, not echoed)";
    nlohmann::ordered_json data = nlohmann::ordered_json::parse(text, nullptr, false);
    if (data.is_discarded()) return "(" + std::to_string(text.size()) + " bytes, not JSON)";
    MaskTree(data);
    return data.dump();
}

} // namespace Ostrel::LogMask
