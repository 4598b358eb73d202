#include "platform/engine/Component.h"
#include "platform/engine/serialize/Fields.h"

namespace Engine {

// Declared fields are the common case, so cloning re-points them unless a
// class says otherwise.
void Component::RemapReferences(const CloneMap& map) { RemapDeclaredReferences(*this, map); }

} // namespace Engine
