// VectorEngineTester: a debugging component that ranks fifteen sample
// points ("X1".."X5" on x, "Y1".."Y5" on y, "X1Y1".."X5Y5" on the diagonal)
// against m_TargetValue and logs the three nearest ("Result:" + name) when
// m_Debug is set and OnValidate runs (settings changed in a tool).
#pragma once

#include "framework/foundation/kit/VectorEngine.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <memory>
#include <vector>

namespace Ostrel {

class VectorEngineTester : public Engine::Component {
public:
    VectorEngineTester();
    VectorEngineTester(const VectorEngineTester& other);

    bool m_Debug = false;
    Engine::Vector3 m_TargetValue;

    void OnValidate();
    VectorEngine& engine() { return *m_Engine; }

private:
    void Build();

    std::vector<std::unique_ptr<VectorDataTester>> m_Samples;
    std::unique_ptr<VectorEngine> m_Engine;
};

} // namespace Ostrel
