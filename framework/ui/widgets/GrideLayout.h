// Two simple layouts run on request (BuildChild), not each frame: a grid of
// equal cells centred under the top edge, and a column of children stacked
// downwards from the top centre. Inactive children take no place.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class GrideLayout : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<GrideLayout>& f);

    // A zero row or column count logs "row or col cant be 0" and lays the
    // children out in one column.
    void BuildChild();

    float m_Pading = 0;
    float m_Spacing = 0;
    float m_RebuildSmooth = 0.3f;
    int m_Row = 0;
    int m_Col = 0;
    Engine::Vector2 m_CellSize;
};

class VerticalLayout : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<VerticalLayout>& f);

    void BuildChild();

    float pading = 0;
    float spacing = 0;
    float rebuildSmooth = 0.3f;
};

} // namespace Ostrel
