// The process-wide 2D world behind Space2D.h (internal to this folder).
//
// One Box2D world. A Body2D in the world owns one native body; a shape
// owns the fixtures it made on its body's native body, or on a static
// native body of its own when it has no Body2D. A fixture's user data is
// its shape's handle id, never a pointer. Contacts are read from the
// native contact list after each step (plus the trigger overlaps among
// shapes that are not dynamic, which Box2D never pairs) and compared with
// the pairs of the step before.
#pragma once

#include "platform/engine/Math.h"

#include <memory>
#include <vector>

namespace Engine {

class Body2D;
class Shape2D;

class World2D {
public:
    static World2D& Get();

    void AddShape(Shape2D* s);
    void RemoveShape(Shape2D* s);
    void RebuildShape(Shape2D* s);
    void AddBody(Body2D* b);
    void RemoveBody(Body2D* b);
    // The body's mass after its fixtures or mass changed.
    void ApplyMass(Body2D* b);

    void SyncTransforms();
    void Step(float seconds);
    void Reset();

    // Queries (Space2D.h).
    std::vector<Shape2D*> OverlapPoint(Vector2 p, int mask, bool firstOnly);
    std::vector<Shape2D*> OverlapCircle(Vector2 c, float r, int mask, bool firstOnly);
    struct Hit {
        Shape2D* shape;
        Vector2 point;
        Vector2 normal;
        float distance;
        float fraction;
    };
    std::vector<Hit> CastRay(Vector2 origin, Vector2 direction, float distance, int mask);
    std::vector<Shape2D*> shapes() const;

    Vector2 gravity() const;
    void gravity(Vector2 value);
    float fixedStep = 0.02f;
    bool autoStep = true;

    struct Impl;

private:
    World2D();
    Impl* m_Impl;
};

} // namespace Engine
