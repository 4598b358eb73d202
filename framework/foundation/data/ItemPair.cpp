/*
 * Keeps counts per item id in a list that is saved as JSON, with a map for fast lookup. The list
 * owns the pairs and the map only points at them, so a pair must stay in the list as long as the
 * map names it. The first lookup builds the map from the list, and pairs created later are entered
 * in both.
 */
#include "framework/foundation/data/ItemPair.h"

#include "framework/foundation/data/SerializeHelper.h"

namespace Ostrel {

const std::unordered_map<int, ItemPair*>& ItemPairHandler::GetItemMap() {
    if (!m_MapBuilt) {
        m_MapBuilt = true;
        m_ItemMap.clear();
        // From the last to the first, so that the first of two equal ids wins.
        for (auto it = a.rbegin(); it != a.rend(); ++it) {
            if (!*it) continue;
            (*it)->SetDirtyRecorder(m_Recorder);
            m_ItemMap[(*it)->a] = it->get();
        }
    }
    return m_ItemMap;
}

ItemPair* ItemPairHandler::GetItemPair(int itemID) {
    const auto& map = GetItemMap();
    auto it = map.find(itemID);
    return it == map.end() ? nullptr : it->second;
}

int ItemPairHandler::GetItemCount(int itemID) {
    ItemPair* pair = GetItemPair(itemID);
    return pair != nullptr ? pair->GetItemCount() : 0;
}

// The count is added to what is there, and a new pair starts from 0.
void ItemPairHandler::AddItemCount(int itemID, int count) {
    ItemPair* pair = GetItemPair(itemID);
    if (pair == nullptr) pair = AddItemPair(itemID);
    pair->AddItemCount(count);
}

ItemPair* ItemPairHandler::AddItemPair(int itemID) {
    GetItemMap();
    auto pair = std::make_unique<ItemPair>();
    pair->a = itemID;
    pair->SetDirtyRecorder(m_Recorder);
    pair->SetDataDirty();
    // Taken before the move below empties the unique_ptr. The address stays valid when the vector
    // grows, because only the owning pointers move.
    ItemPair* raw = pair.get();
    m_ItemMap[itemID] = raw;
    a.push_back(std::move(pair));
    SetDataDirty();
    return raw;
}

void to_json(nlohmann::ordered_json& j, const ItemPair& p) { j = nlohmann::ordered_json{{"a", p.a}, {"b", p.b}}; }

void from_json(const nlohmann::ordered_json& j, ItemPair& p) {
    p.a = JsonInt(j, "a", 0);
    p.b = JsonInt(j, "b", 0);
}

void to_json(nlohmann::ordered_json& j, const ItemPairHandler& h) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& pair : h.a) {
        if (pair) {
            list.push_back(*pair);
        } else {
            // An empty slot is written as null, which the reader skips, so it does not survive a
            // save and load.
            list.push_back(nullptr);
        }
    }
    j = nlohmann::ordered_json{{"a", std::move(list)}};
}

void from_json(const nlohmann::ordered_json& j, ItemPairHandler& h) {
    h.a.clear();
    auto it = j.find("a");
    // A missing or null list loads as an empty one, since the old pairs are already cleared.
    if (it == j.end() || it->is_null()) return;
    for (const auto& item : *it) {
        if (item.is_null()) continue;
        auto pair = std::make_unique<ItemPair>();
        item.get_to(*pair);
        h.a.push_back(std::move(pair));
    }
}

} // namespace Ostrel
