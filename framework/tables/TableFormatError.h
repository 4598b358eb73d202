// The error a table reader raises for a file it cannot read: a missing name
// row, a data row short of a cell that is read, a file past the size limits.
// The table's parse routine ends there; the loader catches it per table and
// logs it, and the rows read before the failure stay.
#pragma once

#include <stdexcept>
#include <string>

namespace Ostrel {

class TableFormatError : public std::runtime_error {
public:
    explicit TableFormatError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace Ostrel
