/*
 * Answers questions about the Android keys of the live purchase rows, by a linear scan or from a
 * JSON text kept between table swaps.
 */
#include "framework/tables/TDPurchaseTable.h"

#include <nlohmann/json.hpp>

namespace Ostrel {

std::optional<std::string>& TDPurchaseTable::AllKeyJson() {
    static std::optional<std::string> json;
    return json;
}

// The reference points into the kept text, which the next swap destroys; copy it to hold it across
// a reload.
const std::string& TDPurchaseTable::GetAllKeyJson() {
    auto& kept = AllKeyJson();
    if (!kept) {
        nlohmann::json keys = nlohmann::json::array();
        for (const auto& row : dataList()) keys.push_back(row->androidKey());
        // Invalid UTF-8 in a key must not make the dump throw.
        kept = keys.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return *kept;
}

TDPurchaseTable::RowPtr TDPurchaseTable::GetPurchaseDataByKey(std::string_view key) {
    for (const auto& row : dataList()) {
        if (row->androidKey() == key) return row;
    }
    return nullptr;
}

void TDPurchaseTable::OnSwapped() { AllKeyJson().reset(); }

} // namespace Ostrel
