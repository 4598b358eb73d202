// A plain-object actor component: the actor owns it and gives it its
// per-frame calls (in comOrder, see AbstractActor.h).
#pragma once

#include "framework/foundation/runtime/ComOrderDefine.h"
#include "framework/foundation/runtime/ICom.h"

namespace Ostrel {

class AbstractCom : public ICom {
public:
    AbstractCom() = default;
    AbstractCom(const AbstractCom&) = delete;
    AbstractCom& operator=(const AbstractCom&) = delete;

    AbstractActor* actor() const override { return m_Actor; }
    int comOrder() const override { return ComOrderDefine::DEFAULT; }

    // Binds the owner, then OnActorBind, then OnComAwake.
    void AwakeCom(AbstractActor* actor) final {
        m_Actor = actor;
        OnActorBind(actor);
        OnComAwake();
    }
    // OnComDestroy, then the owner is forgotten.
    void DestroyCom() final {
        OnComDestroy();
        m_Actor = nullptr;
    }
    void OnComEnable() final {}
    void OnComDisable() final {}

    void OnComLateUpdate(float /*dt*/) override {}
    void OnComStart() override {}
    void OnComUpdate(float /*dt*/) override {}

protected:
    virtual void OnActorBind(AbstractActor* /*actor*/) {}
    virtual void OnComAwake() {}
    virtual void OnComDestroy() {}

private:
    AbstractActor* m_Actor = nullptr;  // the actor owns this component, so it outlives the pointer
};

} // namespace Ostrel
