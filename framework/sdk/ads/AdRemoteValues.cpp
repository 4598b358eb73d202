/*
 * Turns text from the remote config table into optional ad tuning numbers. An absent row gives
 * nullopt silently; text that does not parse is logged and gives nullopt too, so a caller can keep
 * its built-in value either way.
 */
#include "framework/sdk/ads/AdRemoteValues.h"

#include <charconv>
#include <string>

#include "framework/foundation/core/Log.h"
#include "framework/tables/TDRemoteConfigTable.h"

namespace Ostrel::AdRemoteValues {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

template <class T>
std::optional<T> Parse(std::string_view text) {
    text = Trim(text);
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole trimmed text: "12" gives 12, while "12s", "+5", or "3.5" read
    // as int give nullopt.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

template <class T>
std::optional<T> Read(std::string_view key) {
    auto row = TDRemoteConfigTable::GetData(key);
    if (!row) return std::nullopt;
    auto value = Parse<T>(row->value());
    if (!value) Log::w("Ad tuning value {0} is no number: \"{1}\"; the built-in value stays", std::string(key), row->value());
    return value;
}

} // namespace

std::optional<int> Int(std::string_view key) { return Read<int>(key); }
std::optional<float> Float(std::string_view key) { return Read<float>(key); }

std::optional<std::vector<int>> IntList(std::string_view key) {
    auto row = TDRemoteConfigTable::GetData(key);
    if (!row) return std::nullopt;
    std::vector<int> list;
    std::string_view rest = Trim(row->value());
    // A blank value is a valid empty list, unlike an absent row, which gives nullopt.
    if (rest.empty()) return list;
    for (;;) {
        const auto cut = rest.find('#');
        // Without a further '#', cut is npos and substr takes all the rest. "5#10" gives 5 and 10;
        // one bad or empty item, as in "5##10" or "5#", rejects the whole list.
        auto item = Parse<int>(rest.substr(0, cut));
        if (!item) {
            Log::w("Ad tuning value {0} is no list of numbers: \"{1}\"; the built-in value stays", std::string(key), row->value());
            return std::nullopt;
        }
        list.push_back(*item);
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return list;
}

} // namespace Ostrel::AdRemoteValues
