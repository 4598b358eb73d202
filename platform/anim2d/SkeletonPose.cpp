/*
 * Resolves a picture name for each slot of a skeleton and advances timed clips that change those
 * names. A slot keeps its name beside the picture found for it, so a new skin can be searched with
 * the same names. Update only moves clip times and calls listeners; nothing shows until Apply
 * evaluates the plays and writes into the pose through ShowPicture.
 */
#include "platform/anim2d/SkeletonPose.h"

#include <cmath>
#include <exception>
#include <limits>

#include <fmt/format.h>

#include "platform/engine/LogSink.h"

namespace Engine {

// ---- SkeletonPose --------------------------------------------------------------------------

SkeletonPose::SkeletonPose(SkeletonDefinitionPtr definition) : m_Definition(std::move(definition)) {
    // Sized first: ResetSlotsPose walks m_Slots and uses the same index into the definition's
    // slots.
    m_Slots.resize(m_Definition->slots().size());
    ResetSlotsPose();
}

void SkeletonPose::skin(SkinSetPtr value) {
    m_Skin = std::move(value);
    for (std::size_t i = 0; i < m_Slots.size(); ++i)
        m_Slots[i].picture =
            m_Slots[i].pictureName.empty() ? nullptr : ResolvePicture(static_cast<int>(i), m_Slots[i].pictureName);
}

bool SkeletonPose::SetSkin(std::string_view name) {
    SkinSetPtr s = m_Definition->FindSkin(name);
    if (!s) {
        LogSink::Error(fmt::format("skeleton: no skin \"{}\"", name));
        return false;
    }
    skin(std::move(s));
    return true;
}

SlotPicturePtr SkeletonPose::ResolvePicture(int slotIndex, std::string_view name) const {
    if (m_Skin)
        if (SlotPicturePtr p = m_Skin->GetPicture(slotIndex, name)) return p;
    return m_Definition->defaultSkin()->GetPicture(slotIndex, name);
}

bool SkeletonPose::ShowPicture(int slotIndex, std::string name) {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(m_Slots.size())) return false;
    SlotState& s = m_Slots[static_cast<std::size_t>(slotIndex)];
    // Resolved before the move below empties name. An unknown name still returns true and is kept,
    // so a later skin can supply it.
    s.picture = name.empty() ? nullptr : ResolvePicture(slotIndex, name);
    s.pictureName = std::move(name);
    return true;
}

void SkeletonPose::ResetSlotsPose() {
    const auto& defs = m_Definition->slots();
    for (std::size_t i = 0; i < m_Slots.size(); ++i) {
        m_Slots[i].color = defs[i].color;
        ShowPicture(static_cast<int>(i), defs[i].restPicture);
    }
}

// ---- AnimationTracks -----------------------------------------------------------------------

TrackPlayPtr AnimationTracks::SetAnimation(int track, std::string_view name, bool loop) {
    const ClipDefinition* clip = m_Definition->FindClip(name);
    if (track < 0 || clip == nullptr) {
        LogSink::Error(fmt::format("skeleton: no animation \"{}\" to play on track {}", name, track));
        return nullptr;
    }
    auto play = std::make_shared<TrackPlay>();
    play->m_Track = track;
    play->m_Clip = *clip;
    play->m_Loop = loop;
    m_Tracks[track] = play;
    return play;
}

TrackPlayPtr AnimationTracks::GetCurrent(int track) const {
    auto it = m_Tracks.find(track);
    return it == m_Tracks.end() ? nullptr : it->second;
}

void AnimationTracks::Update(float seconds) {
    float step = seconds * m_TimeScale;
    // A negative or non-finite step becomes 0, so a play's time never runs backwards.
    if (!std::isfinite(step) || step < 0) step = 0;
    // A copy: a listener may replace or clear tracks.
    std::vector<TrackPlayPtr> plays;
    for (const auto& [track, play] : m_Tracks) plays.push_back(play);
    for (const TrackPlayPtr& play : plays) {
        play->m_Time += step;
        float d = play->m_Clip.duration;
        // due is the number of runs finished since the start, as m_Time is not wrapped. A looping
        // 0.5 s clip at 1.75 s has due 3; with m_Completions at 1, the listeners are called twice.
        int due;
        if (d <= 0) due = 1; // a clip without length completes once
        else if (play->m_Loop) {
            // A very short looping clip can have run more times than an int counts.
            double runs = std::floor(static_cast<double>(play->m_Time) / d);
            due = runs >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(runs);
        } else due = play->m_Time >= d ? 1 : 0;
        if (due - play->m_Completions > kMaxCompletionsPerUpdate) {
            LogSink::Error(fmt::format("skeleton: clip \"{}\" ran {} times in one step; its listeners hear the last {}",
                                       play->m_Clip.name, due - play->m_Completions, kMaxCompletionsPerUpdate));
            play->m_Completions = due - kMaxCompletionsPerUpdate;
        }
        while (play->m_Completions < due) {
            // Raised before the calls, so a listener reads a count that includes this run.
            ++play->m_Completions;
            // Indexed, with a copy of each listener, because a listener may call OnCompleted and
            // make the vector reallocate; one added this way is called in the same round.
            for (std::size_t i = 0; i < play->m_Listeners.size(); ++i) {
                TrackPlay::Listener listener = play->m_Listeners[i];
                try {
                    listener(*play);
                } catch (const std::exception& e) {
                    LogSink::Exception(e, "skeleton animation completed");
                }
            }
        }
    }
}

void AnimationTracks::Apply(SkeletonPose& pose) const {
    for (const auto& [track, play] : m_Tracks) {
        const ClipDefinition& clip = play->m_Clip;
        float t = play->m_Time;
        // A looping 2 s clip at 5 s is read at 1 s; one that does not loop stays at its end.
        if (clip.duration > 0) t = play->m_Loop ? std::fmod(t, clip.duration) : std::min(t, clip.duration);
        // The latest key at or before t, per slot.
        std::map<int, const ClipKey*> latest;
        for (const ClipKey& k : clip.keys) {
            // Stopping here relies on the keys being sorted by time.
            if (k.time > t) break;
            latest[k.slotIndex] = &k;
        }
        // Slots without a reached key keep what they show; on a shared slot the higher track
        // writes last.
        for (const auto& [slot, key] : latest) pose.ShowPicture(slot, key->picture);
    }
}

} // namespace Engine
