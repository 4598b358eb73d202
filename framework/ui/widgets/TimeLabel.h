// A label that counts seconds down (or up) once a second of game time and
// calls OnTimeReach once when a count-down passes zero.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

enum class TimeMode : int { Normal = 0, CoundDown = 1 };
ENGINE_ENUM_NAMES(TimeMode, {TimeMode::Normal, "Normal"}, {TimeMode::CoundDown, "CoundDown"})

class TimeLabel : public Engine::Component {
public:
    using TimeFormater = std::function<std::string(std::int64_t)>;

    static void DeclareFields(Engine::FieldList<TimeLabel>& f);

    // Steps the time by one second and shows it.
    void ShowTime();
    // A new time re-arms OnTimeReach; shows at once (a count-down shows
    // time - 1). The one-second rhythm is kept.
    void SetTime(int time);

    bool zeroPretect() const { return m_ZeroPretect; }
    void zeroPretect(bool v) { m_ZeroPretect = v; }
    TimeMode timeMode() const { return m_TimeMode; }
    void timeMode(TimeMode v) { m_TimeMode = v; }
    bool isRunning() const { return m_IsRunning; }
    void isRunning(bool v) { m_IsRunning = v; }
    Engine::Text* textLabel() const { return m_TimeLabel.Get(); }
    int time() const { return m_Time; }

    Engine::Handle<Engine::Text> m_TimeLabel;
    bool m_ZeroPretect = false;
    TimeMode m_TimeMode = TimeMode::CoundDown;
    std::function<void()> OnTimeReach;
    TimeFormater CustomFormater;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int m_Time = -1;
    bool m_HasTimeReach = true;
    bool m_IsRunning = true;
    int m_TimerID = 0;
};

} // namespace Ostrel
