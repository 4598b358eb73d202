// Contact hooks of the 2D physics. A component implements IContactHandler2D
// and hears the contacts of the shapes on its object, and of the shapes of
// the body on its object:
//
//     class Ball : public Engine::Component, public Engine::IContactHandler2D {
//         void OnContactBegin2D(const Engine::Contact2D& c) override {
//             if (c.otherObject && c.otherObject->name() == "Floor") ...
//         }
//     };
//
// Delivered after a step, never inside it, in a fixed order: begin when a
// touch or overlap starts, stay once each later step while it lasts, end
// when it stops or a shape of the pair is disabled or destroyed (then the
// handle of the gone side may read empty). Trigger hooks serve the pairs in
// which either shape is a trigger. Handlers may destroy, resize and push.
#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

#include <vector>

namespace Engine {

class Shape2D;

struct Contact2D {
    Handle<Shape2D> shape;        // the shape of the hearing side
    Handle<Shape2D> otherShape;   // the shape it touches
    Handle<SceneObject> otherObject; // the other shape's object
    std::vector<Vector2> points;  // world contact points (none for triggers)
    Vector2 normal;               // from this side towards the other
    Vector2 relativeVelocity;     // the other body's velocity minus this one's
};

class IContactHandler2D {
public:
    virtual ~IContactHandler2D() = default;
    virtual void OnContactBegin2D(const Contact2D&) {}
    virtual void OnContactStay2D(const Contact2D&) {}
    virtual void OnContactEnd2D(const Contact2D&) {}
    virtual void OnTriggerBegin2D(const Contact2D&) {}
    virtual void OnTriggerStay2D(const Contact2D&) {}
    virtual void OnTriggerEnd2D(const Contact2D&) {}
};

} // namespace Engine
