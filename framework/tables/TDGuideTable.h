// The guide table ("guide") and the guide-step table ("guide_step"), filed
// by their 32-bit Id; a missing id logs an error. A guide's steps are its
// rows of "guide_step" in table order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "framework/tables/TDTable.h"

namespace Ostrel {

// One guide as read from its row. The class keeps the triggers and the required guide id as plain
// values and does not interpret them.
class TDGuide {
public:
    static FieldSourceMap GetFieldHeadIndex() { return MakeFieldHeadIndex<TDGuide>(Fields()); }
    void ReadRow(DataStreamReader& dataR, const std::vector<int>& filedIndex) { ReadRowFields(*this, dataR, filedIndex, Fields()); }
    // Nothing is derived, so the AfterAdd reset chosen for this table changes no row.
    void Reset() {}

    std::int32_t id() const { return m_Id; }
    const std::string& trigger() const { return m_Trigger; }
    const std::string& commonParam() const { return m_CommonParam; }
    const std::string& jumpTrigger() const { return m_JumpTrigger; }
    std::int32_t requireGuideId() const { return m_RequireGuideId; }

private:
    // The order here may differ from the member order below, because each entry carries its own
    // member pointer.
    static std::span<const TableField<TDGuide>> Fields() {
        static const TableField<TDGuide> fields[] = {
            {"Id", &TDGuide::m_Id},
            {"Trigger", &TDGuide::m_Trigger},
            {"CommonParam", &TDGuide::m_CommonParam},
            {"RequireGuideId", &TDGuide::m_RequireGuideId},
            {"JumpTrigger", &TDGuide::m_JumpTrigger},
        };
        return fields;
    }

    std::int32_t m_Id = 0;
    std::string m_Trigger;
    std::string m_CommonParam;
    std::string m_JumpTrigger;
    // Holds an id and not a pointer, so it does not depend on the order in which guides are
    // loaded.
    std::int32_t m_RequireGuideId = 0;
};

class TDGuideTable : public TDTable<TDGuideTable, TDGuide, std::int32_t> {
public:
    static constexpr TableTraits kTraits{"guide", "TDGuide", "TDGuideTable", MissingKeyLog::Error, RowReset::AfterAdd};
    // Returned by value, as the key is a plain 32-bit integer and not text held in the row.
    static std::int32_t KeyOf(const TDGuide& row) { return row.id(); }
};

// One step, tied to its guide by GuideID. The link is stored in the step alone; a guide row has no
// list of its steps, which is why TDGuideStepTable searches for them.
class TDGuideStep {
public:
    static FieldSourceMap GetFieldHeadIndex() { return MakeFieldHeadIndex<TDGuideStep>(Fields()); }
    void ReadRow(DataStreamReader& dataR, const std::vector<int>& filedIndex) { ReadRowFields(*this, dataR, filedIndex, Fields()); }
    void Reset() {}

    std::int32_t id() const { return m_Id; }
    std::int32_t guideID() const { return m_GuideID; }
    std::int32_t requireStepId() const { return m_RequireStepId; }
    const std::string& trigger() const { return m_Trigger; }
    const std::string& command() const { return m_Command; }
    const std::string& commonParam() const { return m_CommonParam; }
    bool keyFrame() const { return m_KeyFrame; }

private:
    // The header lookup and ReadRow both use this list, so a member without an entry here would
    // keep its default value.
    static std::span<const TableField<TDGuideStep>> Fields() {
        static const TableField<TDGuideStep> fields[] = {
            {"Id", &TDGuideStep::m_Id},
            {"GuideID", &TDGuideStep::m_GuideID},
            {"Trigger", &TDGuideStep::m_Trigger},
            {"Command", &TDGuideStep::m_Command},
            {"CommonParam", &TDGuideStep::m_CommonParam},
            {"RequireStepId", &TDGuideStep::m_RequireStepId},
            {"KeyFrame", &TDGuideStep::m_KeyFrame},
        };
        return fields;
    }

    std::int32_t m_Id = 0;
    std::int32_t m_GuideID = 0;
    std::int32_t m_RequireStepId = 0;
    std::string m_Trigger;
    std::string m_Command;
    std::string m_CommonParam;
    bool m_KeyFrame = false;
};

// Finds the steps of a guide with linear scans over dataList(), so table order decides which step
// is first or last, not the Id and not RequireStepId.
class TDGuideStepTable : public TDTable<TDGuideStepTable, TDGuideStep, std::int32_t> {
public:
    static constexpr TableTraits kTraits{"guide_step", "TDGuideStep", "TDGuideStepTable", MissingKeyLog::Error, RowReset::None};
    static std::int32_t KeyOf(const TDGuideStep& row) { return row.id(); }

    // The steps of a guide in table order (none: empty). No messages.
    static std::vector<RowPtr> GetDataAsGuideID(std::int32_t guideID) {
        // With rows 10, 20 and 11 belonging to guides 1, 2 and 1, guide 1 yields 10 and then 11.
        std::vector<RowPtr> steps;
        for (const auto& row : dataList()) {
            if (row->guideID() == guideID) steps.push_back(row);
        }
        return steps;
    }
    // Stops at the first match in table order. A guide without steps gives null with no message,
    // so callers must test the result.
    static RowPtr GetGuideFirstStep(std::int32_t guideID) {
        for (const auto& row : dataList()) {
            if (row->guideID() == guideID) return row;
        }
        return nullptr;
    }
    // Walks backwards to reach the last match without collecting the others. A guide with a single
    // step gives the same row as GetGuideFirstStep.
    static RowPtr GetGuideLastStep(std::int32_t guideID) {
        const auto& rows = dataList();
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            if ((*it)->guideID() == guideID) return *it;
        }
        return nullptr;
    }
};

} // namespace Ostrel
