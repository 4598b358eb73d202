// The wood-shop table ("woodshop"): the price of each prop of the wood
// mode's prop shop, paid from the chest's treasure.
//
//   int bomb = TDWoodshopTable::GetPrice("Bomb");   // 0 with no such row
//
// A prop without a price (no row, or a missing file) is not sold: the shop
// disables its pay button. An empty table is reported by the table module
// when the load finishes (CheckLoaded).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tables/TDTable.h"

namespace Corbell::Game {

class TDWoodshop {
public:
    static Ostrel::FieldSourceMap GetFieldHeadIndex() { return Ostrel::MakeFieldHeadIndex<TDWoodshop>(Fields()); }
    void ReadRow(Ostrel::DataStreamReader& dataR, const std::vector<int>& filedIndex) {
        Ostrel::ReadRowFields(*this, dataR, filedIndex, Fields());
    }
    void Reset() {}

    std::int32_t id() const { return m_Id; }
    std::int32_t price() const { return m_Price; }
    const std::string& itemType() const { return m_ItemType; }

private:
    static std::span<const Ostrel::TableField<TDWoodshop>> Fields() {
        static const Ostrel::TableField<TDWoodshop> fields[] = {
            {"Id", &TDWoodshop::m_Id},
            {"Price", &TDWoodshop::m_Price},
            {"ItemType", &TDWoodshop::m_ItemType},
        };
        return fields;
    }

    std::int32_t m_Id = 0;
    std::int32_t m_Price = 0;
    std::string m_ItemType;
};

class TDWoodshopTable : public Ostrel::TDTable<TDWoodshopTable, TDWoodshop, std::int32_t> {
public:
    static constexpr Ostrel::TableTraits kTraits{"woodshop", "TDWoodshop", "TDWoodshopTable",
                                                 Ostrel::MissingKeyLog::Warning, Ostrel::RowReset::None};
    static std::int32_t KeyOf(const TDWoodshop& row) { return row.id(); }

    // The price of the first row of that item type, compared without letter
    // case; 0 when none.
    static int GetPrice(std::string_view _type);
    // After the load: an empty table logs an error (the props would be free).
    static void CheckLoaded();
};

} // namespace Corbell::Game
