/*
 * Converts table and config text into numbers, flags, lists, vectors and colours. The TryParse
 * calls report failure and leave the result untouched, while the numeric String2 conversions use
 * the same two parsers, ParseInteger and ParseReal, and turn bad text into 0. List conversions cut
 * the text with ForEachPart at the splitter's first character and convert piece by piece, so a bad
 * number keeps its place in the list as 0. The parsers do not read the locale, so a decimal point
 * is '.' on every device.
 */
#include "framework/foundation/util/Helper.h"

#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/TimeHelper.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <system_error>
#include <type_traits>

namespace Ostrel {

namespace {

// '\t' to '\r' are five consecutive codes: tab, line feed, vertical tab, form feed and carriage
// return.
constexpr bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline std::string_view Trim(std::string_view s) {
    // Cells of tables are seldom padded: the common case returns at once.
    if (s.empty() || (!IsBlank(s.front()) && !IsBlank(s.back()))) return s;
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Takes a leading '+' or '-' off the text; true for a minus.
bool TakeSign(std::string_view& s) {
    // At most one sign is taken. A second one, as in "+-5", stays in the text and fails the
    // caller's digit check.
    if (s.empty() || (s.front() != '+' && s.front() != '-')) return false;
    const bool negative = s.front() == '-';
    s.remove_prefix(1);
    return negative;
}

// Accepts outer blanks, one sign and then digits up to the end; result is written on success only.
template <typename Int>
bool ParseInteger(std::string_view value, Int& result) {
    std::string_view s = Trim(value);
    if (s.empty()) return false;
    const bool negative = TakeSign(s);
    if (s.empty()) return false;
    using U = std::make_unsigned_t<Int>;
    // The negative side reaches one further, 2147483648 against 2147483647 for 32 bits, which lets
    // "-2147483648" through.
    const U limit = negative ? static_cast<U>(std::numeric_limits<Int>::max()) + 1u
                             : static_cast<U>(std::numeric_limits<Int>::max());
    if (s.size() <= 18) {
        // Up to 18 digits fit 64 bits: check the range once at the end.
        std::uint64_t acc = 0;
        for (char c : s) {
            if (!IsDigit(c)) return false;
            acc = acc * 10u + static_cast<std::uint64_t>(c - '0');
        }
        if (acc > static_cast<std::uint64_t>(limit)) return false;
        // Negating in the unsigned type wraps without overflow, which also covers the smallest
        // value, whose magnitude the signed type cannot hold.
        result = negative ? static_cast<Int>(U(0) - static_cast<U>(acc)) : static_cast<Int>(acc);
        return true;
    }
    // Leading zeros can make a small number this long, so length alone is no reason to refuse it.
    for (char c : s) {
        if (!IsDigit(c)) return false;
    }
    U acc = 0;
    for (char c : s) {
        const U digit = static_cast<U>(c - '0');
        // Tests acc * 10 + digit against the limit without computing it, since that could wrap.
        // For a positive 32-bit value with acc = 214748364, digit 7 gives (2147483647 - 7) / 10 =
        // 214748364 and passes, while digit 8 gives 214748363 and is refused.
        if (acc > (limit - digit) / 10u) return false;
        acc = acc * 10u + digit;
    }
    result = negative ? static_cast<Int>(U(0) - acc) : static_cast<Int>(acc);
    return true;
}

// Exact powers of ten for the short-decimal path of ParseReal.
template <typename Real>
struct DecimalLimits;
template <>
struct DecimalLimits<float> {
    static constexpr std::size_t kMaxDigits = 7;  // below 2^24: every such integer is a float
    static constexpr int kMaxScale = 10;          // 10^10 is a float exactly
};
template <>
struct DecimalLimits<double> {
    static constexpr std::size_t kMaxDigits = 15;  // below 2^53
    // 10^22 is 2^22 times 5^22, and 5^22 is below 2^53, so the double is exact; 10^23 no longer
    // is.
    static constexpr int kMaxScale = 22;
};

template <typename Real>
Real PowerOfTen(int n) {
    // Built at compile time by repeated multiplication. Every stored power is exact, so no error
    // builds up. n must lie in 0..kMaxScale, which ParseReal checks before it calls.
    static constexpr auto kPowers = [] {
        std::array<Real, DecimalLimits<Real>::kMaxScale + 1> powers{};
        Real p = 1;
        for (Real& power : powers) {
            power = p;
            p *= 10;
        }
        return powers;
    }();
    return kPowers[static_cast<std::size_t>(n)];
}

// Checks the decimal form (digits, optional fraction, optional exponent) and
// leaves the actual conversion to from_chars, which does not read the locale.
// Values out of the type's range are refused.
//
// A short plain decimal ("12.75": no exponent, few digits) is converted here:
// its digits as an integer and the power of ten are both exact in the type,
// so one division rounds correctly, to the value from_chars gives.
template <typename Real>
bool ParseReal(std::string_view value, Real& result) {
    std::string_view s = Trim(value);
    if (s.empty()) return false;
    const bool negative = TakeSign(s);
    std::size_t i = 0;
    std::size_t digits = 0;
    std::uint64_t mantissa = 0;  // the first 19 digits
    int scale = 0;
    while (i < s.size() && IsDigit(s[i])) {
        // A 20th digit could overflow 64 bits, so later digits are only counted. That loses
        // nothing: texts this long go to from_chars, which reads them from the start.
        if (digits < 19) mantissa = mantissa * 10 + static_cast<std::uint64_t>(s[i] - '0');
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            if (digits < 19) mantissa = mantissa * 10 + static_cast<std::uint64_t>(s[i] - '0');
            ++scale;
            ++i;
            ++digits;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." does not. Words
    // such as "inf" and "nan", which from_chars would accept, stop here too.
    if (digits == 0) return false;
    bool exponent = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        exponent = true;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) { ++i; ++expDigits; }
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;

    if (!exponent && digits <= DecimalLimits<Real>::kMaxDigits && scale <= DecimalLimits<Real>::kMaxScale) {
        // "12.75" arrives as mantissa 1275 with scale 2 and becomes 1275 / 100.
        const Real parsed = static_cast<Real>(mantissa) / PowerOfTen<Real>(scale);
        result = negative ? -parsed : parsed;
        return true;
    }

    Real parsed{};
    // from_chars does not accept a leading '+', so it relies on TakeSign having removed the sign,
    // which is put back afterwards.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(parsed)) return false;
    result = negative ? -parsed : parsed;
    return true;
}

template <typename T, typename Convert>
std::vector<T> SplitConvert(std::string_view value, std::string_view splitter, Convert convert) {
    std::vector<T> list;
    // An empty text gives an empty list, not a list with one empty piece.
    if (value.empty() || splitter.empty()) return list;
    Helper::ForEachPart(value, splitter.front(), [&](std::string_view part) { list.push_back(convert(part)); });
    return list;
}

} // namespace

bool Helper::TryParseInt(std::string_view value, std::int32_t& result) { return ParseInteger(value, result); }
bool Helper::TryParseInt64(std::string_view value, std::int64_t& result) { return ParseInteger(value, result); }
bool Helper::TryParseFloat(std::string_view value, float& result) { return ParseReal(value, result); }
bool Helper::TryParseDouble(std::string_view value, double& result) { return ParseReal(value, result); }

std::int32_t Helper::String2Int(std::string_view value) {
    std::int32_t result = 0;
    return ParseInteger(value, result) ? result : 0;
}

std::int64_t Helper::String2Int64(std::string_view value) {
    std::int64_t result = 0;
    return ParseInteger(value, result) ? result : 0;
}

float Helper::String2Float(std::string_view value) {
    float result = 0;
    return ParseReal(value, result) ? result : 0.0f;
}

double Helper::String2Double(std::string_view value) {
    double result = 0;
    return ParseReal(value, result) ? result : 0.0;
}

bool Helper::String2Bool(std::string_view value) {
    std::int32_t number = 0;
    // Numbers are tried first: 1 and above is true, 0 and negatives are false. Text that is no
    // 32-bit integer goes on to the word test.
    if (ParseInteger(value, number)) return number >= 1;
    const std::string_view word = Trim(value);
    if (word.size() != 4) return false;
    // Setting bit 0x20 turns an ASCII capital into its small letter, so "TRUE" and "True" match.
    // The size check above makes the four reads valid.
    const char lower[4] = {static_cast<char>(word[0] | 0x20), static_cast<char>(word[1] | 0x20),
                           static_cast<char>(word[2] | 0x20), static_cast<char>(word[3] | 0x20)};
    return std::string_view(lower, 4) == "true";
}

std::vector<std::string> Helper::String2ListString(std::string_view value, std::string_view splitter) {
    return SplitConvert<std::string>(value, splitter, [](std::string_view p) { return std::string(p); });
}

std::vector<std::int32_t> Helper::String2ListInt(std::string_view value, std::string_view splitter) {
    return SplitConvert<std::int32_t>(value, splitter, [](std::string_view p) { return String2Int(p); });
}

std::vector<float> Helper::String2ListFloat(std::string_view value, std::string_view splitter) {
    return SplitConvert<float>(value, splitter, [](std::string_view p) { return String2Float(p); });
}

std::vector<bool> Helper::String2ListBool(std::string_view value, std::string_view splitter) {
    return SplitConvert<bool>(value, splitter, [](std::string_view p) { return String2Bool(p); });
}

std::vector<std::int32_t> Helper::String2IntArray(std::string_view data, std::string_view split) {
    std::vector<std::int32_t> result;
    // Without a splitter the whole text becomes a single number, where String2ListInt would return
    // an empty list.
    if (split.empty()) {
        result.push_back(String2Int(data));
        return result;
    }
    ForEachPart(data, split.front(), [&](std::string_view p) { result.push_back(String2Int(p)); });
    return result;
}

Args Helper::String2ObjectArray(std::string_view value, std::string_view splitter) {
    Args result;
    if (value.empty() || splitter.empty()) return result;
    ForEachPart(value, splitter.front(), [&](std::string_view p) { result.emplace_back(std::string(p)); });
    return result;
}

Engine::Vector2 Helper::String2Vector2(std::string_view pos, char split) {
    // Shares the three-part reader, so a third piece is parsed and then dropped.
    const Engine::Vector3 v = String2Vector3(pos, split);
    return {v.x, v.y};
}

Engine::Vector3 Helper::String2Vector3(std::string_view pos, char split) {
    float parts[3] = {0, 0, 0};
    if (pos.empty()) return {};
    // The pieces as ForEachPart gives them; only the first three are read.
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        std::size_t end = start;
        while (end < pos.size() && pos[end] != split) ++end;
        parts[i] = String2Float(pos.substr(start, end - start));
        // "1,2" stops here after its second piece and leaves z at 0.
        if (end >= pos.size()) break;
        start = end + 1;
    }
    return {parts[0], parts[1], parts[2]};
}

Engine::Color Helper::String2Color(std::string_view value, char split) {
    if (value.empty()) return Engine::Color::white();
    // Alpha starts at 1, so "255,0,0" is an opaque red.
    float channels[4] = {0, 0, 0, 1};
    int i = 0;
    ForEachPart(value, split, [&](std::string_view p) {
        // Pieces past the fourth are ignored. Values are not clamped: 510 gives 2.
        if (i < 4) channels[i] = static_cast<float>(String2Int(p)) / 255.0f;
        ++i;
    });
    return {channels[0], channels[1], channels[2], channels[3]};
}

Engine::Color Helper::String2ColorHex(std::string_view value) {
    if (value.empty()) return Engine::Color::white();
    float channels[4] = {0, 0, 0, 1};
    // Takes two characters per channel in the order red, green, blue, alpha: "FF8000" gives 1,
    // 128/255, 0 and the default alpha 1. Characters after the eighth are not looked at.
    for (std::size_t part = 0; part < 4 && part * 2 < value.size(); ++part) {
        // substr shortens at the end of the text, so a single last character counts as a one-digit
        // number: a lone "F" is 15, not 255.
        const std::string_view digits = value.substr(part * 2, 2);
        int number = 0;
        for (char c : digits) {
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else {
                Log::e("String2ColorHex: not a hex colour:{0}", std::string(value));
                // One bad character discards the channels already read; a leading '#' ends here as
                // well.
                return Engine::Color::white();
            }
            number = number * 16 + d;
        }
        channels[part] = static_cast<float>(number) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

// Integer division drops the started second.
std::int64_t Helper::GetCurrentTimeSecond() { return TimeHelper::UtcNowTicks() / TimeHelper::kTicksPerSecond; }

bool Helper::IsConfigStringValid(std::string_view value) {
    // The comparison is exact: " null" with a blank, or "nULL", counts as valid.
    return !(value.empty() || value == "-1" || value == "null" || value == "Null" || value == "NULL");
}

} // namespace Ostrel
