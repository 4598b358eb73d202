// A column layout run on request (BuildChild), not each frame: children
// stacked downwards from the top centre. Inactive children take no place.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class VerticalLayout : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<VerticalLayout>& f);

    void BuildChild();

    float pading = 0;
    float spacing = 0;
    float rebuildSmooth = 0.3f;
};

} // namespace Ostrel
