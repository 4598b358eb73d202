// The values and parameter maps of analytics events.
//
//     EventDic params;                       // text values, insertion order kept
//     params.Set("page", "MainGamePanel");
//     EventObjDic values;                    // typed values
//     values.Set("level", 3); values.Set("revenue", 0.25);
//     AnalyticsText(AnalyticsValue(2.99f))   // "2.99": shortest text that reads back
//
// An AnalyticsValue keeps int, 64-bit int, float, double, bool and text
// apart, so each service gets the type the caller meant; the empty state is
// a missing (null) label. Maps keep their insertion order and travel by
// pointer: null means "no map", and an adapter that adds to the caller's map
// leaves its additions there for the adapters after it and for the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Ostrel {

using AnalyticsValue = std::variant<std::monostate, int, std::int64_t, float, double, bool, std::string>;

// The value as text: numbers by the shortest text that reads back to the same
// value (2.99f -> "2.99", 100 -> "100"), bools "True"/"False", null "".
std::string AnalyticsText(const AnalyticsValue& value);
std::string AnalyticsText(float value);
std::string AnalyticsText(double value);
// The value as JSON of its own type (null for the empty state).
nlohmann::ordered_json AnalyticsJson(const AnalyticsValue& value);

// A map that keeps its insertion order; setting a present key replaces its
// value in place.
template <class V>
class OrderedDic {
public:
    using Entry = std::pair<std::string, V>;

    OrderedDic() = default;
    OrderedDic(std::initializer_list<Entry> entries) {
        for (const auto& e : entries) Set(e.first, e.second);
    }

    void Set(std::string_view key, V value) {
        if (V* v = Find(key)) {
            *v = std::move(value);
            return;
        }
        m_Entries.emplace_back(std::string(key), std::move(value));
    }
    V* Find(std::string_view key) {
        for (auto& e : m_Entries) {
            if (e.first == key) return &e.second;
        }
        return nullptr;
    }
    const V* Find(std::string_view key) const { return const_cast<OrderedDic*>(this)->Find(key); }
    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    void Clear() { m_Entries.clear(); }
    std::size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    auto begin() { return m_Entries.begin(); }
    auto end() { return m_Entries.end(); }
    auto begin() const { return m_Entries.begin(); }
    auto end() const { return m_Entries.end(); }
    bool operator==(const OrderedDic&) const = default;

private:
    std::vector<Entry> m_Entries;
};

using EventDic = OrderedDic<std::string>;
using EventObjDic = OrderedDic<AnalyticsValue>;

// Both maps as JSON objects (order kept); a null map gives JSON null.
nlohmann::ordered_json AnalyticsJson(const EventDic* dic);
nlohmann::ordered_json AnalyticsJson(const EventObjDic* dic);

} // namespace Ostrel
