// The 2D world on Box2D. Sections:
//   1. ids, poses and the state
//   2. fixtures: building a shape's fixtures on its native body
//   3. bodies
//   4. transforms in and out
//   5. stepping and contacts
//   6. queries
#include "platform/physics2d/World2D.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Layers.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/physics2d/Body2D.h"
#include "platform/physics2d/Contact2D.h"
#include "platform/physics2d/Shape2D.h"

#include <box2d/box2d.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace Engine {

// ---- 1. ids, poses and the state -----------------------------------------------------------

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// An infinite cast is cut at this length (far beyond any scene).
constexpr float kLongestCast = 100000.0f;

// The index goes in the high 32 bits and the generation in the low 32, so index 5 with generation
// 2 packs to 0x500000002. The shift needs a 64-bit uintptr_t.
uintptr_t PackId(ObjectId id) { return (static_cast<uintptr_t>(id.index) << 32) | id.generation; }
ObjectId UnpackId(uintptr_t v) { return ObjectId{static_cast<uint32_t>(v >> 32), static_cast<uint32_t>(v & 0xFFFFFFFFu)}; }

// The id is resolved on each call, so the result may be null, both for an id that no longer
// resolves and for an object that is not a Shape2D. Callers have to allow for that.
Shape2D* ShapeOf(b2Fixture* f) {
    Object* o = detail::ResolveObject(UnpackId(f->GetUserData().pointer));
    return o ? dynamic_cast<Shape2D*>(o) : nullptr;
}

float ZAngle(const Transform* t) { return t->eulerAngles().z; }

// Compares x, y and the angle in degrees; z is ignored because the native world has none. The
// angles are subtracted plainly, so 0 and 360 count as different poses.
bool SamePose(Vector3 a, float angleA, Vector3 b, float angleB) {
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(angleA - angleB) < 1e-5f;
}

bool SameScale(Vector3 a, Vector3 b) {
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f;
}

bool Dynamic(const b2Body* b) { return b->GetType() == b2_dynamicBody; }

// Once built, an entry has a body: either the owner's, or a static one with ownBody set. The
// fixture list may still be empty when the shape has no usable outline.
struct ShapeEntry {
    Shape2D* shape = nullptr;
    Body2D* owner = nullptr;   // the Body2D whose native body holds the fixtures
    b2Body* body = nullptr;    // the native body holding the fixtures
    bool ownBody = false;      // a static native body of the shape's own
    std::vector<b2Fixture*> fixtures;
    Vector3 builtScale;        // the world scale the fixtures were made at
    Vector3 syncedPosition;    // own bodies: the pose last taken from the transform
    float syncedAngle = 0;
};

// The touching pairs of a step, keyed by the entry orders of the two shapes
// (lower first), so they are met in a fixed order.
using PairKey = std::pair<long long, long long>;

// Records are kept until the next step for comparison, and hooks run in between, so the objects
// are held by handle and looked up again at delivery.
struct PairRecord {
    Handle<Shape2D> shape[2];
    Handle<SceneObject> object[2];
    Handle<SceneObject> bodyObject[2];
    bool trigger = false;
    std::vector<Vector2> points;
    Vector2 normal; // from shape[0] towards shape[1]
    Vector2 velocity[2];
};

// Box2D asks this filter before it creates a contact. Overriding ShouldCollide replaces the
// default category and mask bits of the fixtures with the engine's layer table.
class LayerFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        Shape2D* sa = ShapeOf(a);
        Shape2D* sb = ShapeOf(b);
        if (!sa || !sb) return false;
        return Layers::Collides2D(sa->sceneObject()->layer(), sb->sceneObject()->layer());
    }
};

} // namespace

struct World2D::Impl {
    std::unique_ptr<b2World> world;
    LayerFilter filter;
    // Held by unique_ptr so that an entry keeps its address while the vector grows or shrinks;
    // byShape points at these entries.
    std::vector<std::unique_ptr<ShapeEntry>> entries; // entry order
    std::unordered_map<const Shape2D*, ShapeEntry*> byShape;
    std::vector<Body2D*> bodies; // entry order
    // Reset leaves this running, so an order number is not handed out twice.
    long long nextOrder = 1;
    // Time received but not yet simulated, carried over from one Step call to the next.
    double accumulator = 0;
    bool stepping = false;
    bool delivering = false;
    std::map<PairKey, PairRecord> touching;

