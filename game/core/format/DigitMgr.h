// Short forms of counts with a one-letter unit, and clock texts:
//
//   DigitMgr::S().GetShowDigitSumSign(1234567);   // "1234K"
//   DigitMgr::S().GetCountDownBySum(75);          // "01:15"
//   DigitMgr::S().GetGameTimeByS(90061);          // "25:01:01"
//
// A count of six digits or more keeps its first (digits mod 3) + 3 digits
// and takes the letter of its size (K from 6 digits, M from 9, G from 12...);
// a "-" is no digit. Numbers use "." and "," whatever the machine's locale.
#pragma once

#include <cstdint>
#include <string>

#include "framework/foundation/core/EnumName.h"
#include "framework/foundation/core/Singleton.h"

namespace Corbell::Game {

enum class DigitSign : std::uint8_t {
    K = 0,
    M = 1,
    G = 2,
    T = 3,
    P = 4,
    E = 5,
    Z = 6,
    Y = 7,
    B = 8,
    N = 9,
    D = 10,
    None = 11
};
OSTREL_ENUM_NAMES(DigitSign, K, M, G, T, P, E, Z, Y, B, N, D, None)

class DigitMgr : public Ostrel::TSingleton<DigitMgr> {
public:
    int GetShowDigitSum(std::int64_t digit) const;
    std::string GetShowDigitSignByLength(int digitLength) const;
    // The sign's letter; "" for None and anything past it.
    std::string GetStrDigitSign(DigitSign digitSign) const;
    // The sign with exactly that letter; None for "" and (logged) for others.
    DigitSign GetStrDigitSignType(const std::string& strSign) const;
    std::string GetShowDigitSumSign(std::int64_t digit) const;
    // The same with group separators ("1,234K"); a negative count is logged.
    std::string GetShowFormatDigitSumSign(std::int64_t digit) const;
    // "mm:ss".
    std::string GetCountDownBySum(int sum) const;
    // "x 1.5".
    std::string GetInComeByFloatValue(float sum) const;
    // "hh:mm:ss" with the whole hours.
    std::string GetGameTimeByS(std::int64_t s) const;

    // Digits of the count, "-" not counted.
    static int DigitCount(std::int64_t digit);
};

} // namespace Corbell::Game
