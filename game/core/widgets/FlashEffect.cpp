/*
 * Plays a growing fade-out each time the object is enabled, then deactivates it. The first enable
 * records the scale and the alpha of each picture, and Restore writes them back before every play
 * and again on disable. The final callback switches the object off, so a finished flash and one
 * hidden early end in the same OnDisable path.
 */
#include "game/core/widgets/FlashEffect.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UiTweens.h"

namespace Corbell::Game {

void FlashEffect::DeclareFields(Engine::FieldList<FlashEffect>& f) {
    f.Add("m_Duration", &FlashEffect::m_Duration)
        .Add("m_StartScale", &FlashEffect::m_StartScale)
        .Add("m_EndScale", &FlashEffect::m_EndScale);
}

void FlashEffect::OnEnable() {
    Engine::Transform* t = transform();
    // The originals are taken once, before a play has changed them. Pictures added to the object
    // later are therefore neither faded nor restored.
    if (!m_Known) {
        m_Known = true;
        m_Scale = t->localScale();
        for (Engine::Graphic* g : GetComponentsInChildren<Engine::Graphic>(true))
            m_Alphas.emplace_back(Engine::Handle<Engine::Graphic>(g), g->color().a);
        for (Engine::SpriteRenderer* r : GetComponentsInChildren<Engine::SpriteRenderer>(true))
            m_SpriteAlphas.emplace_back(Engine::Handle<Engine::SpriteRenderer>(r), r->color().a);
    }
    Restore();
    // An original scale of 2 with the default factors runs from 1.2 to 2.6.
    t->localScale(m_Scale * m_StartScale);
    m_Play = Engine::TweenManager::Main().NewSequence();
    // The tweens are all inserted at time 0, so growing and fading run side by side instead of one
    // after another.
    m_Play.Insert(0, Engine::Tweens::Scale(t, m_Scale * m_EndScale, m_Duration).SetEase(Engine::Ease::OutQuad));
    for (auto& [graphic, alpha] : m_Alphas)
        if (Engine::Graphic* g = graphic.Get())
            m_Play.Insert(0, Engine::Tweens::Fade(g, 0.0f, m_Duration).SetEase(Engine::Ease::InQuad));
    for (auto& [sprite, alpha] : m_SpriteAlphas)
        if (Engine::SpriteRenderer* r = sprite.Get())
            m_Play.Insert(0, Engine::Tweens::Fade(r, 0.0f, m_Duration).SetEase(Engine::Ease::InQuad));
    // The callback holds a handle, not a raw pointer, so it can check that the object still
    // exists.
    Engine::Handle<Engine::SceneObject> self(sceneObject());
    m_Play.InsertCallback(m_Duration, [self] {
        if (Engine::SceneObject* o = self.Get()) o->SetActive(false);
    });
    Engine::Tweens::Bind(m_Play, this);
}

void FlashEffect::OnDisable() {
    // The sequence must stop before the values are restored, or a running tween could overwrite
    // them.
    if (m_Play.IsActive()) m_Play.Kill();
    Restore();
}

namespace {

template <class T>
void PutAlphasBack(const std::vector<std::pair<Engine::Handle<T>, float>>& alphas) {
    for (const auto& [handle, alpha] : alphas)
        if (T* g = handle.Get()) {
            // Only the alpha is replaced, so a tint changed in the meantime keeps its red, green
            // and blue.
            Engine::Color c = g->color();
            c.a = alpha;
            g->color(c);
        }
}

} // namespace

void FlashEffect::Restore() {
    transform()->localScale(m_Scale);
    PutAlphasBack(m_Alphas);
    PutAlphasBack(m_SpriteAlphas);
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::FlashEffect, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::FlashEffect)
