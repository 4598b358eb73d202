/*
 * Turns the variant analytics value into text or JSON, and whole dictionaries into JSON objects.
 * Both directions share one number formatter, so a float reads the same as text and as a JSON
 * number. Null dictionaries become JSON null, distinct from the empty object of an empty
 * dictionary.
 */
#include "framework/sdk/analytics/AnalyticsValue.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace Ostrel {

namespace {

template <class F>
std::string ShortestText(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return {};
    return std::string(buf, end);
}

} // namespace

std::string AnalyticsText(float value) { return ShortestText(value); }
std::string AnalyticsText(double value) { return ShortestText(value); }

// No value and an empty string both give an empty text, so callers that must tell them apart test
// the variant first.
std::string AnalyticsText(const AnalyticsValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(int v) const { return std::to_string(v); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(float v) const { return ShortestText(v); }
        std::string operator()(double v) const { return ShortestText(v); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

nlohmann::ordered_json AnalyticsJson(const AnalyticsValue& value) {
    struct Visitor {
        nlohmann::ordered_json operator()(std::monostate) const { return nullptr; }
        nlohmann::ordered_json operator()(int v) const { return v; }
        nlohmann::ordered_json operator()(std::int64_t v) const { return v; }
        // A float goes out as the double its shortest text means (2.99f as 2.99).
        nlohmann::ordered_json operator()(float v) const {
            if (!std::isfinite(v)) return ShortestText(v);
            return std::stod(ShortestText(v));
        }
        nlohmann::ordered_json operator()(double v) const {
            // JSON has no number for NaN or the infinities, and the library would write null, so
            // they go out as text.
            if (!std::isfinite(v)) return ShortestText(v);
            return v;
        }
        nlohmann::ordered_json operator()(bool v) const { return v; }
        nlohmann::ordered_json operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

nlohmann::ordered_json AnalyticsJson(const EventDic* dic) {
    if (!dic) return nullptr;
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [k, v] : *dic) j[k] = v;
    return j;
}

nlohmann::ordered_json AnalyticsJson(const EventObjDic* dic) {
    if (!dic) return nullptr;
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // An entry holding no value stays in the object as null and is not left out.
    for (const auto& [k, v] : *dic) j[k] = AnalyticsJson(v);
    return j;
}

} // namespace Ostrel
