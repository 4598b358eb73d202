/*
 * Turns a pattern with numbered items such as "{0,4:D2}" and a list of type-erased arguments into
 * text. Format walks the pattern once and copies plain characters; for an item it splits off
 * index, width and format, has ToValue reduce the argument to one of four alternatives, lets
 * FormatValue render it and pads the result. Custom patterns and the "F" and "N" formats share
 * FixedParts for the digits and Signed for the minus, so rounding comes before grouping and sign.
 * No state is kept between calls, and a malformed item throws, so the caller never receives a
 * partial text.
 */
#include "framework/foundation/util/CompositeFormat.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <variant>

#include <fmt/format.h>

namespace Ostrel {

namespace {

using Value = std::variant<std::string, std::int64_t, std::uint64_t, double>;

// any_cast matches the exact stored type without conversions, so int, long and long long each need
// their own test even where two have the same size. Signed and unsigned stay apart so that values
// above INT64_MAX keep their digits. Booleans and characters become texts here, which is why a
// numeric format has no effect on them. An empty any and a null const char* both give an empty
// text.
Value ToValue(const std::any& a) {
    if (!a.has_value()) return std::string();
    if (auto* s = std::any_cast<std::string>(&a)) return *s;
    if (auto* c = std::any_cast<const char*>(&a)) return std::string(*c ? *c : "");
    if (auto* sv = std::any_cast<std::string_view>(&a)) return std::string(*sv);
    if (auto* i = std::any_cast<int>(&a)) return static_cast<std::int64_t>(*i);
    if (auto* l = std::any_cast<long>(&a)) return static_cast<std::int64_t>(*l);
    if (auto* ll = std::any_cast<long long>(&a)) return static_cast<std::int64_t>(*ll);
    if (auto* sh = std::any_cast<short>(&a)) return static_cast<std::int64_t>(*sh);
    if (auto* u = std::any_cast<unsigned>(&a)) return static_cast<std::uint64_t>(*u);
    if (auto* ul = std::any_cast<unsigned long>(&a)) return static_cast<std::uint64_t>(*ul);
    if (auto* ull = std::any_cast<unsigned long long>(&a)) return static_cast<std::uint64_t>(*ull);
    if (auto* f = std::any_cast<float>(&a)) return static_cast<double>(*f);
    if (auto* d = std::any_cast<double>(&a)) return *d;
    if (auto* b = std::any_cast<bool>(&a)) return std::string(*b ? "True" : "False");
    if (auto* ch = std::any_cast<char>(&a)) return std::string(1, *ch);
    return std::string(); // a type the texts have no form for
}

bool IsInteger(const Value& v) { return !std::holds_alternative<std::string>(v) && !std::holds_alternative<double>(v); }

// Sign and magnitude of an integer value.
bool Negative(const Value& v) { return std::holds_alternative<std::int64_t>(v) && std::get<std::int64_t>(v) < 0; }
// The value must hold an integer, because std::get throws on a text or a double. Negating the
// smallest int64 directly would overflow, so one is added before the negation and given back as
// unsigned: -5 goes through -(-4) + 1 = 5, and INT64_MIN gives 2^63.
std::uint64_t Magnitude(const Value& v) {
    if (auto* u = std::get_if<std::uint64_t>(&v)) return *u;
    const std::int64_t i = std::get<std::int64_t>(v);
    return i < 0 ? static_cast<std::uint64_t>(-(i + 1)) + 1u : static_cast<std::uint64_t>(i);
}
double AsDouble(const Value& v) {
    if (auto* d = std::get_if<double>(&v)) return *d;
    return Negative(v) ? -static_cast<double>(Magnitude(v)) : static_cast<double>(Magnitude(v));
}

// A comma goes before a digit when the number of digits from there to the end is a multiple of
// three: "1234567" gets one at i = 1 (6 left) and i = 4 (3 left). The i > 0 test keeps "123" from
// becoming ",123".
std::string Group(const std::string& digits) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// Fixed-point text of |x| with `decimals` decimals, halves away from zero,
// split at the point.
void FixedParts(double x, int decimals, std::string& whole, std::string& fraction) {
    std::string text = fmt::format("{:.{}f}", std::fabs(x), decimals);
    // With 0 decimals fmt writes no point, so the fraction comes out empty and the callers leave
    // the point out.
    const std::size_t dot = text.find('.');
    whole = dot == std::string::npos ? text : text.substr(0, dot);
    fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

// Looks at the finished body, after rounding: -0.004 under "F2" has already become "0.00" and gets
// no minus, while -0.006 gives "-0.01".
std::string Signed(bool negative, std::string body) {
    // "-0.00" prints without the sign.
    const bool allZero = body.find_first_not_of("0.,") == std::string::npos;
    return negative && !allZero ? "-" + body : body;
}

// Reads the digits after the format letter: "D4" gives 4, a bare "D" the fallback. The limit is
// tested after each digit, so n cannot pass 999 and a long run of digits cannot overflow it.
int Precision(std::string_view pattern, int fallback) {
    if (pattern.size() <= 1) return fallback;
    int n = 0;
    for (char c : pattern.substr(1)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) throw CompositeFormatError("bad format \"" + std::string(pattern) + "\"");
        n = n * 10 + (c - '0');
        if (n > 99) throw CompositeFormatError("precision too large in \"" + std::string(pattern) + "\"");
    }
    return n;
}

// A custom pattern of '0', '#', ',' and '.'.
std::string Custom(const Value& v, std::string_view pattern) {
    const std::size_t dot = pattern.find('.');
    const std::string_view intPart = pattern.substr(0, dot);
    const std::string_view fracPart = dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
    int minWhole = 0;
    bool grouped = false;
    // A '0' demands a whole digit, a '#' does not. A comma turns grouping on only if something
    // follows it in the integer part: "#,##0" groups, "0," does not.
    for (std::size_t i = 0; i < intPart.size(); ++i) {
        const char c = intPart[i];
        if (c == '0') ++minWhole;
        else if (c == ',') grouped = grouped || i + 1 < intPart.size();
        else if (c != '#') throw CompositeFormatError("bad format \"" + std::string(pattern) + "\"");
    }
    // A '0' raises both bounds, a '#' only the upper one: "0.0#" gives 1 and 2. A second point
    // ends up in this part and is refused.
    int minFrac = 0, maxFrac = 0;
    for (char c : fracPart) {
        if (c == '0') ++minFrac, ++maxFrac;
        else if (c == '#') ++maxFrac;
        else throw CompositeFormatError("bad format \"" + std::string(pattern) + "\"");
    }
    std::string whole, fraction;
    // Rounding to maxFrac comes first, then trailing zeros are cut back to minFrac: 2.5 under
    // "0.0##" becomes "2.500" and then "2.5".
    FixedParts(AsDouble(v), maxFrac, whole, fraction);
    while (static_cast<int>(fraction.size()) > minFrac && !fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // Without a '0' in the integer part a zero whole is dropped, so 0.5 under "#.##" gives ".5".
    // If no fraction is left either, the body falls back to "0" below.
    if (whole == "0" && minWhole == 0) whole.clear();
    while (static_cast<int>(whole.size()) < minWhole) whole.insert(whole.begin(), '0');
    // Grouping follows the padding so that added zeros are grouped too: 12 under "0,000" becomes
    // "0012" and then "0,012".
    if (grouped) whole = Group(whole);
    std::string body = fraction.empty() ? whole : whole + "." + fraction;
    if (body.empty()) body = "0";
    return Signed(AsDouble(v) < 0, body);
}

std::string FormatValue(const Value& v, std::string_view pattern) {
    if (auto* s = std::get_if<std::string>(&v)) return *s; // texts take no format
    if (pattern.empty()) {
        if (IsInteger(v)) return Signed(Negative(v), std::to_string(Magnitude(v)));
        return fmt::format("{}", std::get<double>(v));
    }
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[0])));
    // A leading letter selects a standard format, anything else is read as a custom pattern.
    const bool standard = std::isalpha(static_cast<unsigned char>(pattern[0])) != 0;
    if (!standard) return Custom(v, pattern);
    std::string whole, fraction;
    switch (kind) {
    case 'D': {
        if (!IsInteger(v)) throw CompositeFormatError("\"D\" needs a whole number");
        std::string digits = std::to_string(Magnitude(v));
        // The width counts digits without the sign, so -7 under "D3" gives "-007".
        const int width = Precision(pattern, 0);
        while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
        return Negative(v) ? "-" + digits : digits;
    }
    case 'X': {
        if (!IsInteger(v)) throw CompositeFormatError("\"X\" needs a whole number");
        std::uint64_t bits = std::holds_alternative<std::int64_t>(v) ? static_cast<std::uint64_t>(std::get<std::int64_t>(v))
                                                                      : std::get<std::uint64_t>(v);
        // ToValue widened int to 64 bits, so -1 would print sixteen F digits; masked, it prints
        // "FFFFFFFF". Values below INT32_MIN keep all 64 bits.
        if (std::holds_alternative<std::int64_t>(v) && std::get<std::int64_t>(v) < 0 &&
            std::get<std::int64_t>(v) >= INT32_MIN)
            bits &= 0xFFFFFFFFu; // a 32-bit value prints as its 32 bits
        std::string digits = pattern[0] == 'x' ? fmt::format("{:x}", bits) : fmt::format("{:X}", bits);
        const int width = Precision(pattern, 0);
        while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
        return digits;
    }
    case 'F':
    case 'N': {
        const int decimals = Precision(pattern, 2);
        FixedParts(AsDouble(v), decimals, whole, fraction);
        if (kind == 'N') whole = Group(whole);
        return Signed(AsDouble(v) < 0, fraction.empty() ? whole : whole + "." + fraction);
    }
    default:
        throw CompositeFormatError("unknown format \"" + std::string(pattern) + "\"");
    }
}

