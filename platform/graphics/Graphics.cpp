/*
 * Gives polyline points in world space, runs the clock of a particle burst, and registers the
 * graphics components. A burst stores no particles: Play zeroes the time, Update advances it, and
 * Particles recomputes the whole picture from that time, the seed and the settings.
 */
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/EffectParticles.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/PolylineRenderer.h"
#include "platform/graphics/SpriteRenderer.h"

#include <cmath>

namespace Engine {

// ---- PolylineRenderer --------------------------------------------------------------------------

std::vector<Vector3> PolylineRenderer::WorldPoints() const {
    if (m_WorldSpace) return m_Points;
    std::vector<Vector3> out;
    out.reserve(m_Points.size());
    for (const Vector3& p : m_Points) out.push_back(transform()->TransformPoint(p));
    return out;
}

// ---- EffectParticleSystem ----------------------------------------------------------------------

EffectParticleSystem::EffectParticleSystem(const EffectParticleSystem& other)
    : Component(other), m_PlayOnAwake(other.m_PlayOnAwake), m_Loop(other.m_Loop), m_Duration(other.m_Duration),
      m_Count(other.m_Count), m_Seed(other.m_Seed), m_Speed(other.m_Speed), m_Size(other.m_Size),
      m_Lifetime(other.m_Lifetime), m_Gravity(other.m_Gravity), m_StartColor(other.m_StartColor),
      m_EndColor(other.m_EndColor) {}

EffectRenderer* EffectParticleSystem::renderer() const { return GetComponent<EffectRenderer>(); }

// The copy constructor leaves out the playing flag and the time, so a copy starts stopped unless
// this restarts it.
void EffectParticleSystem::Awake() {
    if (m_PlayOnAwake) Play();
}

void EffectParticleSystem::Play() {
    m_Playing = true;
    m_Time = 0;
}

void EffectParticleSystem::Stop() {
    m_Playing = false;
    m_Time = 0;
}

void EffectParticleSystem::Update() {
    if (!m_Playing) return;
    m_Time += Time::deltaTime();
    // The longer of the two counts, so particles can finish: duration 1 and lifetime 2 end at 2.
    float end = m_Duration > m_Lifetime ? m_Duration : m_Lifetime;
    if (m_Time >= end) {
        // Keeps the overrun, so 2.03 with an end of 2 goes on at 0.03. The test for zero avoids
        // fmod's NaN.
        if (m_Loop && end > 0) m_Time = std::fmod(m_Time, end);
        else Stop();
    }
}

namespace {

// A small generator of its own, so a burst never draws from the shared
// sequences and looks the same on every run.
struct BurstRandom {
    uint32_t s;
    // The added constant keeps seed 0 from giving state 0, which the shifts in Next could never
    // leave.
    explicit BurstRandom(uint32_t seed) : s(seed * 2654435761u + 0x9E3779B9u) {}
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // 24 bits fit a float exactly, so the result stays below 1.
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

std::vector<EffectParticle> EffectParticleSystem::ParticlesAt(float seconds) const {
    std::vector<EffectParticle> out;
    if (seconds < 0 || seconds >= m_Lifetime) return out;
    Vector3 origin = transform()->position();
    float age = seconds / m_Lifetime;
    // Restarted on each call, so particle i draws the same three numbers at every moment. An extra
    // draw in the loop would change all later particles.
    BurstRandom rnd(m_Seed);
    out.reserve(static_cast<size_t>(m_Count));
    for (int i = 0; i < m_Count; ++i) {
        float angle = rnd.Next() * 6.2831853f;
        float speed = m_Speed * (0.5f + 0.5f * rnd.Next());
        float sizeJitter = 0.6f + 0.8f * rnd.Next();
        EffectParticle p;
        float dist = speed * seconds;
        // With a drawn speed of 2, gravity 4 and 0.5 seconds, a particle is 1 unit out and 0.5
        // lower.
        p.position = {origin.x + std::cos(angle) * dist, origin.y + std::sin(angle) * dist - 0.5f * m_Gravity * seconds * seconds,
                      origin.z};
        // Shrinks towards half its starting size; the colour mix does the fading.
        p.size = m_Size * sizeJitter * (1.0f - 0.5f * age);
        p.color = Mix(m_StartColor, m_EndColor, age);
        out.push_back(p);
    }
    return out;
}

std::vector<EffectParticle> EffectParticleSystem::Particles() const {
    // Needed because Stop sets the time to 0, where ParticlesAt would return a full burst.
    if (!m_Playing) return {};
    return ParticlesAt(m_Time);
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::SpriteRenderer)
ENGINE_REGISTER_COMPONENT(Engine::PolylineRenderer)
ENGINE_REGISTER_COMPONENT(Engine::MeshFilter)
ENGINE_REGISTER_COMPONENT(Engine::MeshRenderer)
ENGINE_REGISTER_COMPONENT(Engine::EffectRenderer)
ENGINE_REGISTER_COMPONENT(Engine::EffectParticleSystem)