    Impl() { MakeWorld(); }
    // Also run by Reset, so settings every native world needs belong here, the filter above all.
    // Sleeping is off, so a resting body goes on being simulated and its contacts stay up to date.
    void MakeWorld() {
        world = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
        world->SetContactFilter(&filter);
        world->SetAllowSleeping(false);
        world->SetAutoClearForces(true);
    }
    ShapeEntry* Find(const Shape2D* s) const {
        auto it = byShape.find(s);
        return it == byShape.end() ? nullptr : it->second;
    }
};

World2D& World2D::Get() {
    // Never destroyed: components may leave the world during static destruction.
    static World2D* world = new World2D();
    return *world;
}

World2D::World2D() : m_Impl(new Impl()) {}

Vector2 World2D::gravity() const {
    b2Vec2 g = m_Impl->world->GetGravity();
    return {g.x, g.y};
}

void World2D::gravity(Vector2 value) { m_Impl->world->SetGravity(b2Vec2(value.x, value.y)); }

// ---- 2. fixtures ----------------------------------------------------------------------------

namespace {

// The nearest Body2D in the world on the shape's object or above it.
Body2D* OwnerOf(const Shape2D* s) {
    // The walk starts at the shape's own object. A Body2D without a native body is passed over, so
    // a shape can attach to one further up.
    for (Transform* t = s->transform(); t != nullptr; t = t->parent()) {
        for (Body2D* b : t->sceneObject()->GetComponents<Body2D>())
            if (b->native() != nullptr) return b;
    }
    return nullptr;
}

// Needs e.body to be alive still. An owner's native body only loses these fixtures, while a body
// of the shape's own is destroyed with them. The entry itself stays listed, ready for
// BuildFixtures.
void DestroyFixtures(ShapeEntry& e) {
    if (e.body != nullptr) {
        for (b2Fixture* f : e.fixtures) e.body->DestroyFixture(f);
        if (e.ownBody) e.body->GetWorld()->DestroyBody(e.body);
    }
    e.fixtures.clear();
    e.body = nullptr;
    e.ownBody = false;
    e.owner = nullptr;
}

// Box2D's hull quietly turns a degenerate outline into a unit box, so the
// outline is checked first: 3 to 8 points, none welded to its neighbour, a
// real area.
bool UsablePolygon(const std::vector<b2Vec2>& pts) {
    if (pts.size() < 3 || pts.size() > b2_maxPolygonVertices) return false;
    float area = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const b2Vec2& a = pts[i];
        // The modulo joins the last point to the first, so the closing edge is checked as well.
        const b2Vec2& b = pts[(i + 1) % pts.size()];
        if (b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop) return false;
        area += b2Cross(a, b);
    }
    // Half the sum of the cross products is the signed area: the unit square sums to 2 and gives
    // 1. The absolute value accepts either winding.
    return std::fabs(area) * 0.5f > b2_linearSlop * b2_linearSlop;
}

