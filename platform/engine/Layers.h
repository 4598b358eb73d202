// Layers by name: the object layers (0..31), the sorting layers of the
// world renderers, and which pairs of object layers meet in 2D physics.
//
//     int line = Engine::Layers::NameToLayer("Line");         // -1 (warned once) when unknown
//     int mask = Engine::Layers::GetMask({"Line", "Target"});   // unknown names add nothing
//     Engine::Layers::SetCollision2D(line, 0, false);
//
// The names come from Resources/Config/EngineSettings.json ("layers",
// "sortingLayers", "ignoredCollisions2D"), read on first use and again after
// World::Reset. Without the file the built-in defaults hold: 0 "Default",
// 5 "UI". The 2D layer matrix starts with every pair meeting. Main thread.
#pragma once

#include "platform/engine/serialize/Fields.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct LayerName {
    int layer = 0;
    std::string name;
    static void DeclareFields(FieldList<LayerName>& f) { f.Add("layer", &LayerName::layer).Add("name", &LayerName::name); }
};

// Two layers (by name) whose objects never meet in 2D physics.
struct LayerPairNames {
    std::string a;
    std::string b;
    static void DeclareFields(FieldList<LayerPairNames>& f) { f.Add("a", &LayerPairNames::a).Add("b", &LayerPairNames::b); }
};

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;

    // -1 for an unknown name (a warning, once per name).
    static int NameToLayer(std::string_view name);
    // "" for a layer without a name or out of range.
    static std::string LayerToName(int layer);
    // The mask of the named layers (bit n = layer n).
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);

    // Sorting layers in drawing order: "Default" is always there. The value
    // of a layer is its place in that order (lower draws first); an unknown
    // name answers -1 (warned once) and is drawn as "Default".
    static int SortingLayerValue(std::string_view name);
    static const std::vector<std::string>& sortingLayers();

    // The 2D layer matrix.
    static bool Collides2D(int a, int b);
    static void SetCollision2D(int a, int b, bool collide);

    // Reads the settings again (tests; also after World::Reset).
    static void Reload();
};

} // namespace Engine
