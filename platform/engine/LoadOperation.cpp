// LoadOperation: an asynchronous operation a routine can wait on.
#include "platform/engine/Routine.h"

#include "platform/engine/detail/WorldState.h"

namespace Engine {

using I = World::Internal;

void LoadOperation::Complete() {
    // A second call returns here, so each queued listener runs at most once.
    if (m_Done) return;
    m_Done = true;
    m_Progress = 1.0f;
    // m_Done is already set, so a listener that registers another from inside this loop has it
    // called at once instead of growing the list being walked.
    auto listeners = std::move(m_Listeners);
    m_Listeners.clear();
    for (auto& l : listeners) {
        if (l) Guarded("async completion listener", nullptr, [&] { l(*this); });
    }
}

void LoadOperation::OnCompleted(std::function<void(LoadOperation&)> listener) {
    if (!listener) return;
    if (m_Done) {
        Guarded("async completion listener", nullptr, [&] { listener(*this); });
    } else {
        m_Listeners.push_back(std::move(listener));
    }
}

} // namespace Engine
