// Game tables that nothing loads or reads: the guide variants (the columns
// of the framework's "guide" and "guide_step" tables), the purchase
// contents and the achievements. Each parses like every table
// (framework/tables/TDTable.h), so a later feature can list it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "framework/tables/TDGuideTable.h"
#include "framework/tables/TDTable.h"

namespace Corbell::Game {

// A table over `Row` keyed by an int `id()`, for the tables below.
#define CORBELL_GAME_INT_TABLE(Table, Row, file)                                                                       \
    class Table : public Ostrel::TDTable<Table, Row, std::int32_t> {                                                   \
    public:                                                                                                            \
        static constexpr Ostrel::TableTraits kTraits{file, #Row, #Table, Ostrel::MissingKeyLog::Warning,               \
                                                     Ostrel::RowReset::None};                                          \
        static std::int32_t KeyOf(const Row& row) { return row.id(); }                                                 \
    }

// ---- guide variants ----

class TDGuideA : public Ostrel::TDGuide {};
// Like TDGuideA, these rows add nothing to the framework's guide row, so a column added there
// reaches all four. They are still separate types: a row of one variant cannot be passed where
// another's is expected.
class TDGuideB : public Ostrel::TDGuide {};
class TDGuideC : public Ostrel::TDGuide {};
class TDGuideSpeed : public Ostrel::TDGuide {};
// The macro turns the class names into text, so this line gives kTraits the names "guide_a",
// "TDGuideA" and "TDGuideATable". Renaming a class therefore changes its text name as well, while
// the file name stays as written here.
CORBELL_GAME_INT_TABLE(TDGuideATable, TDGuideA, "guide_a");
CORBELL_GAME_INT_TABLE(TDGuideBTable, TDGuideB, "guide_b");
CORBELL_GAME_INT_TABLE(TDGuideCTable, TDGuideC, "guide_c");
CORBELL_GAME_INT_TABLE(TDGuideSpeedTable, TDGuideSpeed, "guide_speed");

// The step rows follow the same pattern over the framework's guide step row.
class TDGuideStepA : public Ostrel::TDGuideStep {};
class TDGuideStepB : public Ostrel::TDGuideStep {};
class TDGuideStepC : public Ostrel::TDGuideStep {};
class TDGuideStepSpeed : public Ostrel::TDGuideStep {};
// The key is the step row's own id(), so a lookup takes a step id, not a guide id.
CORBELL_GAME_INT_TABLE(TDGuideStepATable, TDGuideStepA, "guide_step_a");
CORBELL_GAME_INT_TABLE(TDGuideStepBTable, TDGuideStepB, "guide_step_b");
CORBELL_GAME_INT_TABLE(TDGuideStepCTable, TDGuideStepC, "guide_step_c");
CORBELL_GAME_INT_TABLE(TDGuideStepSpeedTable, TDGuideStepSpeed, "guide_step_speed");

// ---- purchase contents (text ids) ----

class TDPurchaseContent {
public:
    // This and ReadRow both take the columns from Fields(), so the header mapping and the reading
    // of cells cannot disagree about which columns exist.
    static Ostrel::FieldSourceMap GetFieldHeadIndex() {
        return Ostrel::MakeFieldHeadIndex<TDPurchaseContent>(Fields());
    }
    // Passes the reader and the index list on unchanged and adds no check of its own.
    void ReadRow(Ostrel::DataStreamReader& dataR, const std::vector<int>& filedIndex) {
        Ostrel::ReadRowFields(*this, dataR, filedIndex, Fields());
    }
    // Does nothing, in line with RowReset::None in the table's traits: a call would leave the old
    // values in place.
    void Reset() {}

    // The getters return references to the row's own strings, so whoever keeps one must keep the
    // row alive or take a copy.
    const std::string& id() const { return m_Id; }
    const std::string& gold() const { return m_Gold; }
    const std::string& missile() const { return m_Missile; }
    const std::string& bigBoom() const { return m_BigBoom; }
    const std::string& umbrella() const { return m_Umbrella; }
    const std::string& hammer() const { return m_Hammer; }
    const std::string& scissors() const { return m_Scissors; }
    const std::string& glove() const { return m_Glove; }

private:
    // The span does not own its elements. It stays valid after the return because the array behind
    // it is static.
    static std::span<const Ostrel::TableField<TDPurchaseContent>> Fields() {
        // Built once, on the first call, and shared by all rows. Each entry ties a column's header
        // text to the member that receives it.
        static const Ostrel::TableField<TDPurchaseContent> fields[] = {
            {"Id", &TDPurchaseContent::m_Id},
            {"Gold", &TDPurchaseContent::m_Gold},
            {"Missile", &TDPurchaseContent::m_Missile},
            {"BigBoom", &TDPurchaseContent::m_BigBoom},
            {"Umbrella", &TDPurchaseContent::m_Umbrella},
            {"Hammer", &TDPurchaseContent::m_Hammer},
            {"Scissors", &TDPurchaseContent::m_Scissors},
            {"Glove", &TDPurchaseContent::m_Glove},
        };
        return fields;
    }

