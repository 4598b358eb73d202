// The framework's native-ad view table ("ad_native_view"): view sizes of
// native ads, filed by Id. Filled only when an application lists it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "framework/tables/TDTable.h"

namespace Ostrel {

// One view row with getters and no setters, so its values come from ReadRow alone.
class TDAdNativeView {
public:
    static FieldSourceMap GetFieldHeadIndex() { return MakeFieldHeadIndex<TDAdNativeView>(Fields()); }
    void ReadRow(DataStreamReader& dataR, const std::vector<int>& filedIndex) { ReadRowFields(*this, dataR, filedIndex, Fields()); }
    // Nothing is derived from the columns, which matches RowReset::None in the table's traits.
    void Reset() {}

    const std::string& id() const { return m_Id; }
    const std::string& layoutName() const { return m_LayoutName; }
    const std::string& widthType() const { return m_WidthType; }
    float width() const { return m_Width; }
    const std::string& interactiveArea() const { return m_InteractiveArea; }
    const std::string& heightType() const { return m_HeightType; }
    float height() const { return m_Height; }

private:
    // A new column needs a member and an entry here; GetFieldHeadIndex and ReadRow then both take
    // it up.
    static std::span<const TableField<TDAdNativeView>> Fields() {
        // Static because the returned span only points at the array, which must outlive the call.
        static const TableField<TDAdNativeView> fields[] = {
            {"Id", &TDAdNativeView::m_Id},
            {"LayoutName", &TDAdNativeView::m_LayoutName},
            {"WidthType", &TDAdNativeView::m_WidthType},
            {"Width", &TDAdNativeView::m_Width},
            {"InteractiveArea", &TDAdNativeView::m_InteractiveArea},
            {"HeightType", &TDAdNativeView::m_HeightType},
            {"Height", &TDAdNativeView::m_Height},
        };
        return fields;
    }

    std::string m_Id;
    std::string m_LayoutName;
    std::string m_WidthType;
    // Sizes start at 0, so a row object that has not been read holds no stray number.
    float m_Width = 0;
    std::string m_InteractiveArea;
    std::string m_HeightType;
    float m_Height = 0;
};

class TDAdNativeViewTable : public TDTable<TDAdNativeViewTable, TDAdNativeView, std::string> {
public:
    static constexpr TableTraits kTraits{"ad_native_view", "TDAdNativeView", "TDAdNativeViewTable", MissingKeyLog::Warning, RowReset::None};
    // The key is a reference into the row, so it lives only as long as the row.
    static const std::string& KeyOf(const TDAdNativeView& row) { return row.id(); }
};

} // namespace Ostrel