// Builds the fixtures of one entry from its shape's outline, on the owner's
// native body (in the owner's frame) or on a static body of its own.
void BuildFixtures(World2D& w, b2World& world, ShapeEntry& e) {
    // Expects an entry holding no body and no fixtures; on a rebuild DestroyFixtures has to come
    // first, or the old ones would be lost track of.
    Shape2D* s = e.shape;
    Transform* t = s->transform();
    e.builtScale = t->lossyScale();
    e.owner = OwnerOf(s);
    Transform* frame = t;
    if (e.owner != nullptr) {
        e.body = e.owner->native();
        frame = e.owner->transform();
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        Vector3 p = t->position();
        def.position.Set(p.x, p.y);
        def.angle = ZAngle(t) * kDegToRad;
        e.body = world.CreateBody(&def);
        e.ownBody = true;
        // Recording the pose used here keeps the next SyncTransforms from moving the new body
        // needlessly.
        e.syncedPosition = p;
        e.syncedAngle = ZAngle(t);
    }

    std::vector<Vector2> outline;
    float radius = 0;
    // The entry keeps its body without fixtures; Usable then keeps it out of queries and trigger
    // tests.
    if (!s->Outline(outline, radius)) return;

    // Local points to the frame of the native body.
    Vector3 framePos = frame->position();
    // The negated angle turns world offsets back into the body's frame. With the body at (2,0)
    // turned by 90 degrees, the world point (2,1) has offset (0,1) and becomes local (1,0).
    float frameAngle = -ZAngle(frame) * kDegToRad;
    float c = std::cos(frameAngle), sn = std::sin(frameAngle);
    std::vector<b2Vec2> pts;
    pts.reserve(outline.size());
    for (Vector2 p : outline) {
        // Native bodies have no scale, so the world scale is baked into the points here. That is
        // why a later scale change calls for a rebuild.
        Vector3 wp = t->TransformPoint(Vector3(p.x, p.y, 0));
        float dx = wp.x - framePos.x, dy = wp.y - framePos.y;
        pts.emplace_back(c * dx - sn * dy, sn * dx + c * dy);
    }

    b2FixtureDef fd;
    // Density only sets how the mass is spread over the shapes; ApplyMass scales the total to the
    // Body2D's own mass.
    fd.density = 1.0f;
    fd.friction = s->friction();
    fd.restitution = s->bounciness();
    fd.isSensor = s->isTrigger();
    fd.userData.pointer = PackId(s->handleId());

    // The argument is not used: fd.shape must already point at the shape. CreateFixture clones it,
    // so the shapes below can be locals.
    auto add = [&](const b2Shape&) { e.fixtures.push_back(e.body->CreateFixture(&fd)); };
    if (dynamic_cast<const CircleShape2D*>(s) != nullptr) {
        Vector3 sc = e.builtScale;
        // A circle cannot become an ellipse, so the larger axis scale wins: radius 0.5 at scale
        // (2,-3) gives 1.5.
        float r = radius * std::max(std::fabs(sc.x), std::fabs(sc.y));
        // Written as a negation so that a NaN radius is refused too.
        if (!(r > 0.0f)) {
            s->WarnNoShape("a zero radius");
            return;
        }
        b2CircleShape circle;
        // The first outline point is the centre, so a circle's Outline must supply at least one
        // point when it succeeds.
        circle.m_p = pts[0];
        circle.m_radius = r;
        fd.shape = &circle;
        add(circle);
    } else if (dynamic_cast<const EdgeShape2D*>(s) != nullptr) {
        std::vector<b2Vec2> distinct;
        // Points closer than this to the last one kept are dropped, which avoids edges of almost
        // no length. The comparison uses squares to spare the root.
        const float weld = 0.5f * b2_linearSlop;
        for (b2Vec2 p : pts)
            if (distinct.empty() || b2DistanceSquared(distinct.back(), p) > weld * weld) distinct.push_back(p);
        if (distinct.size() < 2) {
            s->WarnNoShape("fewer than two distinct points");
            return;
        }
        // The chain stays open: three distinct points give two edges, and the last point is not
        // joined to the first.
        for (size_t i = 0; i + 1 < distinct.size(); ++i) {
            b2EdgeShape edge;
            edge.SetTwoSided(distinct[i], distinct[i + 1]);
            fd.shape = &edge;
            add(edge);
        }
    } else {
        // Boxes and polygons: convex outlines.
        b2PolygonShape poly;
        if (!UsablePolygon(pts)) {
            s->WarnNoShape(dynamic_cast<const BoxShape2D*>(s) ? "a zero size" : "a degenerate outline");
            return;
        }
        poly.Set(pts.data(), static_cast<int32>(pts.size()));
        fd.shape = &poly;
        add(poly);
    }
    // Creating a fixture with a density makes Box2D recompute the body's mass from its shapes, so
    // the configured mass has to be put back.
    if (e.owner != nullptr) w.ApplyMass(e.owner);
}

} // namespace

void World2D::AddShape(Shape2D* s) {
    Impl& m = *m_Impl;
    if (m.Find(s) != nullptr) return;
    auto entry = std::make_unique<ShapeEntry>();
    entry->shape = s;
    s->m_InWorld = true;
    // Orders rise as entries are appended, so the entry list stays sorted by them. Step relies on
    // this when it builds pair keys from list positions.
    s->m_EntryOrder = m.nextOrder++;
    m.byShape[s] = entry.get();
    BuildFixtures(*this, *m.world, *entry);
    m.entries.push_back(std::move(entry));
}

