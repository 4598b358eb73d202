/*
 * Supplies the grid arithmetic for a recycling list: how many cells to keep, which index comes
 * first in view, how large the content is and where each cell sits. Init has to run first, since
 * the other methods read the item size and per-line counts it sets. A vertical list is measured in
 * rows of PerRow() cells, a horizontal one in columns of PerColumn() cells.
 */
#include "framework/ui/widgets/UGridListView.h"

#include "framework/foundation/core/Log.h"

namespace Ostrel {

using Engine::Vector2;

void UGridListView::DeclareFields(Engine::FieldList<UGridListView>& f) {
    f.Inherit<IUListView>();
    f.Add("m_MaxRow", &UGridListView::m_MaxRow).Add("m_MaxCol", &UGridListView::m_MaxCol);
}

void UGridListView::Init() {
    IUListView::Init();
    itemSize = TemplateItemSize(-1);
    numPerRow = m_MaxRow;
    numPerColumn = m_MaxCol;
    // Each item counts together with one gap: a view 340 wide with items of 100 and spacing 10
    // gives 340 / 110, so 3 per row.
    if (m_MaxRow <= 0) numPerRow = WholePart(scrollRectSize.x / (itemSize.x + spacing.x));
    if (m_MaxCol <= 0) numPerColumn = WholePart(scrollRectSize.y / (itemSize.y + spacing.y));
    if (numPerRow < 1 || numPerColumn < 1) {
        Engine::LogSink::Write(Engine::LogKind::Error, "ScrollRect size is too small to contain even one item");
    }
    lstItems.clear();
}

int UGridListView::GetMaxShowItemNum() {
    // Two lines more than fit whole cover the rows cut at the top and bottom edges. A view 350
    // high with items of 100 and 4 per row gives (3 + 2) * 4 = 20.
    if (layout == Layout::Vertical) return PerRow() * (WholePart(scrollRectSize.y / itemSize.y) + 2);
    if (layout == Layout::Horizontal) return PerColumn() * (WholePart(scrollRectSize.x / itemSize.x) + 2);
    return 0;
}

int UGridListView::GetStartIndex() {
    Vector2 p = content ? content->anchoredPosition() : Vector2::zero();
    int s = 0;
    // The result is the first cell of a line: scrolled by 250 with a step of 110 and 4 per row, it
    // is 2 * 4 = 8.
    if (layout == Layout::Vertical) s = PerRow() * WholePart(p.y / (itemSize.y + spacing.y));
    else if (layout == Layout::Horizontal) s = PerColumn() * WholePart(-p.x / (itemSize.x + spacing.x));
    // An index outside the list, as when the content is pulled past its start, falls back to 0.
    if (s < 0 || s >= lstCount) return 0;
    return s;
}

Vector2 UGridListView::GetContentSize() {
    if (layout == Layout::Vertical) {
        // Rounds up so a part-filled row counts: 10 items at 4 per row give 13 / 4 = 3 rows, with
        // 2 gaps between them.
        int rows = (lstCount + PerRow() - 1) / PerRow();
        float h = itemSize.y * static_cast<float>(rows) + (rows > 0 ? spacing.y * static_cast<float>(rows - 1) : 0.0f);
        return {scrollRectSize.x, h};
    }
    if (layout == Layout::Horizontal) {
        int cols = (lstCount + PerColumn() - 1) / PerColumn();
        float w = itemSize.x * static_cast<float>(cols) + (cols > 0 ? spacing.x * static_cast<float>(cols - 1) : 0.0f);
        return {w, scrollRectSize.y};
    }
    return scrollRectSize;
}

Vector2 UGridListView::GetItemAnchorPos(int index) {
    Vector2 wh = ContentRectSize();
    float iw = itemSize.x, ih = itemSize.y;
    if (layout == Layout::Vertical) {
        // Places the item's centre, measured from the content's centre. With content 340 wide,
        // items of 100 and spacing 10, columns 0 and 1 land at -120 and -10 before padding.
        float x = (iw + spacing.x) * static_cast<float>(index % PerRow()) - (wh.x - iw) / 2 + padding.x;
        float y = wh.y / 2 - ih / 2 - (ih + spacing.y) * static_cast<float>(index / PerRow()) + padding.y;
        return {x, y};
    }
    // Here the quotient is the column and the remainder the row: index 5 with 3 per column is
    // column 1, row 2.
    float x = iw / 2 - wh.x / 2 + (iw + spacing.x) * static_cast<float>(index / PerColumn()) + padding.x;
    float y = wh.y / 2 - ih / 2 - (ih + spacing.y) * static_cast<float>(index % PerColumn()) + padding.y;
    return {x, y};
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::UGridListView)
ENGINE_REGISTER_FIELDS(Ostrel::UGridListView)
