/*
 * Lays out a line of items of differing sizes by adding up lengths and gaps from index 0. No
 * running sum is kept, so each query walks the list again and its cost grows with the index or
 * count. The template's item view, fetched in Init, answers the size of each index.
 */
#include "framework/ui/widgets/USimpleDiffSizeListView.h"

#include "framework/ui/widgets/USimpleListView.h"

namespace Ostrel {

using Engine::Vector2;

void USimpleDiffSizeListView::DeclareFields(Engine::FieldList<USimpleDiffSizeListView>& f) {
    f.Inherit<IUListView>();
    f.Add("alignment", &USimpleDiffSizeListView::alignment);
}

void USimpleDiffSizeListView::Init() {
    IUListView::Init();
    lstItems.clear();
    itemView = TemplateItemView();
}

Vector2 USimpleDiffSizeListView::GetItemSize(int index) {
    if (IUListItemView* v = itemView.Get()) return v->GetItemSize(index);
    // Without an item view on the template, its own size stands in.
    return TemplateItemSize(index);
}

float USimpleDiffSizeListView::Length(int index) {
    Vector2 s = GetItemSize(index);
    return layout == Layout::Vertical ? s.y : s.x;
}

int USimpleDiffSizeListView::GetMaxShowItemNum() {
    int start = GetStartIndex();
    float view = layout == Layout::Vertical ? scrollRectSize.y : scrollRectSize.x;
    float sum = 0;
    int added = 0;
    // Counts from the first visible item until the view is filled: a view of 250 with lengths of
    // 100 and gap 10 takes 3 items (330).
    for (int i = start; i < lstCount && sum < view; ++i) {
        sum += Length(i) + Gap();
        ++added;
    }
    // One more item covers the part of the view freed when the first one is partly scrolled out.
    return added + 1;
}

int USimpleDiffSizeListView::GetStartIndex() {
    Vector2 p = content ? content->anchoredPosition() : Vector2::zero();
    // Content moves up in a vertical list and left in a horizontal one, so the sign is turned to
    // make both offsets grow with scrolling.
    float offset = layout == Layout::Vertical ? p.y : -p.x;
    float sum = layout == Layout::Vertical ? spacing.y : -spacing.x;
    for (int i = 0; i < lstCount; ++i) {
        sum += Length(i) + Gap();
        // An offset past the last item, or an empty list, leaves the loop and gives 0.
        if (sum > offset) return i;
    }
    return 0;
}

Vector2 USimpleDiffSizeListView::GetContentSize() {
    float sum = 0;
    for (int i = 0; i < lstCount; ++i) sum += Length(i) + Gap();
    return layout == Layout::Vertical ? Vector2{scrollRectSize.x, sum} : Vector2{sum, scrollRectSize.y};
}

Vector2 USimpleDiffSizeListView::GetItemAnchorPos(int index) {
    Vector2 wh = ContentRectSize();
    Vector2 size = GetItemSize(index);
    float sum = 0;
    for (int k = 0; k <= index; ++k) sum += Length(k) + Gap();
    // The sum includes this item, so it marks the item's far edge, with a gap before each item.
    // Lengths 100 and 50 with gap 10 make content of 170; item 1 sits at 85 + 25 - 170 = -60, its
    // lower edge on the content's.
    Vector2 pos = layout == Layout::Vertical ? Vector2{0, wh.y / 2 + size.y / 2 - sum}
                                             : Vector2{-wh.x / 2 - size.x / 2 + sum, 0};
    return pos + CrossAxisOffset(layout, alignment, wh, size);
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::USimpleDiffSizeListView)
ENGINE_REGISTER_FIELDS(Ostrel::USimpleDiffSizeListView)
