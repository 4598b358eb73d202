// A recycling grid of equal items: row-major for a vertical list, column-major
// for a horizontal one. m_MaxRow / m_MaxCol of 0 or less fit the view.
#pragma once

#include "framework/ui/widgets/IUListView.h"

namespace Ostrel {

class UGridListView : public IUListView {
public:
    static void DeclareFields(Engine::FieldList<UGridListView>& f);

    int m_MaxRow = 0;
    int m_MaxCol = 0;
    int numPerRow = 0;
    int numPerColumn = 0;
    Engine::Vector2 itemSize;

protected:
    void Init() override;
    int GetMaxShowItemNum() override;
    Engine::Vector2 GetContentSize() override;
    Engine::Vector2 GetItemAnchorPos(int index) override;
    int GetStartIndex() override;
    Engine::Vector2 GetItemSize(int) override { return itemSize; }

private:
    // The per-line count used in divisions: at least 1, so a view too small
    // for one item lays out one item per line instead of dividing by zero.
    int PerRow() const { return numPerRow > 0 ? numPerRow : 1; }
    int PerColumn() const { return numPerColumn > 0 ? numPerColumn : 1; }
};

} // namespace Ostrel
