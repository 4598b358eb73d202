/*
 * Builds a fixed set of sample vectors, feeds them to a VectorEngine and logs the best matches on
 * request. The samples own the memory that the engine points into, so both are always built
 * together.
 */
#include "framework/foundation/kit/VectorEngineTester.h"

#include "framework/foundation/core/Log.h"
#include "platform/engine/ClassRegistry.h"

#include <string>

namespace Ostrel {

VectorEngineTester::VectorEngineTester() { Build(); }

// Only the settings are copied; the copy builds its own samples, so its engine never points into
// the other object's.
VectorEngineTester::VectorEngineTester(const VectorEngineTester& other)
    : Engine::Component(other), m_Debug(other.m_Debug), m_TargetValue(other.m_TargetValue) {
    Build();
}

void VectorEngineTester::Build() {
    m_Engine = std::make_unique<VectorEngine>(3);
    m_Samples.clear();
    for (int k = 1; k <= 5; ++k) m_Samples.push_back(std::make_unique<VectorDataTester>("X" + std::to_string(k), float(k), 0.0f, 0.0f));
    for (int k = 1; k <= 5; ++k) m_Samples.push_back(std::make_unique<VectorDataTester>("Y" + std::to_string(k), 0.0f, float(k), 0.0f));
    for (int k = 1; k <= 5; ++k) {
        const std::string n = std::to_string(k);
        m_Samples.push_back(std::make_unique<VectorDataTester>("X" + n + "Y" + n, float(k), float(k), 0.0f));
    }
    for (auto& s : m_Samples) m_Engine->AddSourceData(s.get());
}

void VectorEngineTester::OnValidate() {
    if (!m_Debug) return;
    // Clearing the flag makes each request run once.
    m_Debug = false;
    VectorDataTester target("Target", m_TargetValue.x, m_TargetValue.y, m_TargetValue.z);
    m_Engine->SortData(target);
    for (int i = 0; i < 3; ++i) {
        // The cast relies on Build adding nothing but VectorDataTester objects.
        auto* data = static_cast<VectorDataTester*>(m_Engine->GetData(i));
        if (data != nullptr) Log::i("Result:" + data->name());
    }
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::VectorEngineTester)
