// Numbered format items with widths and numeric formats, as the language
// table's texts write them:
//
//   CompositeFormat::Format("{0:D2}:{1:D2}", MakeArgs(7, 5))   == "07:05"
//   CompositeFormat::Format("[{0,4}|{1,-3}]", MakeArgs(42, "a")) == "[  42|a  ]"
//   CompositeFormat::Format("{0:N0} coins", MakeArgs(1234567))  == "1,234,567 coins"
//
// An item is "{index[,width][:format]}"; "{{" and "}}" are literal braces.
// A negative width aligns left. Numeric formats (letter case free): D[n]
// (integers, at least n digits), N[n] (group separators, n decimals, 2 by
// default), F[n] (n decimals, 2 by default), X[n] (hexadecimal; lower case
// with "x"), and custom patterns of '0', '#', ',' and '.' ("00", "0.00",
// "#,##0"). Numbers use '.' and ',' whatever the device's language. A
// format on a text argument is ignored. Booleans print "True" and "False".
//
// A malformed pattern, an index without an argument or a format that does
// not fit its argument throws CompositeFormatError.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/foundation/core/Args.h"

namespace Ostrel {

class CompositeFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CompositeFormat {
public:
    static std::string Format(std::string_view pattern, const Args& args);
};

} // namespace Ostrel
