/*
 * Lays out one line of equal items, so positions and counts come straight from a fixed step of
 * item size plus spacing, without walking the list. Init reads the item size that the other
 * methods divide by. CrossAxisOffset is a free function because the list with differing sizes uses
 * it too.
 */
#include "framework/ui/widgets/USimpleListView.h"

namespace Ostrel {

using Engine::Vector2;

// In content 300 wide, an item of 100 moves by 100 to the right or left. A value meant for the
// other axis, such as Left in a horizontal list, leaves the item centred.
Vector2 CrossAxisOffset(Layout layout, Alignment alignment, Vector2 wh, Vector2 item) {
    if (layout == Layout::Vertical) {
        if (alignment == Alignment::Right) return {(wh.x - item.x) / 2, 0};
        if (alignment == Alignment::Left) return {-(wh.x - item.x) / 2, 0};
        return {0, 0};
    }
    // y grows upwards: Top lifts the item, Bottom lowers it.
    if (alignment == Alignment::Top) return {0, (wh.y - item.y) / 2};
    if (alignment == Alignment::Bottom) return {0, -(wh.y - item.y) / 2};
    return {0, 0};
}

void USimpleListView::DeclareFields(Engine::FieldList<USimpleListView>& f) {
    f.Inherit<IUListView>();
    f.Add("alignment", &USimpleListView::alignment);
}

void USimpleListView::Init() {
    IUListView::Init();
    itemSize = TemplateItemSize(-1);
    lstItems.clear();
}

int USimpleListView::GetMaxShowItemNum() {
    // The extra item covers the one cut by the edge: 350 / (100 + 10) gives 3, plus 1.
    if (layout == Layout::Vertical) return WholePart(scrollRectSize.y / (itemSize.y + spacing.y)) + 1;
    return WholePart(scrollRectSize.x / (itemSize.x + spacing.x)) + 1;
}

int USimpleListView::GetStartIndex() {
    Vector2 p = content ? content->anchoredPosition() : Vector2::zero();
    int s = layout == Layout::Vertical ? WholePart(p.y / (itemSize.y + spacing.y))
                                       : WholePart(-p.x / (itemSize.x + spacing.x));
    // Scrolled past either end, the list starts from item 0 again.
    if (s < 0 || s >= lstCount) return 0;
    return s;
}

Vector2 USimpleListView::GetContentSize() {
    float n = static_cast<float>(lstCount);
    if (layout == Layout::Vertical) {
        // There is one gap fewer than items, and an empty list must not get a negative one. Three
        // items of 100 with spacing 10 and padding 5 need 300 + 20 + 10 = 330.
        float gaps = lstCount > 0 ? spacing.y * (n - 1) : 0.0f;
        return {scrollRectSize.x, n * itemSize.y + gaps + 2 * padding.y};
    }
    float gaps = lstCount > 0 ? spacing.x * (n - 1) : 0.0f;
    return {n * itemSize.x + gaps + 2 * padding.x, scrollRectSize.y};
}

Vector2 USimpleListView::GetItemAnchorPos(int index) {
    Vector2 wh = ContentRectSize();
    float i = static_cast<float>(index);
    // Item 0 touches the content's top or left edge and later ones follow by one step. In content
    // 330 high, item 1 of size 100 with spacing 10 sits at 165 - 50 - 110 = 5, before padding.
    Vector2 pos = layout == Layout::Vertical ? Vector2{0, wh.y / 2 - itemSize.y / 2 - (itemSize.y + spacing.y) * i}
                                             : Vector2{itemSize.x / 2 - wh.x / 2 + (itemSize.x + spacing.x) * i, 0};
    return pos + CrossAxisOffset(layout, alignment, wh, itemSize) + padding;
}

void USimpleListView::AdjustViewportSize(Vector2 contentSize) {
    Engine::RectTransform* vp = viewPort.Get();
    if (!vp || alignment != Alignment::Mid) return;
    // Content shorter than the view on either axis makes the view port take the content's size on
    // both.
    if (contentSize.x < scrollRectSize.x || contentSize.y < scrollRectSize.y) {
        vp->sizeDelta(contentSize);
        // Half the size to the left and up centres a view port on its anchor when its pivot is the
        // top left corner.
        vp->anchoredPosition({-contentSize.x / 2, contentSize.y / 2});
    }
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::USimpleListView)
ENGINE_REGISTER_FIELDS(Ostrel::USimpleListView)
