// Tuning values of the ad layer from the "remote_config" table, read
// strictly: a missing row (the table logs its warning) or a value that is no
// number (logged here) gives nothing, so the caller keeps its built-in value.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace Ostrel::AdRemoteValues {

std::optional<int> Int(std::string_view key);
std::optional<float> Float(std::string_view key);
// Whole numbers joined by "#"; an empty value is an empty list.
std::optional<std::vector<int>> IntList(std::string_view key);

} // namespace Ostrel::AdRemoteValues
