// A recycling line of equal items with cross-axis alignment.
#pragma once

#include "framework/ui/widgets/IUListView.h"

namespace Ostrel {

class USimpleListView : public IUListView {
public:
    static void DeclareFields(Engine::FieldList<USimpleListView>& f);

    Alignment alignment = Alignment::Left;
    Engine::Vector2 itemSize;

protected:
    void Init() override;
    void AdjustViewportSize(Engine::Vector2 contentSize) override;
    int GetMaxShowItemNum() override;
    Engine::Vector2 GetContentSize() override;
    Engine::Vector2 GetItemAnchorPos(int index) override;
    int GetStartIndex() override;
    Engine::Vector2 GetItemSize(int) override { return itemSize; }
};

// Offset across the axis for an item of `item` size in content of `wh`.
Engine::Vector2 CrossAxisOffset(Layout layout, Alignment alignment, Engine::Vector2 wh, Engine::Vector2 item);

} // namespace Ostrel
