/*
 * Translates layer and sorting layer names into numbers and bit masks, and answers which pairs of
 * layers meet in 2D. The answers come from one shared state, which is filled from the packaged
 * settings on first use and reached through S(). A world reset marks that state as unloaded, so
 * the next call reads the settings again and changes made with SetCollision2D are lost. An unknown
 * name is logged once per kind until the next reset or Reload, and gives -1 or is left out of a
 * mask.
 */
#include "platform/engine/Layers.h"

#include "platform/engine/LogSink.h"
#include "platform/engine/World.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/engine/serialize/Record.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>

namespace Engine {
namespace {

struct LayerState {
    bool loaded = false;
    std::array<std::string, Layers::kCount> names;
    std::vector<std::string> sorting;
    // Kept symmetric: each change writes both bit b of row a and bit a of row b, so a lookup gives
    // the same answer in either order.
    std::array<uint32_t, Layers::kCount> matrix; // bit b of row a: a and b meet
    std::set<std::string, std::less<>> warned;

    void Defaults() {
        names = {};
        names[0] = "Default";
        names[5] = "UI";
        sorting = {"Default"};
        matrix.fill(0xFFFFFFFFu);
    }

    // Starts from the defaults each time, so entries gone from the settings do not linger. The
    // order matters: layer names must be in place before the ignored pairs are looked up by name.
    void Load() {
        // Set before the early returns, so a missing or malformed file is not read again on each
        // call.
        loaded = true;
        Defaults();
        EngineSettings settings;
        SerializeError error;
        std::string text;
        // A missing file keeps the defaults quietly; a malformed one is an error.
        if (!ReadPackagedText(SceneLoader::kSettingsPath, text, nullptr)) return;
        if (!ReadRecord(text, SceneLoader::kSettingsPath, settings, &error)) {
            LogSink::Error(fmt::format("Layers: {}; the default layers hold", error.ToString()));
            return;
        }
        for (const LayerName& l : settings.layers) {
            if (l.layer < 0 || l.layer >= Layers::kCount || l.name.empty()) {
                LogSink::Error(fmt::format("Layers: layer {} \"{}\" refused (0..31 and a name)", l.layer, l.name));
                continue;
            }
            // A later entry for the same layer replaces an earlier one, and the built-in names can
            // be replaced too.
            names[l.layer] = l.name;
        }
        for (const std::string& s : settings.sortingLayers) {
            if (s.empty() || s == "Default") continue;
            bool dup = false;
            for (const std::string& have : sorting) dup = dup || have == s;
            if (!dup) sorting.push_back(s);
        }
        // "Default" sits where the list puts it, else first.
        for (size_t i = 0; i < settings.sortingLayers.size(); ++i) {
            if (settings.sortingLayers[i] != "Default") continue;
            // Rebuilds the order from the list itself, without empties and repeats. For Back,
            // Default, Front the loop above gave Default, Back, Front; this gives Back, Default,
            // Front, so Default has value 1 instead of 0.
            std::vector<std::string> ordered;
            for (const std::string& s : settings.sortingLayers)
                if (!s.empty() && std::find(ordered.begin(), ordered.end(), s) == ordered.end()) ordered.push_back(s);
            sorting = ordered;
            break;
        }
        for (const LayerPairNames& p : settings.ignoredCollisions2D) {
            int a = Index(p.a), b = Index(p.b);
            if (a < 0 || b < 0) {
                LogSink::Error(fmt::format("Layers: ignored pair \"{}\"/\"{}\" names an unknown layer", p.a, p.b));
                continue;
            }
            // Ignoring layers 8 and 9 clears bit 9 of row 8 and bit 8 of row 9.
            matrix[a] &= ~(1u << b);
            matrix[b] &= ~(1u << a);
        }
    }

    // The lowest layer wins when two share a name. Unnamed layers are skipped, so an empty name
    // gives -1 instead of the first free layer.
    int Index(std::string_view name) const {
        for (int i = 0; i < Layers::kCount; ++i)
            if (!names[i].empty() && names[i] == name) return i;
        return -1;
    }

    void WarnOnce(std::string_view what, std::string_view name) {
        // The kind is part of the key, so the same word unknown as a layer and as a sorting layer
        // is logged for each.
        std::string key = fmt::format("{}:{}", what, name);
        if (warned.insert(key).second) LogSink::Warning(fmt::format("Layers: unknown {} \"{}\"", what, name));
    }
};

LayerState& S() {
    static LayerState state;
    // The static initializer registers the reset listener once, however often S() is called.
    static const bool s_Reset = [] {
        World::AddResetListener([] { S().loaded = false; S().warned.clear(); });
        return true;
    }();
    (void)s_Reset;
    if (!state.loaded) state.Load();
    return state;
}

} // namespace

int Layers::NameToLayer(std::string_view name) {
    LayerState& s = S();
    int i = s.Index(name);
    if (i < 0) s.WarnOnce("layer", name);
    return i;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return S().names[layer];
}

// Layers 0 and 5 give 1 + 32 = 33. Unknown names add no bit, and a mask holding layer 31 comes out
// negative as an int.
int Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        int i = NameToLayer(n);
        if (i >= 0) mask |= 1u << i;
    }
    return static_cast<int>(mask);
}

int Layers::GetMask(const std::vector<std::string>& names) {
    uint32_t mask = 0;
    for (const std::string& n : names) {
        int i = NameToLayer(n);
        if (i >= 0) mask |= 1u << i;
    }
    return static_cast<int>(mask);
}

// The value is the position in the sorting list, so reordering the settings changes it.
int Layers::SortingLayerValue(std::string_view name) {
    LayerState& s = S();
    for (size_t i = 0; i < s.sorting.size(); ++i)
        if (s.sorting[i] == name) return static_cast<int>(i);
    s.WarnOnce("sorting layer", name);
    return -1;
}

// Refers to the live list, whose contents change when the settings are loaded again.
const std::vector<std::string>& Layers::sortingLayers() { return S().sorting; }

// Numbers outside 0..31 count as meeting; the check also keeps the index and the shift in range.
bool Layers::Collides2D(int a, int b) {
    if (a < 0 || b < 0 || a >= kCount || b >= kCount) return true;
    return (S().matrix[a] >> b) & 1u;
}

void Layers::SetCollision2D(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kCount || b >= kCount) {
        LogSink::Error(fmt::format("Layers: SetCollision2D({}, {}) out of range", a, b));
        return;
    }
    LayerState& s = S();
    if (collide) {
        s.matrix[a] |= 1u << b;
        s.matrix[b] |= 1u << a;
    } else {
        s.matrix[a] &= ~(1u << b);
        s.matrix[b] &= ~(1u << a);
    }
}

// Also drops changes made with SetCollision2D, since Load refills the matrix.
void Layers::Reload() {
    S().warned.clear();
    S().Load();
}

} // namespace Engine