void World2D::RemoveShape(Shape2D* s) {
    Impl& m = *m_Impl;
    ShapeEntry* e = m.Find(s);
    // Cleared before the lookup, so the flag is right even for a shape that has no entry.
    s->m_InWorld = false;
    if (e == nullptr) return;
    // Read now because DestroyFixtures clears the entry's owner. The body still needs its mass set
    // again once the fixtures are gone.
    Body2D* owner = e->owner;
    DestroyFixtures(*e);
    if (owner != nullptr) ApplyMass(owner);
    m.byShape.erase(s);
    m.entries.erase(std::find_if(m.entries.begin(), m.entries.end(), [e](const auto& p) { return p.get() == e; }));
}

void World2D::RebuildShape(Shape2D* s) {
    Impl& m = *m_Impl;
    ShapeEntry* e = m.Find(s);
    if (e == nullptr) return;
    Body2D* owner = e->owner;
    DestroyFixtures(*e);
    BuildFixtures(*this, *m.world, *e);
    // BuildFixtures sees to the new owner; this covers a former owner that has just lost the
    // shape.
    if (owner != nullptr && owner != e->owner) ApplyMass(owner);
}

std::vector<Shape2D*> World2D::shapes() const {
    std::vector<Shape2D*> out;
    for (const auto& e : m_Impl->entries) out.push_back(e->shape);
    return out;
}

// ---- 3. bodies ------------------------------------------------------------------------------

namespace {

b2BodyType NativeKind(BodyKind2D k) {
    switch (k) {
    case BodyKind2D::Kinematic: return b2_kinematicBody;
    case BodyKind2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
    }
}

} // namespace

// Fits the body's mass to the configured value and scales the inertia by the same ratio. If the
// shapes weigh 4 and mass() is 2, the ratio is 0.5 and the inertia halves, while the centre stays
// where the shapes put it.
void World2D::ApplyMass(Body2D* b) {
    b2Body* n = b->native();
    if (n == nullptr || n->GetType() != b2_dynamicBody) return;
    // Starts again from the fixture densities, so repeated calls do not scale an already scaled
    // result.
    n->ResetMassData();
    b2MassData md;
    n->GetMassData(&md);
    if (md.mass > 0.0f) {
        float ratio = b->mass() / md.mass;
        md.I *= ratio;
        md.mass = b->mass();
    } else {
        // Without mass from the fixtures there is no shape to derive inertia from. The body gets
        // its mass at its origin and zero inertia, which Box2D treats as not turning under torque.
        md.mass = b->mass();
        md.center.SetZero();
        md.I = 0.0f;
    }
    n->SetMassData(&md);
}

void World2D::AddBody(Body2D* b) {
    Impl& m = *m_Impl;
    if (b->m_Native != nullptr) return;
    Transform* t = b->transform();
    b2BodyDef def;
    def.type = NativeKind(b->m_Kind);
    Vector3 p = t->position();
    def.position.Set(p.x, p.y);
    def.angle = ZAngle(t) * kDegToRad;
    def.linearVelocity.Set(b->m_Velocity.x, b->m_Velocity.y);
    // Body2D keeps angular velocity in degrees per second, Box2D in radians.
    def.angularVelocity = b->m_AngularVelocity * kDegToRad;
    def.allowSleep = false;
    def.enabled = b->m_Simulated;
    def.fixedRotation = b->m_FixedRotation;
    def.gravityScale = b->m_GravityScale;
    def.linearDamping = b->m_LinearDrag;
    def.angularDamping = b->m_AngularDrag;
    // Must be set before the shapes are looked at below, because OwnerOf recognises only bodies
    // that have a native one.
    b->m_Native = m.world->CreateBody(&def);
    b->m_SyncedPosition = p;
    b->m_SyncedAngle = ZAngle(t);
    m.bodies.push_back(b);
    ApplyMass(b);
    // The shapes on this object and below now move with it (unless a nearer body holds them).
    for (auto& e : m.entries)
        if (e->shape->transform()->IsChildOf(t) && OwnerOf(e->shape) != e->owner) RebuildShape(e->shape);
}

