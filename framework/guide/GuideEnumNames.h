// Enum members by name for guide tables: "Ostrel.EngineUI", "MaskPanel" ->
// 100004. Only registered enum types answer; the tables reach 32-bit ones
// only.
//
//   GUIDE_REGISTER_ENUM(Corbell::Game::EventID, "Corbell.Game.EventID");
#pragma once

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/foundation/core/EnumName.h"

namespace Ostrel {

class GuideEnumNames {
public:
    struct EnumType {
        std::size_t size = 0; // bytes of the underlying type
        std::map<std::string, long long, std::less<>> members;
    };

    template <NamedEnum E>
    static bool Register(const std::string& fullName) {
        EnumType type;
        type.size = sizeof(std::underlying_type_t<E>);
        for (const auto& entry : OstrelEnumNames(E{}))
            type.members.emplace(std::string(entry.name), static_cast<long long>(entry.value));
        Types()[fullName] = std::move(type);
        return true;
    }

    // The member's value; throws std::invalid_argument naming the type and
    // member when the type is unknown, the member is missing, or the type
    // is not 32 bits wide.
    static int Resolve32(std::string_view fullName, std::string_view member);

private:
    static std::map<std::string, EnumType, std::less<>>& Types();
};

} // namespace Ostrel

#define GUIDE_REGISTER_ENUM_CONCAT2(a, b) a##b
#define GUIDE_REGISTER_ENUM_CONCAT(a, b) GUIDE_REGISTER_ENUM_CONCAT2(a, b)
#define GUIDE_REGISTER_ENUM(E, FullName)                                                                               \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool                                                                                        \
        GUIDE_REGISTER_ENUM_CONCAT(s_GuideEnum_, __LINE__) = ::Ostrel::GuideEnumNames::Register<E>(FullName);          \
    }