// Six digits at most keep n within 999999, so the int cannot overflow. A sign is refused here;
// Format takes the width's minus off first.
int ParseNumber(std::string_view text, std::string_view item) {
    if (text.empty() || text.size() > 6) throw CompositeFormatError("bad item \"{" + std::string(item) + "}\"");
    int n = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) throw CompositeFormatError("bad item \"{" + std::string(item) + "}\"");
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

std::string CompositeFormat::Format(std::string_view pattern, const Args& args) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            throw CompositeFormatError("lone \"}\" at " + std::to_string(i));
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // The first '}' ends the item, so a format cannot contain one. In "{0}}}" it closes the
        // item and the other two are then read as a literal brace.
        const std::size_t close = pattern.find('}', i + 1);
        if (close == std::string_view::npos) throw CompositeFormatError("unclosed \"{\" at " + std::to_string(i));
        const std::string_view item = pattern.substr(i + 1, close - i - 1);
        if (item.find('{') != std::string_view::npos) throw CompositeFormatError("\"{\" inside an item at " + std::to_string(i));
        // The format is cut off before the comma is searched for, so the comma in "{0:#,##0}"
        // belongs to the format and is not taken for a width.
        const std::size_t colon = item.find(':');
        const std::string_view head = item.substr(0, colon);
        // From here to the end of the loop body this name hides the function's parameter and means
        // the item's own format.
        const std::string_view pattern = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        const std::size_t comma = head.find(',');
        auto trim = [](std::string_view s) {
            while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
            while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
            return s;
        };
        const int index = ParseNumber(trim(head.substr(0, comma)), item);
        int width = 0;
        bool left = false;
        if (comma != std::string_view::npos) {
            std::string_view w = trim(head.substr(comma + 1));
            if (!w.empty() && w.front() == '-') {
                left = true;
                w.remove_prefix(1);
            }
            width = ParseNumber(w, item);
        }
        if (index >= static_cast<int>(args.size()))
            throw CompositeFormatError("no argument " + std::to_string(index) + " (" + std::to_string(args.size()) + " given)");
        std::string text = FormatValue(ToValue(args[static_cast<std::size_t>(index)]), pattern);
        // Width counts code points, so accented letters pad like any other.
        int length = 0;
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é" counts as 1
        // although it takes two bytes. A text longer than the width is not cut.
        for (unsigned char b : text) length += (b & 0xC0) != 0x80;
        if (length < width) {
            const std::string pad(static_cast<std::size_t>(width - length), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
        i = close + 1;
    }
    return out;
}

} // namespace Ostrel
