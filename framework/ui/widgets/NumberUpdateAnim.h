// A number label that counts towards a target over a duration, in steps
// proportional to frame time, and always ends exactly on the target.
#pragma once

#include <string>

#include "framework/foundation/util/BigInteger.h"
#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class NumberUpdateAnim : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<NumberUpdateAnim>& f);

    // Shows unit followed by the number.
    void InitLabel(const BigInteger& number, const std::string& unit);
    // Same as the current number: nothing. While changing: only the target
    // changes (pace and duration kept). Else a change over `dur` starts.
    void SetTargetValue(const BigInteger& num, float dur);

    const BigInteger& number() const { return m_Number; }
    bool isChanging() const { return m_IsChange; }

    Engine::Handle<Engine::Text> m_ShowNumberLabel;

protected:
    void Awake() override;
    void Update() override;

private:
    void Show();

    BigInteger m_Number;
    BigInteger m_TargetNumber;
    BigInteger m_StepValue;
    bool m_IsChange = false;
    float m_Duration = 0;
    float m_Passtime = 0;
    int m_StepCount = 0;
    std::string m_Unit;
};

} // namespace Ostrel
