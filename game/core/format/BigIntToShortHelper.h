// Short forms of big integers: "1.5M", "2.0B", "999".
//
//   BigIntToShortHelper::BigToShortString(Ostrel::BigInteger("1500000"));   // "1.5M"
//
// A value strictly above a billion, a million or a thousand is shown in that
// unit with one truncated decimal; exactly a million is "1000.0K".
#pragma once

#include <string>
#include <string_view>

#include "framework/foundation/util/BigInteger.h"

namespace Corbell::Game {

class BigIntToShortHelper {
public:
    static const Ostrel::BigInteger& m_Billion();
    static const Ostrel::BigInteger& m_Million();
    static const Ostrel::BigInteger& m_Thousand();

    static std::string BigToShortString(const Ostrel::BigInteger& num);
    static std::string GetString(const Ostrel::BigInteger& num, const Ostrel::BigInteger& index,
                                 std::string_view sympol);
    static std::string GetString1(const Ostrel::BigInteger& num, const Ostrel::BigInteger& index,
                                  std::string_view sympol) {
        return GetString(num, index, sympol);
    }
};

} // namespace Corbell::Game
