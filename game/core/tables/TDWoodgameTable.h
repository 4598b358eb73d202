// The wood-game table ("woodgame"): per item type an integer range the wood
// mode draws its rewards from ("Box": the chest's cash; "FreeTime" and
// "VideoTime": the hourglass's count-down cuts in minutes).
//
//   int cash = TDWoodgameTable::GetInnerRandomValue("Box");   // 0 with no such row
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tables/TDTable.h"

namespace Corbell::Game {

class TDWoodgame {
public:
    static Ostrel::FieldSourceMap GetFieldHeadIndex() { return Ostrel::MakeFieldHeadIndex<TDWoodgame>(Fields()); }
    void ReadRow(Ostrel::DataStreamReader& dataR, const std::vector<int>& filedIndex) {
        Ostrel::ReadRowFields(*this, dataR, filedIndex, Fields());
    }
    void Reset() {}

    std::int32_t id() const { return m_Id; }
    const std::string& itemType() const { return m_ItemType; }
    std::int32_t min() const { return m_Min; }
    std::int32_t max() const { return m_Max; }

private:
    static std::span<const Ostrel::TableField<TDWoodgame>> Fields() {
        static const Ostrel::TableField<TDWoodgame> fields[] = {
            {"Id", &TDWoodgame::m_Id},
            {"ItemType", &TDWoodgame::m_ItemType},
            {"Min", &TDWoodgame::m_Min},
            {"Max", &TDWoodgame::m_Max},
        };
        return fields;
    }

    std::int32_t m_Id = 0;
    std::string m_ItemType;
    std::int32_t m_Min = 0;
    std::int32_t m_Max = 0;
};

class TDWoodgameTable : public Ostrel::TDTable<TDWoodgameTable, TDWoodgame, std::int32_t> {
public:
    static constexpr Ostrel::TableTraits kTraits{"woodgame", "TDWoodgame", "TDWoodgameTable",
                                                 Ostrel::MissingKeyLog::Warning, Ostrel::RowReset::None};
    static std::int32_t KeyOf(const TDWoodgame& row) { return row.id(); }

    // A whole number from min to max (both included) of the first row of
    // that item type, compared without letter case; 0 when no row has it.
    // A row whose max is below its min answers its min. Draws from the
    // engine's random generator.
    static int GetInnerRandomValue(std::string_view _type);
    // The same draw for one range.
    static int DrawInclusive(std::int32_t min, std::int32_t max);
};

} // namespace Corbell::Game