    // Every column is text, the id too, so "7" and "07" would be two different keys.
    std::string m_Id, m_Gold, m_Missile, m_BigBoom, m_Umbrella, m_Hammer, m_Scissors, m_Glove;
};

// A row without an Id is filed under the empty text like any other id.
class TDPurchaseContentTable : public Ostrel::TDTable<TDPurchaseContentTable, TDPurchaseContent, std::string> {
public:
    // Written out by hand because the macro above fixes the key type to a 32-bit int, and this
    // table is keyed by text.
    static constexpr Ostrel::TableTraits kTraits{"PurchaseContent", "TDPurchaseContent", "TDPurchaseContentTable",
                                                 Ostrel::MissingKeyLog::Warning, Ostrel::RowReset::None};
    static const std::string& KeyOf(const TDPurchaseContent& row) { return row.id(); }
};

// ---- achievements ----

class TDAchievement {
public:
    static Ostrel::FieldSourceMap GetFieldHeadIndex() { return Ostrel::MakeFieldHeadIndex<TDAchievement>(Fields()); }
    void ReadRow(Ostrel::DataStreamReader& dataR, const std::vector<int>& filedIndex) {
        Ostrel::ReadRowFields(*this, dataR, filedIndex, Fields());
    }
    void Reset() {}

    std::int32_t id() const { return m_Id; }
    std::int32_t group() const { return m_Group; }
    std::int32_t rewardGold() const { return m_RewardGold; }
    const std::string& describe() const { return m_Describe; }
    std::int32_t condition1() const { return m_Condition1; }
    // A whole number, whereas describe() is text.
    std::int32_t title() const { return m_Title; }
    std::int32_t condition2() const { return m_Condition2; }

private:
    // The list mixes int and string members, as TableField takes pointers to both. Renaming a
    // member or a column means editing its entry here.
    static std::span<const Ostrel::TableField<TDAchievement>> Fields() {
        static const Ostrel::TableField<TDAchievement> fields[] = {
            {"Id", &TDAchievement::m_Id},
            {"Group", &TDAchievement::m_Group},
            {"RewardGold", &TDAchievement::m_RewardGold},
            {"Describe", &TDAchievement::m_Describe},
            {"Condition1", &TDAchievement::m_Condition1},
            {"Title", &TDAchievement::m_Title},
            {"Condition2", &TDAchievement::m_Condition2},
        };
        return fields;
    }

    // The zeros matter because a plain int member would otherwise start with an indeterminate
    // value. A column that is never read thus shows as 0, which callers cannot tell from a 0
    // written in the file.
    std::int32_t m_Id = 0;
    std::int32_t m_Group = 0;
    std::int32_t m_RewardGold = 0;
    std::string m_Describe;
    std::int32_t m_Condition1 = 0;
    std::int32_t m_Title = 0;
    std::int32_t m_Condition2 = 0;
};
// Keyed by Id alone; finding the achievements of one Group takes a walk over the rows.
CORBELL_GAME_INT_TABLE(TDAchievementTable, TDAchievement, "achievement");

// Neither this row nor TDAchievement refers to the other in code, so matching them is left to the
// caller.
class TDAchievementType {
public:
    static Ostrel::FieldSourceMap GetFieldHeadIndex() {
        return Ostrel::MakeFieldHeadIndex<TDAchievementType>(Fields());
    }
    void ReadRow(Ostrel::DataStreamReader& dataR, const std::vector<int>& filedIndex) {
        Ostrel::ReadRowFields(*this, dataR, filedIndex, Fields());
    }
    void Reset() {}

    std::int32_t id() const { return m_Id; }
    const std::string& process() const { return m_Process; }

private:
    static std::span<const Ostrel::TableField<TDAchievementType>> Fields() {
        // A new column needs a pair here as well as a member below; without the pair the member
        // just keeps its default.
        static const Ostrel::TableField<TDAchievementType> fields[] = {{"Id", &TDAchievementType::m_Id},
                                                                       {"Process", &TDAchievementType::m_Process}};
        return fields;
    }

    std::int32_t m_Id = 0;
    std::string m_Process;
};
// The macro is undefined right after this, so further int-keyed tables must be declared above that
// point.
CORBELL_GAME_INT_TABLE(TDAchievementTypeTable, TDAchievementType, "achievement_type");

#undef CORBELL_GAME_INT_TABLE

} // namespace Corbell::Game
