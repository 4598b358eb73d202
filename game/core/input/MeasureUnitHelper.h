// A counter of four decimal places (units, thousands, millions, billions)
// kept in the preference store, shown short with K, M or B:
//
//   MeasureUnitHelper::AddCount(0, 0, 0, 600);   // 500 -> "1.1K"
//   MeasureUnitHelper::GetTotalCount();
//
// Amounts are given place by place (-999..999 for the lower three, any int
// for billions). An addition that would make the count negative answers
// false and stores nothing. Every call reloads the stored places first.
#pragma once

#include <string>

namespace Corbell::Game {

class MeasureUnitHelper {
public:
    static constexpr const char* m_Thousand = "K";
    static constexpr const char* m_Millsion = "M";
    static constexpr const char* m_Billion = "B";
    static constexpr int m_Scale = 1000;
    static constexpr const char* BILL_COUNT_KEY = "Bill_count_key";
    static constexpr const char* MILLL_COUNT_KEY = "mill_count_key";
    static constexpr const char* THOUSAND_COUNT_KEY = "thousand_count_key";
    static constexpr const char* NORAML_COUNT_KEY = "normal_count_key";

    static bool AddCount(int BCount, int MCount, int KCount, int normal);
    static std::string GetTotalCount();
    // True when the stored count is at least the given amount.
    static bool CompareToTotal(int BCount, int MCount, int KCount, int normal);

private:
    struct Places {
        int bill = 0, mill = 0, kill = 0, normal = 0;
    };
    static Places Load();
    static void Save(const Places& p);
    static std::string Short(int whole, int below, const char* suffix);
};

} // namespace Corbell::Game
