// A small UI scene for tests: a clean engine, an event system, and helpers
// that make canvases and images on the default 1080 x 1920 screen. Overlay
// canvases put world units on screen pixels, so a rect centred at the
// canvas centre covers the middle of the screen.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/input/InputScript.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

#include <string>

namespace Engine::testing {

class UIFixture : public ::testing::Test {
protected:
    UIFixture() {
        SceneObject* es = SceneObject::Create("EventSystem");
        m_Events = es->AddComponent<UIEventSystem>();
    }

    // A root overlay canvas with a ray caster.
    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        RectTransform* rt = RectTransform::Create(name);
        Canvas* c = rt->sceneObject()->AddComponent<Canvas>();
        c->sortingOrder(sortingOrder);
        rt->sceneObject()->AddComponent<GraphicRaycaster>();
        rt->sceneObject()->layer(UILayers::kUI);
        return c;
    }

    // A nested canvas with its own ray caster and override sorting.
    Canvas* MakeNestedCanvas(const std::string& name, Component* parent, int sortingOrder) {
        RectTransform* rt = RectTransform::Create(name, parent->transform());
        Canvas* c = rt->sceneObject()->AddComponent<Canvas>();
        c->overrideSorting(true);
        c->sortingOrder(sortingOrder);
        rt->sceneObject()->AddComponent<GraphicRaycaster>();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->sizeDelta({0, 0});
        rt->anchoredPosition({0, 0});
        return c;
    }

    template <class G = Image>
    G* MakeGraphic(const std::string& name, Component* parent, Vector2 pos = {0, 0}, Vector2 size = {100, 100}) {
        RectTransform* rt = RectTransform::Create(name, parent->transform());
        rt->sizeDelta(size);
        rt->anchoredPosition(pos);
        rt->sceneObject()->layer(UILayers::kUI);
        return rt->sceneObject()->template AddComponent<G>();
    }

    // The front-most object at a screen point, or "".
    std::string TopAt(Vector2 p) {
        std::vector<RaycastResult> hits = HitsAt(p);
        return hits.empty() ? std::string() : hits.front().sceneObject->name();
    }

    std::vector<RaycastResult> HitsAt(Vector2 p) {
        PointerEventData data;
        data.position = p;
        std::vector<RaycastResult> hits;
        m_Events->RaycastAll(data, hits);
        return hits;
    }

    std::vector<std::string> NamesAt(Vector2 p) {
        std::vector<std::string> out;
        for (const RaycastResult& r : HitsAt(p)) out.push_back(r.sceneObject->name());
        return out;
    }

    void PlayScript() { m_Engine.RunFrames(InputScript::pendingFrames()); }

    static constexpr Vector2 kCentre{540, 960};

    EngineTestScope m_Engine;
    UIEventSystem* m_Events = nullptr;
};

} // namespace Engine::testing
