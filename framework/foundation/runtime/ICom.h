// The logical component of an actor (see AbstractActor.h).
#pragma once

namespace Ostrel {

class AbstractActor;

class ICom {
public:
    virtual ~ICom() = default;
    // The owning actor; null before AwakeCom and after DestroyCom.
    virtual AbstractActor* actor() const = 0;
    // Update order (ComOrderDefine): higher orders are updated first.
    virtual int comOrder() const = 0;
    virtual void AwakeCom(AbstractActor* actor) = 0;
    virtual void OnComStart() = 0;
    virtual void OnComEnable() = 0;
    virtual void OnComUpdate(float dt) = 0;
    virtual void OnComLateUpdate(float dt) = 0;
    virtual void OnComDisable() = 0;
    virtual void DestroyCom() = 0;
};

// Marks a component that a module manager registers by its class name.
class IModule {
public:
    virtual ~IModule() = default;
};

} // namespace Ostrel
