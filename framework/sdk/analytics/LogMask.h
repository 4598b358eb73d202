// Echoes of analytics and attribution data in the log keep device and user
// identifiers out of it: the value of an identifier field is masked, every
// other field stays as it is.
//
//   LogMask::IsIdentifierKey("udid")            -> true (any case)
//   LogMask::Mask("8f14e45fceea167a5a36dedd")    -> "***dedd"
//   LogMask::MaskJsonText(R"({"af_status":"Organic","advertising_id":"38400000-8cf0"})")
//       -> {"af_status":"Organic","advertising_id":"***8cf0"}
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Ostrel::LogMask {

// Device, advertising, install and user ids ("udid", "advertising_id",
// "idfa", "android_id", "customer_user_id", "appsflyer_id", ...).
bool IsIdentifierKey(std::string_view key);
// "***" and the last four characters; "***" alone for a value of eight
// characters or fewer; empty stays empty.
std::string Mask(std::string_view value);
// `value` masked when `key` names an identifier, else as it is.
std::string ForKey(std::string_view key, std::string_view value);
// A JSON text with the identifier fields of every object in it masked (the
// other fields and their order kept). A text that is not JSON is not
// echoed: only its size is; nor is one over kMaxJsonBytes.
constexpr std::size_t kMaxJsonBytes = 64 * 1024;
std::string MaskJsonText(std::string_view text);

} // namespace Ostrel::LogMask
