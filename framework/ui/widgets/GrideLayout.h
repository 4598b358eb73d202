// A grid layout run on request (BuildChild), not each frame: equal cells
// centred under the top edge. Inactive children take no place.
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

} // namespace Ostrel
