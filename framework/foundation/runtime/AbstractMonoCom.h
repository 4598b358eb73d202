// An actor component that is itself an engine component on the actor's own
// object: the engine gives it its frame calls, the actor only awakens,
// starts and destroys it. Its engine Awake/Start are not the component
// hooks; OnComAwake/OnComStart come from the actor.
//
// If the engine destroys it while it still belongs to an actor (its object
// or the component itself destroyed from outside), it first leaves the
// actor the regular way (RemoveCom), so the actor never keeps a dangling
// entry. A subclass that overrides the engine's OnDestroy calls this one.
#pragma once

#include "framework/foundation/runtime/ComOrderDefine.h"
#include "framework/foundation/runtime/ICom.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace Ostrel {

class AbstractMonoCom : public Engine::Component, public ICom {
public:
    AbstractActor* actor() const override;
    int comOrder() const override { return ComOrderDefine::DEFAULT; }

    void AwakeCom(AbstractActor* actor) final;
    // OnComDestroy, forget the owner, then destroy this engine component
    // (at the end of the frame, as engine destroys are).
    void DestroyCom() final;
    void OnComEnable() final {}
    void OnComDisable() final {}
    // Never in an actor's update list: the engine updates it.
    void OnComUpdate(float dt) final;
    void OnComLateUpdate(float dt) final;

    void OnComStart() override {}

protected:
    AbstractMonoCom() = default;

    virtual void OnActorBind(AbstractActor* /*actor*/) {}
    virtual void OnComAwake() {}
    virtual void OnComDestroy() {}

    void OnDestroy() override;

private:
    Engine::Handle<Engine::Component> m_AbstractActor;
};

} // namespace Ostrel
