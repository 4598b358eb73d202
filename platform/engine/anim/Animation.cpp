/*
 * Advances clip time each frame and calls the event receivers on the owning object for the events
 * passed. Both players take the game delta in Update, hand it to Step, and let FireEvents turn the
 * time span covered into calls by name. Animation owns one state per clip name and points at the
 * playing one, so replacing or copying states must keep that pointer right. Animator keeps a
 * current clip and a time for each layer and shares its clips through shared pointers.
 */
#include "platform/engine/anim/Animation.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace Engine {

namespace {

// Events whose time lies in (from, to], or [from, to] on the first step.
void FireEvents(Component* owner, const AnimationClip& clip, float from, float to, bool first) {
    // A span that runs backwards, as with a negative speed, fires nothing.
    if (to < from) return;
    // Names are copied out before any receiver runs, because a receiver may change the clip's
    // events or replace the clip. Events fire in the order they were added to the clip, not by
    // time.
    std::vector<std::string> due;
    for (const AnimationEvent& e : clip.events()) {
        // The open start stops an event from firing twice in adjoining steps: at 0.5 it fires for
        // 0.2 to 0.5 but not for 0.5 to 0.8.
        if ((e.time > from || (first && e.time >= from)) && e.time <= to) due.push_back(e.functionName);
    }
    for (const std::string& name : due) {
        for (IAnimationEventReceiver* r : owner->GetComponents<IAnimationEventReceiver>()) r->OnAnimationEvent(name);
    }
}

} // namespace

// ---- Animation -------------------------------------------------------------

Animation::Animation(const Animation& other) : Component(other) {
    for (const auto& [name, state] : other.m_States) {
        auto copy = std::make_unique<AnimationState>(*state);
        if (other.m_Playing == state.get()) m_Playing = copy.get();
        m_States.emplace(name, std::move(copy));
    }
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip) {
    if (!clip) return;
    const std::string name = clip->name();
    // Assigning below deletes the old state of that name, so playback of it ends first or
    // m_Playing would dangle. The new state starts with default speed and time.
    if (m_Playing != nullptr && m_Playing->name() == name) m_Playing = nullptr;
    m_States[name] = std::make_unique<AnimationState>(std::move(clip));
}

AnimationClip* Animation::GetClip(const std::string& name) const {
    auto it = m_States.find(name);
    return it != m_States.end() ? it->second->clip() : nullptr;
}

bool Animation::Play(const std::string& name) {
    auto it = m_States.find(name);
    if (it == m_States.end()) return false;
    if (m_Playing != nullptr) m_Playing->enabled = false;
    m_Playing = it->second.get();
    m_Playing->enabled = true;
    m_Playing->time(0.0f);
    // An empty span with `first` set fires the events at time 0, which the open start of the first
    // Step would miss.
    FireEvents(this, *m_Playing->clip(), 0.0f, 0.0f, true);
    return true;
}

void Animation::Stop() {
    if (m_Playing != nullptr) m_Playing->enabled = false;
    m_Playing = nullptr;
}

AnimationState* Animation::operator[](const std::string& name) const {
    auto it = m_States.find(name);
    return it != m_States.end() ? it->second.get() : nullptr;
}

void Animation::Step(float dt) {
    AnimationState* s = m_Playing;
    if (s == nullptr || s->speed() == 0.0f) return;
    const float from = s->time();
    float to = from + dt * s->speed();
    const float len = s->length();
    // The span is cut at the clip's end: with length 0.5, a step from 0.4 to 0.6 fires events up
    // to 0.5, rests there and stops. A clip of length 0 that does not loop ends on its first
    // forward step.
    if (!s->clip()->loop && to >= len) {
        FireEvents(this, *s->clip(), from, len, false);
        // A receiver may have started another clip, which must not be stopped here.
        if (m_Playing == s) {
            s->time(len);
            Stop();
        }
        return;
    }
    FireEvents(this, *s->clip(), from, to, false);
    // Each wrap fires from 0 inclusive: with length 1, a step from 0.8 to 2.3 wraps to 1.3 and
    // then 0.3, so an event at 0.5 fires once. The length test prevents an endless loop.
    if (s->clip()->loop && len > 0) {
        while (to >= len) {
            to -= len;
            FireEvents(this, *s->clip(), 0.0f, to, true);
        }
    }
    s->time(to);
}

void Animation::Update() { Step(Time::deltaTime()); }

// ---- Animator --------------------------------------------------------------

Animator::Animator(const Animator& other)
    : Component(other), speed(other.speed), m_Layers(other.m_Layers), m_Playback(other.m_Playback) {}

Animator::Layer* Animator::LayerAt(int layer, bool create) {
    auto it = m_Layers.find(layer);
    if (it != m_Layers.end()) return &it->second;
    return create ? &m_Layers[layer] : nullptr;
}

void Animator::AddState(std::shared_ptr<AnimationClip> clip, int layer) {
    if (!clip) return;
    // Reusing a name replaces the stored clip, but a layer already playing the old one keeps it
    // alive through `current`.
    LayerAt(layer, true)->states[clip->name()] = std::move(clip);
}

bool Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    // Layer -1: the first layer that has the state.
    Layer* target = nullptr;
    if (layer < 0) {
        // The map is ordered by layer number, so the lowest layer with the state wins.
        for (auto& [index, l] : m_Layers) {
            if (l.states.count(stateName) != 0) {
                target = &l;
                break;
            }
        }
    } else {
        target = LayerAt(layer, false);
    }
    if (target == nullptr) return false;
    auto it = target->states.find(stateName);
    if (it == target->states.end()) return false;
    target->current = it->second;
    // Turns the fraction into seconds: 0.5 of a clip of length 2 starts at 1. Values above 1 are
    // not clamped.
    target->time = (normalizedTime < 0 ? 0.0f : normalizedTime) * it->second->length();
    return true;
}

Animator::StateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    StateInfo info;
    auto it = m_Layers.find(layer);
    if (it == m_Layers.end() || !it->second.current) return info;
    const Layer& l = it->second;
    info.name = l.current->name();
    info.length = l.current->length();
    // Not wrapped at 1: time 5 in a clip of length 2 reads 2.5. A clip of length 0 reads 0.
    info.normalizedTime = info.length > 0 ? l.time / info.length : 0.0f;
    return info;
}

void Animator::Step(float dt) {
    // Playback mode freezes every layer's time, so a pose chosen with Play stays put and no events
    // fire.
    if (m_Playback) return;
    for (auto& [index, l] : m_Layers) {
        if (!l.current) continue;
        const float from = l.time;
        l.time += dt * speed;
        FireEvents(this, *l.current, from, l.time, false);
    }
}

void Animator::Update() { Step(Time::deltaTime()); }

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Animation)
ENGINE_REGISTER_COMPONENT(Engine::Animator)
