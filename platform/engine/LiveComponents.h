// LiveComponents<T>: every living component of one kind, kept by the kind's
// constructor and destructor, so that per-frame questions ("every canvas",
// "every camera") need not walk every object of the world.
//
// Typical use, in the kind's own source:
//   Canvas::Canvas() { LiveComponents<Canvas>::Add(this); }
//   Canvas::~Canvas() { LiveComponents<Canvas>::Remove(this); }
//   LiveComponents<Canvas>::InSearchOrder()  // what FindAll<Canvas>() answers
//
// Main thread only, like the rest of the object world.
#pragma once

#include "platform/engine/Component.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Engine {

namespace detail {
// Where a component stands in search order: the rank of its object's scene
// (loaded scenes in load order, the kept scene last; -1 when its object is
// in neither), then its object's creation, then the component's own. Objects
// not active in the hierarchy answer -1 unless includeInactive.
struct SearchKey {
    int scene = -1;
    int object = 0;
    int component = 0;
    bool operator<(const SearchKey& o) const {
        if (scene != o.scene) return scene < o.scene;
        if (object != o.object) return object < o.object;
        return component < o.component;
    }
};
SearchKey SearchKeyOf(const Component* c, bool includeInactive);
} // namespace detail

template <class T>
class LiveComponents {
public:
    static void Add(T* c) { List().push_back(c); }
    static void Remove(T* c) {
        std::vector<T*>& v = List();
        auto it = std::find(v.begin(), v.end(), c);
        if (it != v.end()) v.erase(it);
    }
    // The same answer as Object::FindAll<T>(includeInactive), in the same
    // order, from the live list alone.
    static std::vector<T*> InSearchOrder(bool includeInactive = false) {
        std::vector<std::pair<detail::SearchKey, T*>> keyed;
        keyed.reserve(List().size());
        for (T* c : List()) {
            if (!c->sceneObject()) continue;
            detail::SearchKey k = detail::SearchKeyOf(c, includeInactive);
            if (k.scene >= 0) keyed.emplace_back(k, c);
        }
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<T*> out;
        out.reserve(keyed.size());
        for (auto& [k, c] : keyed) out.push_back(c);
        return out;
    }
    static size_t Count() { return List().size(); }

private:
    static std::vector<T*>& List() {
        static std::vector<T*> v;
        return v;
    }
};

} // namespace Engine
