/*
 * Turns counts into short texts with a unit letter, and seconds into clock texts. The number part
 * and the letter are worked out separately from the same digit count, so the cut in
 * GetShowDigitSum and the index in GetShowDigitSignByLength must change together. The methods keep
 * no state between calls.
 */
#include "game/core/format/DigitMgr.h"

#include <cstdlib>

#include <fmt/format.h>

#include "framework/foundation/core/Log.h"

namespace Corbell::Game {

namespace {
constexpr const char* kLetters[] = {"K", "M", "G", "T", "P", "E", "Z", "Y", "B", "N", "D"};

// "1234567" -> "1,234,567" (and the sign kept).
std::string Grouped(std::int64_t value) {
    // Negating as unsigned gives the right magnitude even for the smallest 64-bit value, which has
    // no positive counterpart.
    std::string digits =
        std::to_string(value < 0 ? -static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value));
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in wherever a multiple of three digits is left: with 7 digits, before
        // positions 1 and 4.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[static_cast<std::size_t>(i)];
    }
    return value < 0 ? "-" + out : out;
}
} // namespace

int DigitMgr::DigitCount(std::int64_t digit) {
    std::string s = std::to_string(digit);
    return static_cast<int>(s.size()) - (digit < 0 ? 1 : 0);
}

int DigitMgr::GetShowDigitSum(std::int64_t digit) const {
    const int n = DigitCount(digit);
    // Five digits or fewer fit an int unchanged.
    if (n < 6) return static_cast<int>(digit);
    const std::string s = std::to_string(digit);
    // Keeps 3 to 5 digits, plus one character for a minus: 12345678 has 8 digits, 8 % 3 + 3 = 5,
    // so 12345 remains.
    const std::size_t keep = static_cast<std::size_t>(n % 3 + 3) + (digit < 0 ? 1 : 0);
    return std::atoi(s.substr(0, keep).c_str());
}

std::string DigitMgr::GetShowDigitSignByLength(int digitLength) const {
    if (digitLength < 6) return {};
    // 6 to 8 digits give 0 (K), 9 to 11 give 1 (M).
    return GetStrDigitSign(static_cast<DigitSign>(digitLength / 3 - 2));
}

std::string DigitMgr::GetStrDigitSign(DigitSign digitSign) const {
    const int i = static_cast<int>(digitSign);
    return i >= 0 && i < 11 ? kLetters[i] : std::string();
}

DigitSign DigitMgr::GetStrDigitSignType(const std::string& strSign) const {
    if (strSign.empty()) return DigitSign::None;
    for (int i = 0; i < 11; ++i) {
        if (strSign == kLetters[i]) return static_cast<DigitSign>(i);
    }
    Ostrel::Log::e("strSign = " + strSign);
    return DigitSign::None;
}

std::string DigitMgr::GetShowDigitSumSign(std::int64_t digit) const {
    return std::to_string(GetShowDigitSum(digit)) + GetShowDigitSignByLength(DigitCount(digit));
}

std::string DigitMgr::GetShowFormatDigitSumSign(std::int64_t digit) const {
    if (digit < 0) Ostrel::Log::e("digit  =" + std::to_string(digit));
    return Grouped(GetShowDigitSum(digit)) + GetShowDigitSignByLength(DigitCount(digit));
}

std::string DigitMgr::GetCountDownBySum(int sum) const { return fmt::format("{:02}:{:02}", sum / 60, sum % 60); }

std::string DigitMgr::GetInComeByFloatValue(float sum) const { return fmt::format("x {:.1f}", sum); }

std::string DigitMgr::GetGameTimeByS(std::int64_t s) const {
    return fmt::format("{:02}:{:02}:{:02}", s / 3600, (s % 3600) / 60, s % 60);
}

} // namespace Corbell::Game
