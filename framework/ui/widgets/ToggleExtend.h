// Small behaviours: toggle-driven state objects, a sprite frame animation,
// an object that deactivates itself after a delay, and a colour table.
#pragma once

#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

// Activates m_EnableStateRoot while the toggle is on and m_DisableStateRoot
// while it is off.
class ToggleExtend : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<ToggleExtend>& f);

    Engine::Handle<Engine::Toggle> m_Toggle;
    Engine::Handle<Engine::SceneObject> m_EnableStateRoot;
    Engine::Handle<Engine::SceneObject> m_DisableStateRoot;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Apply(bool on);
    int m_ListenerId = 0;
};

// Cycles the image through spriteList every `interval` seconds.
class WaitItem : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<WaitItem>& f);

    Engine::Handle<Engine::Image> img;
    std::vector<Engine::AssetRef<Engine::Sprite>> spriteList;
    // Sprites given by code; used instead of spriteList when not empty.
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;
    float interval = 0.2f;
    int index = 0;
    float timer = 0;

protected:
    void Awake() override;
    void Update() override;

private:
    int Count() const;
    std::shared_ptr<Engine::Sprite> SpriteAt(int i) const;
};

// Deactivates its object m_DelayTime seconds of game time after each enable.
class AutoDisableBehaviour : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<AutoDisableBehaviour>& f);

    float delayTime() const { return m_DelayTime; }
    void delayTime(float v) { m_DelayTime = v; }
    bool isPending() const { return m_TimeItemID != 0; }

    float m_DelayTime = -1;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_TimeItemID = 0;
};

// A data asset of colours that other code indexes.
class ColorConfig {
public:
    static void DeclareFields(Engine::FieldList<ColorConfig>& f);
    std::vector<Engine::Color> colors;
};

} // namespace Ostrel
