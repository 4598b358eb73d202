/*
 * Resolves an enum member from its type name and member name, using one shared table that the
 * registrations at the end fill.
 */
#include "framework/guide/GuideEnumNames.h"

#include "framework/foundation/core/EngineEventID.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/sdk/core/SDKUI.h"
#include "framework/ui/UIDefine.h"

namespace Ostrel {

std::map<std::string, GuideEnumNames::EnumType, std::less<>>& GuideEnumNames::Types() {
    // Built on first use because registrations run during static initialisation, whose order
    // across source files is not fixed; it is not deleted, so it outlasts other statics.
    static auto* types = new std::map<std::string, EnumType, std::less<>>();
    return *types;
}

int GuideEnumNames::Resolve32(std::string_view fullName, std::string_view member) {
    const auto& types = Types();
    auto type = types.find(fullName);
    if (type == types.end()) throw std::invalid_argument("Unknown enum type: " + std::string(fullName));
    auto value = type->second.members.find(member);
    if (value == type->second.members.end())
        throw std::invalid_argument("No member " + std::string(member) + " in " + std::string(fullName));
    // Four bytes is the size of the int returned below, so the cast cannot drop bits.
    if (type->second.size != 4)
        throw std::invalid_argument(std::string(fullName) + "." + std::string(member) +
                                    ": only 32-bit enums are accepted");
    return static_cast<int>(value->second);
}

} // namespace Ostrel

GUIDE_REGISTER_ENUM(Ostrel::EngineEventID, "Ostrel.EngineEventID")
GUIDE_REGISTER_ENUM(Ostrel::EngineUI, "Ostrel.EngineUI")
GUIDE_REGISTER_ENUM(Ostrel::SDKEventID, "Ostrel.SDKEventID")
GUIDE_REGISTER_ENUM(Ostrel::SDKUI, "Ostrel.SDKUI")
