/*
 * Places active children under the top centre of their parent: GrideLayout in rows of equal cells,
 * VerticalLayout in one stack that uses each child's own height. Both put the parent's pivot at
 * its top centre and anchor the children there, so positions run downwards as negative y. Call
 * BuildChild again after children are added, hidden or resized.
 */
#include "framework/ui/widgets/GrideLayout.h"

#include <cmath>

#include "framework/foundation/core/Log.h"
#include "framework/ui/widgets/VerticalLayout.h"

namespace Ostrel {

using Engine::RectTransform;
using Engine::Vector2;

void GrideLayout::DeclareFields(Engine::FieldList<GrideLayout>& f) {
    f.Add("m_Pading", &GrideLayout::m_Pading)
        .Add("m_Spacing", &GrideLayout::m_Spacing)
        .Add("m_RebuildSmooth", &GrideLayout::m_RebuildSmooth)
        .Add("m_Row", &GrideLayout::m_Row)
        .Add("m_Col", &GrideLayout::m_Col)
        .Add("m_CellSize", &GrideLayout::m_CellSize);
}

void GrideLayout::BuildChild() {
    RectTransform* self = RectTransform::Ensure(sceneObject());
    self->pivot({0.5f, 1});
    Engine::Transform* t = transform();
    if (m_Col == 0 || m_Row == 0) {
        Log::w("row or col cant be 0");
        // The replacement counts are written to the fields, so later calls use them too.
        m_Col = 1;
        m_Row = t->childCount();
    }
    float cw = m_CellSize.x, ch = m_CellSize.y, s = m_Spacing;
    int c = m_Col > 0 ? m_Col : 1;
    // Centre of the first cell. Three columns of 100 with spacing 10 span 320, so x starts at
    // -(320 - 100) / 2 = -110.
    Vector2 start{(cw * static_cast<float>(c) + s * static_cast<float>(c - 1) - cw) * -0.5f, ch * -0.5f};
    int k = 0;
    for (int i = 0; i < t->childCount(); ++i) {
        Engine::Transform* child = t->GetChild(i);
        if (!child->sceneObject()->activeOwn()) continue;
        RectTransform* rt = RectTransform::Ensure(child->sceneObject());
        rt->pivot({0.5f, 0.5f});
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->SetSizeWithCurrentAnchors(Engine::RectAxis::Vertical, ch);
        // k counts active children only. With those three columns, k = 4 falls in column 1 of row
        // 1, so x = -110 + 110 = 0.
        rt->anchoredPosition(start + Vector2{(cw + s) * static_cast<float>(k % c), -(s + ch) * static_cast<float>(k / c)});
        ++k;
    }
}

void VerticalLayout::DeclareFields(Engine::FieldList<VerticalLayout>& f) {
    f.Add("pading", &VerticalLayout::pading)
        .Add("spacing", &VerticalLayout::spacing)
        .Add("rebuildSmooth", &VerticalLayout::rebuildSmooth);
}

void VerticalLayout::BuildChild() {
    RectTransform::Ensure(sceneObject())->pivot({0.5f, 1});
    Vector2 cursor{0, 0};
    Engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        Engine::Transform* child = t->GetChild(i);
        if (!child->sceneObject()->activeOwn()) continue;
        RectTransform* rt = RectTransform::Ensure(child->sceneObject());
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->pivot({0.5f, 0.5f});
        float h = rt->rect().height;
        float gap = (i == 0 || std::fabs(h) < 0.001f) ? 0.0f : spacing;
        // With spacing 10 and two active children of heights 40 and 60, the centres are -20 and
        // -40 - 30 - 10 = -80. The cursor then sits at -110, the lower edge of the second.
        Vector2 pos{cursor.x, cursor.y - h / 2 - gap};
        rt->anchoredPosition(pos);
        cursor = pos - Vector2{0, h / 2};
    }
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::GrideLayout)
ENGINE_REGISTER_FIELDS(Ostrel::GrideLayout)
ENGINE_REGISTER_COMPONENT(Ostrel::VerticalLayout)
ENGINE_REGISTER_FIELDS(Ostrel::VerticalLayout)