void World2D::RemoveBody(Body2D* b) {
    Impl& m = *m_Impl;
    b2Body* n = b->m_Native;
    if (n == nullptr) return;
    // Saves the motion from the native body, so that a later AddBody starts with the same
    // velocities.
    b->m_Velocity = {n->GetLinearVelocity().x, n->GetLinearVelocity().y};
    b->m_AngularVelocity = n->GetAngularVelocity() * kRadToDeg;
    std::vector<Shape2D*> held;
    for (auto& e : m.entries)
        if (e->owner == b) {
            // The fixtures have to go before DestroyBody, which frees everything on the body and
            // would leave the entries with dangling pointers.
            DestroyFixtures(*e);
            held.push_back(e->shape);
        }
    m.world->DestroyBody(n);
    // Cleared before the shapes are rebuilt, or OwnerOf would choose this body again.
    b->m_Native = nullptr;
    m.bodies.erase(std::remove(m.bodies.begin(), m.bodies.end(), b), m.bodies.end());
    // The shapes it held fall to a body above or become static.
    for (Shape2D* s : held)
        if (ShapeEntry* e = m.Find(s)) BuildFixtures(*this, *m.world, *e);
}

// ---- 4. transforms in and out ---------------------------------------------------------------

namespace {

// Places a native body where its transform is, when that moved since the
// pose last taken (or written back).
void Follow(b2Body* body, const Transform* t, Vector3& syncedPosition, float& syncedAngle) {
    Vector3 p = t->position();
    float a = ZAngle(t);
    // Step stores the pose it wrote back as the synced one, so a body moved only by the simulation
    // is not set again from its rounded transform.
    if (SamePose(p, a, syncedPosition, syncedAngle)) return;
    // This is a teleport: the body is placed at once and its velocity is left alone.
    body->SetTransform(b2Vec2(p.x, p.y), a * kDegToRad);
    syncedPosition = p;
    syncedAngle = a;
}

} // namespace

void World2D::SyncTransforms() {
    Impl& m = *m_Impl;
    for (Body2D* b : m.bodies) Follow(b->m_Native, b->transform(), b->m_SyncedPosition, b->m_SyncedAngle);
    // A rebuild of one entry never touches the list.
    for (auto& e : m.entries) {
        Transform* t = e->shape->transform();
        if (!SameScale(t->lossyScale(), e->builtScale)) {
            RebuildShape(e->shape);
            // The rebuild has already placed a static body of the shape's own at the current pose,
            // so there is nothing left to follow.
            continue;
        }
        if (e->ownBody) Follow(e->body, t, e->syncedPosition, e->syncedAngle);
    }
}

// ---- 5. stepping and contacts ---------------------------------------------------------------

namespace {

void FillSide(PairRecord& r, int side, Shape2D* s, const b2Body* body) {
    r.shape[side] = s;
    r.object[side] = s->sceneObject();
    Body2D* owner = s->attachedBody();
    // Set only when the body sits on a different object than the shape; otherwise the same object
    // would hear each contact twice.
    r.bodyObject[side] = owner != nullptr && owner->sceneObject() != s->sceneObject() ? owner->sceneObject() : nullptr;
    b2Vec2 v = body->GetLinearVelocity();
    r.velocity[side] = {v.x, v.y};
}

enum class Phase { Begin, Stay, End };

void Call(IContactHandler2D& h, bool trigger, Phase phase, const Contact2D& c) {
    if (trigger) {
        if (phase == Phase::Begin) h.OnTriggerBegin2D(c);
        else if (phase == Phase::Stay) h.OnTriggerStay2D(c);
        else h.OnTriggerEnd2D(c);
    } else {
        if (phase == Phase::Begin) h.OnContactBegin2D(c);
        else if (phase == Phase::Stay) h.OnContactStay2D(c);
        else h.OnContactEnd2D(c);
    }
}

// The handlers of one object hear the contact; each call is guarded, so a
// throwing handler is logged and the others still hear it.
void DeliverTo(const Handle<SceneObject>& target, bool trigger, Phase phase, const Contact2D& c) {
    SceneObject* go = target.Get();
    if (go == nullptr || !go->activeInTree()) return;
    // The handlers are collected as handles first, since a hook may add or destroy components
    // while the list is being walked.
    std::vector<Handle<Component>> handlers;
    for (Component* comp : go->components())
        if (dynamic_cast<IContactHandler2D*>(comp) != nullptr) handlers.emplace_back(comp);
    for (const Handle<Component>& h : handlers) {
        Component* comp = h.Get();
        // Checked right before each call, so a handler that an earlier one destroyed or disabled
        // is skipped.
        if (comp == nullptr || !comp->isActiveAndEnabled()) continue;
        try {
            Call(*dynamic_cast<IContactHandler2D*>(comp), trigger, phase, c);
        } catch (const std::exception& ex) {
            LogSink::Exception(ex, "2D contact hook");
        } catch (...) {
            LogSink::Error("2D contact hook: unknown exception");
        }
    }
}

// Each side gets the contact from its own point of view, first the shape's object and then its
// body's. With velocities (1,0) and (3,0), side 0 sees a relative velocity of (2,0) and side 1
// sees (-2,0).
void Deliver(const PairRecord& r, Phase phase) {
    for (int side = 0; side < 2; ++side) {
        int other = 1 - side;
        Contact2D c;
        c.shape = r.shape[side];
        c.otherShape = r.shape[other];
        c.otherObject = r.object[other];
        c.points = r.points;
        c.normal = side == 0 ? r.normal : Vector2(-r.normal.x, -r.normal.y);
        c.relativeVelocity = {r.velocity[other].x - r.velocity[side].x, r.velocity[other].y - r.velocity[side].y};
        DeliverTo(r.object[side], r.trigger, phase, c);
        DeliverTo(r.bodyObject[side], r.trigger, phase, c);
    }
}

bool FixturesOverlap(const ShapeEntry& a, const ShapeEntry& b) {
    for (b2Fixture* fa : a.fixtures)
        for (b2Fixture* fb : b.fixtures)
            for (int32 ca = 0; ca < fa->GetShape()->GetChildCount(); ++ca)
                for (int32 cb = 0; cb < fb->GetShape()->GetChildCount(); ++cb) {
                    // The cheap box test comes before the exact one. It needs fixtures on an
                    // enabled body, because Box2D drops the proxies holding these boxes when a
                    // body is disabled.
                    if (!b2TestOverlap(fa->GetAABB(ca), fb->GetAABB(cb))) continue;
                    if (b2TestOverlap(fa->GetShape(), ca, fb->GetShape(), cb, a.body->GetTransform(),
                                      b.body->GetTransform()))
                        return true;
                }
    return false;
}

bool Usable(const ShapeEntry& e) { return !e.fixtures.empty() && e.body->IsEnabled(); }

} // namespace

