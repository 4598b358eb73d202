// A recycling line of items whose sizes come per index from the template's
// item view (GetItemSize(index)).
#pragma once

#include "framework/ui/widgets/IUListView.h"

namespace Ostrel {

class USimpleDiffSizeListView : public IUListView {
public:
    static void DeclareFields(Engine::FieldList<USimpleDiffSizeListView>& f);

    Alignment alignment = Alignment::Left;

protected:
    void Init() override;
    int GetMaxShowItemNum() override;
    Engine::Vector2 GetContentSize() override;
    Engine::Vector2 GetItemAnchorPos(int index) override;
    int GetStartIndex() override;
    Engine::Vector2 GetItemSize(int index) override;

private:
    float Length(int index);
    float Gap() const { return layout == Layout::Vertical ? spacing.y : spacing.x; }

    Engine::Handle<IUListItemView> itemView;
};

} // namespace Ostrel
