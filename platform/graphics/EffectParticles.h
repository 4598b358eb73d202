// The particle stand-in. EffectParticleSystem plays a burst of `count`
// small quads from its object's position, flying out at `speed` in
// directions drawn from its seed (the same picture every run), slowing
// under `gravity`, shrinking and fading over `lifetime`; the system stops by
// itself after `duration` unless it loops. EffectRenderer draws it (its
// material instance and sorting like every world renderer).
//
//     auto* fx = go->AddComponent<Engine::EffectParticleSystem>();
//     go->AddComponent<Engine::EffectRenderer>();
//     fx->Play();
#pragma once

#include "platform/engine/Math.h"
#include "platform/graphics/WorldRenderer.h"

#include <cstdint>
#include <vector>

namespace Engine {

class EffectRenderer : public WorldRenderer {
public:
    EffectRenderer() = default;
    EffectRenderer(const EffectRenderer&) = default;
};

struct EffectParticle {
    Vector3 position; // world
    float size = 0;
    Color color;
};

class EffectParticleSystem : public Component {
public:
    EffectParticleSystem() = default;
    EffectParticleSystem(const EffectParticleSystem& other);

    // The renderer on the same object, or null.
    EffectRenderer* renderer() const;

    void Play();
    void Stop();
    bool isPlaying() const { return m_Playing; }
    // Seconds of game time since Play.
    float time() const { return m_Time; }

    float duration() const { return m_Duration; }
    void duration(float value) { m_Duration = value > 0 ? value : 0; }
    bool loop() const { return m_Loop; }
    void loop(bool value) { m_Loop = value; }
    bool playOnAwake() const { return m_PlayOnAwake; }
    void playOnAwake(bool value) { m_PlayOnAwake = value; }
    int count() const { return m_Count; }
    void count(int value) { m_Count = value < 0 ? 0 : (value > kMaxCount ? kMaxCount : value); }
    uint32_t seed() const { return m_Seed; }
    void seed(uint32_t value) { m_Seed = value; }
    float speed() const { return m_Speed; }
    void speed(float value) { m_Speed = value; }
    float size() const { return m_Size; }
    void size(float value) { m_Size = value; }
    float lifetime() const { return m_Lifetime; }
    void lifetime(float value) { m_Lifetime = value > 0 ? value : 0.01f; }
    float gravity() const { return m_Gravity; }
    void gravity(float value) { m_Gravity = value; }
    Color startColor() const { return m_StartColor; }
    void startColor(Color value) { m_StartColor = value; }
    Color endColor() const { return m_EndColor; }
    void endColor(Color value) { m_EndColor = value; }

    // The particles alive now (none when stopped), in world space.
    std::vector<EffectParticle> Particles() const;
    // At a given time after Play (tests and the renderer).
    std::vector<EffectParticle> ParticlesAt(float seconds) const;

    static constexpr int kMaxCount = 1000;

protected:
    void Awake() override;
    void Update() override;

private:
    bool m_Playing = false;
    bool m_PlayOnAwake = false;
    bool m_Loop = false;
    float m_Time = 0;
    float m_Duration = 1.0f;
    int m_Count = 24;
    uint32_t m_Seed = 1;
    float m_Speed = 2.0f;
    float m_Size = 0.15f;
    float m_Lifetime = 1.0f;
    float m_Gravity = 0.0f;
    Color m_StartColor = Color::white();
    Color m_EndColor{1, 1, 1, 0};
};

} // namespace Engine