void World2D::Step(float seconds) {
    Impl& m = *m_Impl;
    // The time passed to a nested call is dropped, not queued.
    if (m.stepping || m.delivering) {
        LogSink::Error("Space2D::Step: called from inside a step or a contact hook; ignored");
        return;
    }
    if (!std::isfinite(seconds) || seconds <= 0.0f) return;
    // A zero step would never drain the accumulator and the loop below would not end; the negated
    // form stops NaN as well.
    if (!(fixedStep > 0.0f)) return;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 to the next call.
    m.accumulator += seconds;
    // A small tolerance keeps 0.02 + 0.02 + ... from losing a step to rounding.
    while (m.accumulator + 1e-7 >= fixedStep) {
        m.accumulator -= fixedStep;
        // The tolerance can admit a step slightly early, which leaves a tiny negative remainder.
        if (m.accumulator < 0) m.accumulator = 0;
        // Done for each step and not once per call, because the hooks of the previous step may
        // have moved objects.
        SyncTransforms();
        m.stepping = true;
        m.world->Step(fixedStep, kVelocityIterations, kPositionIterations);
        m.stepping = false;
        for (Body2D* b : m.bodies) {
            b2Body* n = b->native();
            if (n->GetType() == b2_staticBody || !n->IsEnabled()) continue;
            Transform* t = b->transform();
            Vector3 p = t->position();
            Vector3 e = t->eulerAngles();
            b2Vec2 np = n->GetPosition();
            float angle = n->GetAngle() * kRadToDeg;
            t->position(Vector3(np.x, np.y, p.z));
            // The native angle grows without bound while the Euler angle may wrap, so they are
            // compared modulo 360: 370 against 10 leaves 0. Skipping equal angles avoids
            // rebuilding the rotation for nothing.
            if (std::fabs(std::remainder(angle - e.z, 360.0f)) > 1e-5f) t->rotation(Quaternion::Euler(e.x, e.y, angle));
            // Read back from the transform instead of reusing np, so that Follow later compares
            // against exactly what the transform reports.
            b->m_SyncedPosition = t->position();
            b->m_SyncedAngle = ZAngle(t);
        }

        // The pairs touching now.
        std::map<PairKey, PairRecord> now;
        for (b2Contact* c = m.world->GetContactList(); c != nullptr; c = c->GetNext()) {
            // The list also holds pairs whose bounding boxes overlap without the shapes touching.
            if (!c->IsTouching() || !c->IsEnabled()) continue;
            ShapeEntry* ea = m.Find(ShapeOf(c->GetFixtureA()));
            ShapeEntry* eb = m.Find(ShapeOf(c->GetFixtureB()));
            if (ea == nullptr || eb == nullptr) continue;
            bool swap = ea->shape->entryOrder() > eb->shape->entryOrder();
            if (swap) std::swap(ea, eb);
            PairKey key{ea->shape->entryOrder(), eb->shape->entryOrder()};
            // Box2D has one contact per pair of fixture children, so a shape made of several edges
            // can meet another more than once. Those contacts merge into one record.
            auto [it, fresh] = now.try_emplace(key);
            PairRecord& r = it->second;
            if (fresh) {
                FillSide(r, 0, ea->shape, ea->body);
                FillSide(r, 1, eb->shape, eb->body);
                r.trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
            }
            if (!r.trigger) {
                b2WorldManifold wm;
                c->GetWorldManifold(&wm);
                // wm.points has a fixed size, and only the first pointCount slots are filled in.
                int n = c->GetManifold()->pointCount;
                for (int i = 0; i < n; ++i) r.points.emplace_back(wm.points[i].x, wm.points[i].y);
                // Box2D's normal runs from fixture A to fixture B. If A has order 7 and B order 3,
                // the sides are swapped and (0,1) is stored as (0,-1).
                r.normal = swap ? Vector2(-wm.normal.x, -wm.normal.y) : Vector2(wm.normal.x, wm.normal.y);
            }
        }
        // Box2D pairs nothing without a dynamic body: the trigger overlaps
        // among static and kinematic shapes are tested here.
        std::vector<ShapeEntry*> still;
        for (auto& e : m.entries)
            if (Usable(*e) && !Dynamic(e->body)) still.push_back(e.get());
        for (size_t i = 0; i < still.size(); ++i)
            for (size_t j = i + 1; j < still.size(); ++j) {
                ShapeEntry* a = still[i];
                ShapeEntry* b = still[j];
                if (!a->shape->isTrigger() && !b->shape->isTrigger()) continue;
                if (a->body == b->body) continue;
                // The native filter is not asked about these pairs, so the layer rule is applied
                // again here.
                if (!Layers::Collides2D(a->shape->sceneObject()->layer(), b->shape->sceneObject()->layer())) continue;
                if (!FixturesOverlap(*a, *b)) continue;
                PairRecord& r = now[PairKey{a->shape->entryOrder(), b->shape->entryOrder()}];
                FillSide(r, 0, a->shape, a->body);
                FillSide(r, 1, b->shape, b->body);
                r.trigger = true;
            }

        std::map<PairKey, PairRecord> before = std::move(m.touching);
        // A copy, so the loops below walk local maps that stay valid even if a hook calls Reset
        // and clears this one.
        m.touching = now;
        m.delivering = true;
        for (auto& [key, r] : now) Deliver(r, before.count(key) ? Phase::Stay : Phase::Begin);
        for (auto& [key, r] : before)
            if (!now.count(key)) {
                // An ended pair keeps the normal and velocities of the last step in which it
                // touched, but has no points any more.
                PairRecord gone = r;
                gone.points.clear();
                Deliver(gone, Phase::End);
            }
        m.delivering = false;
    }
}

