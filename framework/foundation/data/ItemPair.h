// A persisted count per item id, for data classes.
//
//   ItemPairHandler items;                 // member of a data class, given the tree's recorder
//   items.AddItemCount(7, 3);              // creates the pair for id 7 at the end of the list
//   int n = items.GetItemCount(7);         // 3; 0 for an id without a pair
//
// JSON: an ItemPair is {"a": id, "b": count}; a handler is {"a": [pairs]}.
// A stored list that holds an id twice keeps both entries in the list; the
// lookup finds the first of them.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/foundation/data/DataDirtyHandler.h"

namespace Ostrel {

class ItemPair : public DataDirtyHandler {
public:
    int a = 0; // item id
    int b = 0; // count

    int GetItemID() const { return a; }
    void SetItemID(int id) {
        a = id;
        SetDataDirty();
    }
    int GetItemCount() const { return b; }
    void SetItemCount(int count) {
        b = count;
        SetDataDirty();
    }
    void AddItemCount(int count) {
        b += count;
        SetDataDirty();
    }
    bool GetIsEmpty() const { return b <= 0; }
};

class ItemPairHandler : public DataDirtyHandler {
public:
    std::vector<std::unique_ptr<ItemPair>> a;

    // id -> pair, built on first use (each pair gets the handler's recorder).
    const std::unordered_map<int, ItemPair*>& GetItemMap();
    ItemPair* GetItemPair(int itemID);
    int GetItemCount(int itemID);
    void AddItemCount(int itemID, int count);

protected:
    ItemPair* AddItemPair(int itemID);

private:
    std::unordered_map<int, ItemPair*> m_ItemMap; // not written
    bool m_MapBuilt = false;
};

void to_json(nlohmann::ordered_json& j, const ItemPair& p);
void from_json(const nlohmann::ordered_json& j, ItemPair& p);
void to_json(nlohmann::ordered_json& j, const ItemPairHandler& h);
void from_json(const nlohmann::ordered_json& j, ItemPairHandler& h);

} // namespace Ostrel
