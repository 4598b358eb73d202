/*
 * Formats large values, weights, times and table texts for display. Minify scales a value by
 * powers of a thousand and takes its suffix by position from Suffixes, so the loop's range and the
 * table's size are tied together. MinifyFormat rounds to three significant digits first, which
 * lets 999999 carry over to "1M".
 */
#include "game/core/format/StringHelper.h"

#include <cfenv>
#include <cmath>

#include <fmt/format.h>

#include "framework/tables/TDLanguageTable.h"

namespace Corbell::Game {

namespace {
// "0.##": at most two decimals, no trailing zeros, "." always.
std::string TwoDecimals(double v) {
    // The fixed format always leaves a point, so stripping zeros stops there: "100.00" becomes
    // "100", not "1".
    std::string s = fmt::format("{:.2f}", v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string ReplaceTilde(std::string text) {
    for (char& c : text) {
        if (c == '~') c = '\n';
    }
    return text;
}
} // namespace

const std::array<std::string, 82>& StringHelper::Suffixes() {
    static const std::array<std::string, 82> suffixes = [] {
        std::array<std::string, 82> s{};
        s[0] = "K";
        s[1] = "M";
        s[2] = "B";
        s[3] = "T";
        const char* letters = "abcdefghijklmnopqrstuvwxyz";
        int i = 4;
        for (char head : {'a', 'b', 'c'}) {
            // Four single letters and 3 x 26 pairs fill the 82 entries exactly.
            for (int l = 0; l < 26; ++l) s[static_cast<std::size_t>(i++)] = std::string{head, letters[l]};
        }
        return s;
    }();
    return suffixes;
}

std::string StringHelper::Minify(double num) {
    for (int p = 246; p >= 3; p -= 3) {
        const double scale = std::pow(10.0, p);
        // For 1234567 the first fitting power is 6: 1.23 and entry 6 / 3 - 1 = 1, "M". The top
        // power, 246, reaches the last entry, 81.
        if (scale <= num) return TwoDecimals(num / scale) + Suffixes()[static_cast<std::size_t>(p / 3 - 1)];
    }
    // Values below 1000, negative ones included, are printed without a suffix.
    return fmt::format("{}", num);
}

double StringHelper::Round(double d, int digits) {
    // The logarithm below needs a positive value.
    if (d <= 0) return d;
    // The power of ten just above d: for 123456 it is 1000000, so three digits round 123.456 to
    // 123 and give 123000.
    const double m = std::pow(10.0, std::floor(std::log10(d)) + 1);
    const double scale = std::pow(10.0, digits);
    // nearbyint rounds half to even in the default rounding mode.
    return m * (std::nearbyint(d / m * scale) / scale);
}

std::string StringHelper::FormatTime(int sum) { return fmt::format("{:02}:{:02}", sum / 60, sum % 60); }

std::string StringHelper::FormatWeight(float weight) {
    if (weight > 999) return MinifyFormat(weight / 1000.0) + "t";
    return fmt::format("{:.1f}kg", weight);
}

std::string StringHelper::GetRomaNum(int i) {
    static const char* roman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII"};
    return i >= 1 && i <= 8 ? roman[i - 1] : std::to_string(i);
}

std::string StringHelper::GetString(const Ostrel::BigInteger& num, const Ostrel::BigInteger& index,
                                    std::string_view sympol) {
    const Ostrel::BigInteger q = num / index;
    // Hundredths of `index` in the rest, without dividing `index` by 100 first
    // (which is 0 below 100).
    const Ostrel::BigInteger f = (num % index) * Ostrel::BigInteger(100) / index;
    std::string frac = f.ToString();
    // Keeps the leading zero: 1050 by 1000 leaves 5 hundredths, shown as "1.05".
    if (frac.size() < 2) frac.insert(0, 2 - frac.size(), '0');
    return q.ToString() + "." + frac + std::string(sympol);
}

std::string StringHelper::TurnLine(std::string_view origin) {
    if (origin.empty()) return {};
    return ReplaceTilde(std::string(origin));
}

std::string StringHelper::TurnLineFromLanguageTable(std::string_view key) {
    if (key.empty()) return {};
    return ReplaceTilde(Ostrel::TDLanguageTable::Get(key));
}

std::optional<std::vector<std::string>> StringHelper::GetStringArror(std::string_view origin) {
    if (origin.empty()) return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= origin.size()) {
        std::size_t bar = origin.find('|', start);
        if (bar == std::string_view::npos) bar = origin.size();
        // "a||b" gives two parts; a text of bars alone gives an empty list, not nullopt.
        if (bar > start) parts.emplace_back(origin.substr(start, bar - start));
        start = bar + 1;
    }
    return parts;
}

} // namespace Corbell::Game