// Detaches shapes and bodies without destroying them. Their flags and native pointers are cleared
// while the lists still name them, before the native world is freed. Gravity returns to the
// default because the world is made anew.
void World2D::Reset() {
    Impl& m = *m_Impl;
    for (auto& e : m.entries) e->shape->m_InWorld = false;
    for (Body2D* b : m.bodies) b->m_Native = nullptr;
    m.entries.clear();
    m.byShape.clear();
    m.bodies.clear();
    m.touching.clear();
    m.accumulator = 0;
    m.world.reset();
    m.MakeWorld();
    fixedStep = 0.02f;
    autoStep = true;
}

// ---- 6. queries -----------------------------------------------------------------------------

namespace {

bool InMask(const Shape2D* s, int mask) {
    int layer = s->sceneObject()->layer();
    // The range check guards the shift. A mask of 5 accepts layers 0 and 2.
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u);
}

// Takes a world point. Edges enclose nothing in Box2D, so an edge shape does not hold a point even
// when it lies on the line.
bool Holds(const ShapeEntry& e, b2Vec2 p) {
    for (b2Fixture* f : e.fixtures)
        if (f->TestPoint(p)) return true;
    return false;
}

} // namespace

std::vector<Shape2D*> World2D::OverlapPoint(Vector2 p, int mask, bool firstOnly) {
    std::vector<Shape2D*> out;
    SyncTransforms();
    for (auto& e : m_Impl->entries) {
        if (!Usable(*e) || !InMask(e->shape, mask) || !Holds(*e, b2Vec2(p.x, p.y))) continue;
        out.push_back(e->shape);
        // The list is in entry order, so the single result is the matching shape that entered the
        // world first.
        if (firstOnly) break;
    }
    return out;
}

