// The purchase table ("purchase"): the store products, filed by product id.
//
// GetAllKeyJson gives the Android keys of every row as a compact JSON array
// of texts (["a","b"], "[]" for no rows). It is built on first use after each
// load and kept until the next one replaces the table, so an answer made
// before the load (or from an older copy) never outlives it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tables/TDTable.h"

namespace Ostrel {

class TDPurchase {
public:
    static FieldSourceMap GetFieldHeadIndex() { return MakeFieldHeadIndex<TDPurchase>(Fields()); }
    void ReadRow(DataStreamReader& dataR, const std::vector<int>& filedIndex) { ReadRowFields(*this, dataR, filedIndex, Fields()); }
    void Reset() {}

    // The store's localised price text, kept here by the purchase layer.
    const std::string& localPriceString() const { return m_LocalPriceString; }
    void localPriceString(std::string text) { m_LocalPriceString = std::move(text); }

    const std::string& id() const { return m_Id; }
    std::int32_t itemID() const { return m_ItemID; }
    const std::string& itemIcon() const { return m_ItemIcon; }
    std::int32_t purchaseState() const { return m_PurchaseState; }
    std::int32_t GetPurchaseState() const { return m_PurchaseState; }
    std::int32_t productType() const { return m_ProductType; }
    bool isConsume() const { return m_IsConsume; }
    std::int32_t price() const { return m_Price; }
    const std::string& serviceKey() const { return m_ServiceKey; }
    std::int32_t itemNum() const { return m_ItemNum; }
    const std::string& iOSKey() const { return m_IOSKey; }
    const std::string& androidKey() const { return m_AndroidKey; }

private:
    static std::span<const TableField<TDPurchase>> Fields() {
        static const TableField<TDPurchase> fields[] = {
            {"Id", &TDPurchase::m_Id},
            {"ItemID", &TDPurchase::m_ItemID},
            {"ItemIcon", &TDPurchase::m_ItemIcon},
            {"PurchaseState", &TDPurchase::m_PurchaseState},
            {"ProductType", &TDPurchase::m_ProductType},
            {"IsConsume", &TDPurchase::m_IsConsume},
            {"Price", &TDPurchase::m_Price},
            {"ServiceKey", &TDPurchase::m_ServiceKey},
            {"ItemNum", &TDPurchase::m_ItemNum},
            {"IOSKey", &TDPurchase::m_IOSKey},
            {"AndroidKey", &TDPurchase::m_AndroidKey},
        };
        return fields;
    }

    std::string m_LocalPriceString;
    std::string m_Id;
    std::int32_t m_ItemID = 0;
    std::string m_ItemIcon;
    std::int32_t m_PurchaseState = 0;
    std::int32_t m_ProductType = 0;
    bool m_IsConsume = false;
    std::int32_t m_Price = 0;
    std::string m_ServiceKey;
    std::int32_t m_ItemNum = 0;
    std::string m_IOSKey;
    std::string m_AndroidKey;
};

class TDPurchaseTable : public TDTable<TDPurchaseTable, TDPurchase, std::string> {
public:
    static constexpr TableTraits kTraits{"purchase", "TDPurchase", "TDPurchaseTable", MissingKeyLog::Warning, RowReset::None};
    static const std::string& KeyOf(const TDPurchase& row) { return row.id(); }

    static const std::string& GetAllKeyJson();
    static const std::string& GetConfigKey(const TDPurchase& data) { return data.androidKey(); }
    // The first row, in table order, whose Android key is `key`; null (no message) when none.
    static RowPtr GetPurchaseDataByKey(std::string_view key);

    // Drops the kept key list; the next GetAllKeyJson builds it from the new rows.
    static void OnSwapped();

private:
    static std::optional<std::string>& AllKeyJson();
};

} // namespace Ostrel
