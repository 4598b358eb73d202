/*
 * Turns C++ type names into dotted ones and passes plain functions on to the engine's world reset.
 */
#include "framework/foundation/data/DataClassHandler.h"

#include "framework/foundation/core/ClassName.h"
#include "platform/engine/World.h"

namespace Ostrel {

std::string DataClassTypeName(const std::type_info& type) {
    const std::string name = FullClassName(type);
    std::string result;
    result.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            result.push_back('.');
            // Steps over the second colon, so "A::B" gives "A.B"; a single colon is copied
            // unchanged.
            ++i;
        } else {
            result.push_back(name[i]);
        }
    }
    return result;
}

void AddDataClassResetHook(void (*fn)()) {
    Engine::World::AddResetListener([fn] { fn(); });
}

} // namespace Ostrel