std::vector<Shape2D*> World2D::OverlapCircle(Vector2 c, float r, int mask, bool firstOnly) {
    std::vector<Shape2D*> out;
    SyncTransforms();
    b2CircleShape circle;
    circle.m_p.Set(c.x, c.y);
    circle.m_radius = r;
    // The circle's centre is already in world coordinates, so it is tested with no transform of
    // its own.
    b2Transform identity;
    identity.SetIdentity();
    for (auto& e : m_Impl->entries) {
        if (!Usable(*e) || !InMask(e->shape, mask)) continue;
        bool hit = false;
        for (b2Fixture* f : e->fixtures)
            for (int32 ci = 0; ci < f->GetShape()->GetChildCount() && !hit; ++ci)
                hit = b2TestOverlap(&circle, 0, f->GetShape(), ci, identity, e->body->GetTransform());
        if (!hit) continue;
        out.push_back(e->shape);
        if (firstOnly) break;
    }
    return out;
}

std::vector<World2D::Hit> World2D::CastRay(Vector2 origin, Vector2 direction, float distance, int mask) {
    std::vector<Hit> out;
    SyncTransforms();
    b2Vec2 o(origin.x, origin.y);
    float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Without a usable direction only the shapes that contain the origin are reported.
    bool zero = !(len > 1e-12f);
    b2Vec2 d = zero ? b2Vec2(0, 0) : b2Vec2(direction.x / len, direction.y / len);
    float reach = std::isinf(distance) ? kLongestCast : std::max(0.0f, distance);
    for (auto& e : m_Impl->entries) {
        if (!Usable(*e) || !InMask(e->shape, mask)) continue;
        // Tested first because Box2D's ray cast reports no hit on a shape it starts inside. Such a
        // shape counts as hit at distance 0, with the normal facing back along the ray.
        if (Holds(*e, o)) {
            out.push_back({e->shape, origin, {-d.x, -d.y}, 0.0f, 0.0f});
            continue;
        }
        if (zero || reach <= 0.0f) continue;
        b2RayCastInput in;
        in.p1 = o;
        in.p2 = o + reach * d;
        in.maxFraction = 1.0f;
        bool hit = false;
        b2RayCastOutput best{};
        for (b2Fixture* f : e->fixtures)
            for (int32 ci = 0; ci < f->GetShape()->GetChildCount(); ++ci) {
                b2RayCastOutput ro;
                // Only the nearest crossing over all fixtures counts, so a shape appears at most
                // once in the result.
                if (f->RayCast(&ro, in, ci) && (!hit || ro.fraction < best.fraction)) {
                    best = ro;
                    hit = true;
                }
            }
        if (!hit) continue;
        // The fraction is relative to reach: 0.25 of a reach of 8 is a hit at distance 2.
        b2Vec2 p = o + (best.fraction * reach) * d;
        out.push_back({e->shape, {p.x, p.y}, {best.normal.x, best.normal.y}, best.fraction * reach, best.fraction});
    }
    // Stable, so shapes hit at equal distance stay in entry order.
    std::stable_sort(out.begin(), out.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    return out;
}

// ---- the frame hook ------------------------------------------------------------------------

namespace {
// Exists for its initialiser, which registers the hooks during static initialisation. With
// autoStep off, the frame hook does nothing and stepping is left to explicit Step calls.
const bool s_Installed = [] {
    FrameLoop::AddSystemHook(FramePhase::BeforeUpdate, [] {
        World2D& w = World2D::Get();
        if (w.autoStep) w.Step(Time::deltaTime());
    });
    World::AddResetListener([] { World2D::Get().Reset(); });
    return true;
}();
} // namespace

} // namespace Engine
