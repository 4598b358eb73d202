// Watches single keys and reports the begin, hold and end of each press.
//
//   m_Keys.RegisterKeyCodeMonitor(KeyCode::F5, Run<>(this, &Debug::Reload), nullptr, nullptr);
//   ... once per frame, after the frame's updates:  m_Keys.LateUpdate();
//
// Per frame and monitor (the last registered first): a key held now and not
// before calls begin; held again calls press; no longer held calls end. A
// press of n frames gives one begin, n - 1 press calls and one end, the end
// in the first frame the key is up. Several monitors may watch one key;
// missing callbacks are skipped. While disabled no monitor runs. Main
// thread only.
#pragma once

#include <memory>
#include <vector>

#include "framework/foundation/core/Run.h"
#include "platform/input/KeyCode.h"

namespace Ostrel {

class IInputter {
public:
    virtual ~IInputter() = default;
    virtual bool isEnabled() const = 0;
    virtual void isEnabled(bool value) = 0;
    virtual void RegisterKeyCodeMonitor(Engine::KeyCode code, Run<> begin, Run<> end, Run<> press) = 0;
    virtual void Release() = 0;
    virtual void LateUpdate() = 0;
};

class KeyboardInputter : public IInputter {
public:
    class KeyCodeMonitor {
    public:
        KeyCodeMonitor(Engine::KeyCode code, Run<> begin, Run<> end, Run<> press)
            : m_KeyCode(code), m_BeginDelegate(std::move(begin)), m_EndDelegate(std::move(end)),
              m_PrecessingDelegate(std::move(press)) {}
        // One frame's step for this key.
        void LateUpdate();
        bool isPrecessing() const { return m_IsPrecessing; }

    private:
        Engine::KeyCode m_KeyCode;
        Run<> m_BeginDelegate;
        Run<> m_EndDelegate;
        Run<> m_PrecessingDelegate;
        bool m_IsPrecessing = false;
    };

    bool isEnabled() const override { return m_IsEnable; }
    void isEnabled(bool value) override { m_IsEnable = value; }
    void RegisterKeyCodeMonitor(Engine::KeyCode code, Run<> begin, Run<> end, Run<> press) override;
    void AddKeyCodeMonitor(Engine::KeyCode code, Run<> begin, Run<> end, Run<> processing) {
        RegisterKeyCodeMonitor(code, std::move(begin), std::move(end), std::move(processing));
    }
    // Forgets every monitor.
    void Release() override { m_MonitorList.clear(); }
    void LateUpdate() override;
    int monitorCount() const { return static_cast<int>(m_MonitorList.size()); }

private:
    std::vector<std::shared_ptr<KeyCodeMonitor>> m_MonitorList;
    bool m_IsEnable = true;
};

} // namespace Ostrel
