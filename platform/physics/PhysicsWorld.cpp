// Sections: Physics | components | frame loop
#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Engine {

namespace {
// Keeps scene colliders and rigid bodies mirrored in two Bullet worlds: a dynamics world that
// moves bodies, and a query world where a collider stays an object of its own so hits map back to
// it. Component callbacks add and remove entries, and setters that change a shape or mass rebuild
// them. Queries and steps first push the scene transforms into Bullet, and a step then writes the
// poses of dynamic bodies back. A collider is in the dynamics world either as a static object or
// as a child of its rigid body's compound shape. The frame hook at the end drives the stepping.
btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
} // namespace

namespace detail {

// One shape serves the query object, the static object and, as a child, the rigid body's compound.
// It must therefore outlive its use in all three; the add and remove methods of PhysicsWorld keep
// that order.
struct ColliderBody {
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject queryObject;
    btCollisionObject staticObject; // in the dynamics world while no rigid body takes the collider
    bool inWorld = false;
    bool staticInDynamics = false;
};

// The body points at the compound without owning it. Members are destroyed in reverse order, so
// the body goes first.
struct RigidbodyState {
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
};

} // namespace detail

// Declaration order matters: both worlds take pointers to the members above them, so those must be
// built earlier and destroyed later. The query world has its own dispatcher and broadphase and is
// never stepped.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    btCollisionDispatcher queryDispatcher{&config};
    btDbvtBroadphase queryBroadphase;
    btCollisionWorld query{&queryDispatcher, &queryBroadphase, &config};
};

namespace {

// Drag as v *= 1 / (1 + drag * dt), before each fixed step.
void PreTick(btDynamicsWorld* world, btScalar timeStep) {
    auto* self = static_cast<PhysicsWorld*>(world->getWorldUserInfo());
    (void)self;
    // With drag 1 and a step of 0.02, a speed of 10 becomes 10 / 1.02, about 9.8. The divisor form
    // cannot reverse the motion for any drag of zero or more, however long the step.
    for (int i = 0; i < world->getNumCollisionObjects(); ++i) {
        btRigidBody* rb = btRigidBody::upcast(world->getCollisionObjectArray()[i]);
        // Static collider objects are in this list too, and their user pointer is a Collider. The
        // upcast gives null for them, so the cast to Rigidbody below is reached only by real
        // bodies.
        if (rb == nullptr || rb->isStaticOrKinematicObject() || rb->getUserPointer() == nullptr) continue;
        auto* body = static_cast<Rigidbody*>(rb->getUserPointer());
        rb->setLinearVelocity(rb->getLinearVelocity() * (1.0f / (1.0f + body->drag() * timeStep)));
        rb->setAngularVelocity(rb->getAngularVelocity() * (1.0f / (1.0f + body->angularDrag() * timeStep)));
    }
}

// Builds the shape unscaled; ApplyScale adds the object's scale later. Bullet boxes take half
// extents, so a size of (1, 2, 3) gives (0.5, 1, 1.5), and negative sizes count as positive. A
// collider of another type becomes a sphere of radius zero.
std::unique_ptr<btCollisionShape> MakeShape(const Collider* c) {
    if (auto* s = dynamic_cast<const SphereCollider*>(c)) return std::make_unique<btSphereShape>(std::max(s->radius(), 0.0f));
    if (auto* b = dynamic_cast<const BoxCollider*>(c)) {
        Vector3 half = b->size() * 0.5f;
        return std::make_unique<btBoxShape>(btVector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)));
    }
    return std::make_unique<btSphereShape>(0.0f);
}

// Signs are dropped because a mirrored shape has the same extent. A sphere must stay round, so a
// scale of (1, 2, -3) scales it by 3 on all axes.
void ApplyScale(const Collider* c, btCollisionShape* shape) {
    Vector3 s = c->transform()->lossyScale();
    s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    if (dynamic_cast<const SphereCollider*>(c) != nullptr) {
        float m = std::max({s.x, s.y, s.z});
        shape->setLocalScaling(btVector3(m, m, m));
    } else {
        shape->setLocalScaling(ToBt(s));
    }
}

// The centre is scaled, then rotated, then moved. Unlike ApplyScale this keeps the sign of the
// scale: at position (5, 0, 0) without rotation, centre (1, 0, 0) lands at x = 7 for x scale 2,
// and at x = 3 for x scale -2.
btTransform ColliderPose(const Collider* c) {
    Transform* t = c->transform();
    Quaternion rot = t->rotation();
    Vector3 offset = Vector3::Scale(c->center(), t->lossyScale());
    return btTransform(ToBt(rot), ToBt(t->position() + rot * offset));
}

} // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: components may leave the world during static teardown.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

PhysicsWorld::PhysicsWorld() : m_Impl(new Impl()) {
    // The last argument asks for the callback before each internal step rather than after it, and
    // the world pointer becomes the user info PreTick reads.
    m_Impl->dynamics.setInternalTickCallback(&PreTick, this, true);
    m_Impl->dynamics.setGravity(ToBt(gravity));
}

// Gives null when the object has no rigid body or when that body is not in the world. The collider
// then belongs in the dynamics world as a static object.
Rigidbody* PhysicsWorld::BodyInWorldFor(Collider* c) const {
    Rigidbody* rb = c->attachedRigidbody();
    return rb != nullptr && rb->state() != nullptr && rb->state()->inWorld ? rb : nullptr;
}

// A second call while in the world does nothing. The ColliderBody is kept between stays, but the
// shape is made anew, so settings changed while outside take effect here.
void PhysicsWorld::AddCollider(Collider* c) {
    if (!c->m_Body) c->m_Body = std::make_unique<detail::ColliderBody>();
    detail::ColliderBody& body = *c->m_Body;
    if (body.inWorld) return;
    body.shape = MakeShape(c);
    body.queryObject.setCollisionShape(body.shape.get());
    body.queryObject.setUserPointer(c);
    body.staticObject.setCollisionShape(body.shape.get());
    body.staticObject.setUserPointer(c);
    // A trigger still produces contacts as a static object, but the solver does not push bodies
    // away from it.
    body.staticObject.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                        (c->isTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Scale and pose must be set before the objects are added, because the broadphase takes their
    // bounds at that moment.
    SyncCollider(c);
    m_Impl->query.addCollisionObject(&body.queryObject);
    // Must be set before RebuildBody below, since AddBody skips colliders that are not in the
    // world.
    body.inWorld = true;
    c->m_WorldOrder = ++m_NextOrder;
    m_Colliders.push_back(c);
    if (Rigidbody* rb = BodyInWorldFor(c)) {
        RebuildBody(rb);
    } else {
        m_Impl->dynamics.addCollisionObject(&body.staticObject);
        body.staticInDynamics = true;
    }
}

// Takes the collider out of both worlds and out of its body. Calling it again is harmless because
// inWorld is checked first, which matters as both OnDisable and OnDestroy lead here.
void PhysicsWorld::RemoveCollider(Collider* c) {
    if (!c->m_Body || !c->m_Body->inWorld) return;
    detail::ColliderBody& body = *c->m_Body;
    m_Impl->query.removeCollisionObject(&body.queryObject);
    if (body.staticInDynamics) m_Impl->dynamics.removeCollisionObject(&body.staticObject);
    body.staticInDynamics = false;
    body.inWorld = false;
    m_Colliders.erase(std::remove(m_Colliders.begin(), m_Colliders.end(), c), m_Colliders.end());
    // With inWorld already false, the rebuilt compound leaves this collider out. The shape may be
    // freed only after this, because the old compound still points at it.
    if (Rigidbody* rb = BodyInWorldFor(c)) RebuildBody(rb);
    body.shape.reset();
}

// Removes and adds the collider so that a new shape is made, then restores its rank. With five
// colliders, the third re-enters as order 6 at the end of the list, then gets back order 3 and
// index 2.
void PhysicsWorld::RebuildCollider(Collider* c) {
    if (!c->m_Body || !c->m_Body->inWorld) return;
    // Keep the collider's place in the answer order.
    long long order = c->m_WorldOrder;
    auto at = std::find(m_Colliders.begin(), m_Colliders.end(), c) - m_Colliders.begin();
    RemoveCollider(c);
    AddCollider(c);
    c->m_WorldOrder = order;
    m_Colliders.erase(std::remove(m_Colliders.begin(), m_Colliders.end(), c), m_Colliders.end());
    m_Colliders.insert(m_Colliders.begin() + std::min<std::ptrdiff_t>(at, static_cast<std::ptrdiff_t>(m_Colliders.size())), c);
}

// Builds a body from the colliders on the object that are in the world at this moment. Later
// changes to that set must go through RebuildBody.
void PhysicsWorld::AddBody(Rigidbody* b) {
    if (!b->m_State) b->m_State = std::make_unique<detail::RigidbodyState>();
    detail::RigidbodyState& st = *b->m_State;
    if (st.inWorld) return;
    st.compound = std::make_unique<btCompoundShape>();
    for (Collider* c : b->GetComponents<Collider>()) {
        if (!c->m_Body || !c->m_Body->inWorld) continue;
        if (c->m_Body->staticInDynamics) {
            // The static copy has to leave first, or the body would collide with its own collider.
            m_Impl->dynamics.removeCollisionObject(&c->m_Body->staticObject);
            c->m_Body->staticInDynamics = false;
        }
        // The compound works out its bounds from the child when it is added, so the scale comes
        // first.
        ApplyScale(c, c->m_Body->shape.get());
        // Only the scaled centre is needed here, as the body's own transform carries position and
        // rotation. The body's origin, and so its centre of mass, is the object's position.
        btTransform local(btQuaternion::getIdentity(), ToBt(Vector3::Scale(c->center(), b->transform()->lossyScale())));
        st.compound->addChildShape(local, c->m_Body->shape.get());
    }
    const bool kinematic = b->m_IsKinematic;
    // Bullet treats mass zero as immovable, which is what a kinematic body needs. Other bodies are
    // held at 1e-7 or more so that they stay dynamic.
    const float mass = kinematic ? 0.0f : std::max(b->m_Mass, 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (st.compound->getNumChildShapes() > 0) {
            st.compound->calculateLocalInertia(mass, inertia);
        } else {
            // Without shapes there is nothing to compute inertia from. Zero inertia would make
            // Bullet ignore torque, so the mass is used on each axis.
            inertia = btVector3(mass, mass, mass);
        }
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, st.compound.get(), inertia);
    // PreTick applies the drag, so Bullet's own damping stays at zero; otherwise bodies would be
    // slowed twice.
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    st.body = std::make_unique<btRigidBody>(info);
    st.body->setUserPointer(b);
    // Keeps the body from falling asleep, so velocities and forces set from outside take effect
    // even after a long rest.
    st.body->setActivationState(DISABLE_DEACTIVATION);
    // The kinematic flag and the pose must be in place before addRigidBody, which picks the
    // collision group and takes the bounds from them.
    if (kinematic) st.body->setCollisionFlags(st.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (!b->m_UseGravity) st.body->setFlags(st.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    SyncBodyFromTransform(b);
    m_Impl->dynamics.addRigidBody(st.body.get());
    if (!b->m_UseGravity) st.body->setGravity(btVector3(0, 0, 0));
    if (!kinematic) {
        // Restores what RemoveBody saved, so a rebuild in mid-flight does not stop the body.
        st.body->setLinearVelocity(ToBt(b->m_Velocity));
        st.body->setAngularVelocity(ToBt(b->m_AngularVelocity));
    }
    st.inWorld = true;
    m_Bodies.push_back(b);
}

// Keeps the velocities in the component, then hands the colliders back to the dynamics world as
// static objects.
void PhysicsWorld::RemoveBody(Rigidbody* b) {
    if (!b->m_State || !b->m_State->inWorld) return;
    detail::RigidbodyState& st = *b->m_State;
    b->m_Velocity = FromBt(st.body->getLinearVelocity());
    b->m_AngularVelocity = FromBt(st.body->getAngularVelocity());
    // The world holds a plain pointer, so the body is removed before it is freed, and the compound
    // goes after the body that uses it.
    m_Impl->dynamics.removeRigidBody(st.body.get());
    st.body.reset();
    st.compound.reset();
    st.inWorld = false;
    m_Bodies.erase(std::remove(m_Bodies.begin(), m_Bodies.end(), b), m_Bodies.end());
    // Its colliders stand still now.
    for (Collider* c : b->GetComponents<Collider>()) {
        if (!c->m_Body || !c->m_Body->inWorld || c->m_Body->staticInDynamics) continue;
        SyncCollider(c);
        m_Impl->dynamics.addCollisionObject(&c->m_Body->staticObject);
        c->m_Body->staticInDynamics = true;
    }
}

// Used by the destructor. Unlike RemoveCollider it looks up no other component and rebuilds
// nothing.
void PhysicsWorld::Forget(Collider* c) {
    if (!c->m_Body || !c->m_Body->inWorld) return;
    m_Impl->query.removeCollisionObject(&c->m_Body->queryObject);
    if (c->m_Body->staticInDynamics) m_Impl->dynamics.removeCollisionObject(&c->m_Body->staticObject);
    c->m_Body->inWorld = false;
    c->m_Body->staticInDynamics = false;
    m_Colliders.erase(std::remove(m_Colliders.begin(), m_Colliders.end(), c), m_Colliders.end());
}

// The destructor's counterpart of RemoveBody: it saves no velocities and does not visit the
// object's colliders.
void PhysicsWorld::Forget(Rigidbody* b) {
    if (!b->m_State || !b->m_State->inWorld) return;
    m_Impl->dynamics.removeRigidBody(b->m_State->body.get());
    b->m_State->inWorld = false;
    m_Bodies.erase(std::remove(m_Bodies.begin(), m_Bodies.end(), b), m_Bodies.end());
}

// Mass, kinematic and gravity settings, and the set of shapes, are read only when a body is built,
// so changes to them come through here. Outside the world nothing is needed, as the next AddBody
// reads the new values.
void PhysicsWorld::RebuildBody(Rigidbody* b) {
    if (!b->m_State || !b->m_State->inWorld) return;
    RemoveBody(b);
    AddBody(b);
}

// Needs a live shape, so it may be called only between MakeShape and the reset in RemoveCollider.
void PhysicsWorld::SyncCollider(Collider* c) {
    detail::ColliderBody& body = *c->m_Body;
    ApplyScale(c, body.shape.get());
    btTransform pose = ColliderPose(c);
    body.queryObject.setWorldTransform(pose);
    body.staticObject.setWorldTransform(pose);
}

void PhysicsWorld::SyncBodyFromTransform(Rigidbody* b) {
    Transform* t = b->transform();
    btTransform pose(ToBt(t->rotation()), ToBt(t->position()));
    b->m_State->body->setWorldTransform(pose);
    // Bullet also keeps a pose for interpolation; setting both stops it from blending from the old
    // place after the object is moved by hand.
    b->m_State->body->setInterpolationWorldTransform(pose);
}

void PhysicsWorld::SyncTransforms() {
    for (Collider* c : m_Colliders) SyncCollider(c);
    for (Rigidbody* b : m_Bodies) SyncBodyFromTransform(b);
    // The query world is never stepped, so its bounds must be refreshed here. The dynamics world
    // refreshes its own during a step.
    m_Impl->query.updateAabbs();
}

void PhysicsWorld::Simulate(float seconds) {
    // Written this way round so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0f)) return;
    SyncTransforms();
    // The gravity setter only stores the value; it reaches Bullet here, at the next simulation
    // call.
    m_Impl->dynamics.setGravity(ToBt(gravity));
    for (Rigidbody* b : m_Bodies) {
        if (!b->m_UseGravity) b->m_State->body->setGravity(btVector3(0, 0, 0));
    }
    const float step = fixedDeltaTime > 0.0f ? fixedDeltaTime : 0.02f;
    // Bullet drops time beyond this many steps, so the limit must cover the whole call plus the
    // remainder carried in. For 0.05 seconds at 0.02 it is 3 + 1 = 4, while a carried 0.01 makes
    // 0.06, or three steps.
    const int maxSteps = static_cast<int>(std::ceil(seconds / step)) + 1;
    m_Impl->dynamics.stepSimulation(seconds, maxSteps, step);
    // Moved bodies write their place back.
    for (Rigidbody* b : m_Bodies) {
        btRigidBody* rb = b->m_State->body.get();
        // Kinematic bodies are led by their transforms, so nothing is written back for them.
        if (rb->isStaticOrKinematicObject()) continue;
        const btTransform& pose = rb->getWorldTransform();
        b->transform()->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    }
}

// Bodies go first, so that removing the colliders causes no rebuilds. The loops run over copies
// because each removal erases from the member list. The components themselves live on, but enter
// the world again only through OnEnable.
void PhysicsWorld::Reset() {
    for (Rigidbody* b : std::vector<Rigidbody*>(m_Bodies)) RemoveBody(b);
    for (Collider* c : std::vector<Collider*>(m_Colliders)) RemoveCollider(c);
    gravity = {0, -9.81f, 0};
    fixedDeltaTime = 0.02f;
    autoSimulation = true;
    m_NextOrder = 0;
}

// ---- Physics ---------------------------------------------------------------

namespace {

// Mask 1 << 8 selects layer 8, and -1 has all 32 bits set. The range is checked before the shift,
// since shifting by a negative count or by 32 or more is undefined.
bool LayerSelected(const btCollisionObject* obj, int layerMask) {
    auto* c = static_cast<Collider*>(obj->getUserPointer());
    if (c == nullptr) return false;
    const int layer = c->sceneObject()->layer();
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(layerMask) & (1u << layer)) != 0;
}

// Gathers each collider once, although Bullet reports every contact point and a pair can have
// several. The layer test runs before the exact shape test.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    int layerMask = Physics::kAllLayers;
    const btCollisionObject* probe = nullptr;
    std::vector<Collider*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return LayerSelected(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports pairs with a small gap. Spheres of radius 1 and 0.5 with centres 1.5
        // apart have distance 0 and count; a gap of 0.01 does not.
        if (cp.getDistance() > 1e-4f) return 0;
        // The probe can be on either side of the pair, so the other object is found by comparison.
        const btCollisionObject* other = a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        auto* c = static_cast<Collider*>(other->getUserPointer());
        if (c != nullptr && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

// Colliders on unselected layers are skipped before the ray meets their shape, so they cannot hide
// a selected one behind them.
struct ClosestCallback : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int layerMask = Physics::kAllLayers;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return LayerSelected(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask);
    }
};

struct AllCallback : btCollisionWorld::AllHitsRayResultCallback {
    using AllHitsRayResultCallback::AllHitsRayResultCallback;
    int layerMask = Physics::kAllLayers;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return LayerSelected(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask);
    }
};

// Bullet needs a finite end point.
float RayLength(float maxDistance) { return std::isfinite(maxDistance) ? maxDistance : 1.0e6f; }

} // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider != nullptr ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider != nullptr ? collider->transform() : nullptr; }

// The probe lives on the stack and is tested against the query world without being added to it. A
// negative radius counts as zero.
std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask) {
    PhysicsWorld& w = PhysicsWorld::Get();
    w.SyncTransforms();
    btSphereShape sphere(std::max(radius, 0.0f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    OverlapCallback cb;
    cb.layerMask = layerMask;
    cb.probe = &probe;
    w.impl()->query.contactTest(&probe, cb);
    // Contacts arrive in broadphase order, which can change as objects move; sorting by world
    // order makes the answer repeatable.
    std::sort(cb.found.begin(), cb.found.end(), [](Collider* a, Collider* b) { return a->worldOrder() < b->worldOrder(); });
    return cb.found;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int layerMask) {
    // Cleared first, so that a miss leaves a null collider and not the result of an earlier call.
    hitInfo = RaycastHit{};
    Vector3 dir = direction.normalized();
    // A zero direction, or a distance that is zero, negative or NaN, counts as a miss.
    if (dir == Vector3::zero() || !(maxDistance > 0.0f)) return false;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.SyncTransforms();
    const float length = RayLength(maxDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    ClosestCallback cb(from, to);
    cb.layerMask = layerMask;
    w.impl()->query.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hitInfo.point = FromBt(cb.m_hitPointWorld);
    hitInfo.normal = FromBt(cb.m_hitNormalWorld).normalized();
    // Bullet gives the hit as a fraction of the ray, so the same length used for the end point
    // must turn it back: 0.25 of 100 is 25. An infinite distance is searched as far as 1.0e6.
    hitInfo.distance = cb.m_closestHitFraction * length;
    hitInfo.collider = static_cast<Collider*>(cb.m_collisionObject->getUserPointer());
    return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance > 0.0f)) return hits;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.SyncTransforms();
    const float length = RayLength(maxDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    AllCallback cb(from, to);
    cb.layerMask = layerMask;
    w.impl()->query.rayTest(from, to, cb);
    // Bullet fills parallel arrays in no useful order, where index i describes one hit in all of
    // them.
    for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
        RaycastHit hit;
        hit.point = FromBt(cb.m_hitPointWorld[i]);
        hit.normal = FromBt(cb.m_hitNormalWorld[i]).normalized();
        hit.distance = cb.m_hitFractions[i] * length;
        hit.collider = static_cast<Collider*>(cb.m_collisionObjects[i]->getUserPointer());
        hits.push_back(hit);
    }
    // Hits at equal distance keep the order Bullet gave them.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity; }
void Physics::gravity(Vector3 value) { PhysicsWorld::Get().gravity = value; }
float Physics::fixedDeltaTime() { return PhysicsWorld::Get().fixedDeltaTime; }
void Physics::fixedDeltaTime(float seconds) {
    // Zero, negative and NaN steps are ignored and the old value stays.
    if (seconds > 0.0f) PhysicsWorld::Get().fixedDeltaTime = seconds;
}
bool Physics::autoSimulation() { return PhysicsWorld::Get().autoSimulation; }
void Physics::autoSimulation(bool value) { PhysicsWorld::Get().autoSimulation = value; }
void Physics::Simulate(float seconds) { PhysicsWorld::Get().Simulate(seconds); }
void Physics::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

// ---- components ------------------------------------------------------------

Collider::Collider() = default;
// The Bullet objects and the world order are not copied; the copy gets its own when it is enabled.
Collider::Collider(const Collider& other) : Component(other), m_IsTrigger(other.m_IsTrigger), m_Center(other.m_Center) {}
Collider::~Collider() { PhysicsWorld::Get().Forget(this); }
void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(this); }
void Collider::OnDisable() { PhysicsWorld::Get().RemoveCollider(this); }
void Collider::OnDestroy() { PhysicsWorld::Get().RemoveCollider(this); }
// Does nothing while the collider is outside the world, where the new setting waits for the next
// AddCollider.
void Collider::Changed() { PhysicsWorld::Get().RebuildCollider(this); }
void Collider::isTrigger(bool value) {
    m_IsTrigger = value;
    Changed();
}
void Collider::center(Vector3 value) {
    m_Center = value;
    Changed();
}
Rigidbody* Collider::attachedRigidbody() const { return sceneObject() != nullptr ? GetComponent<Rigidbody>() : nullptr; }

void SphereCollider::radius(float value) {
    m_Radius = value;
    Changed();
}
void BoxCollider::size(Vector3 value) {
    m_Size = value;
    Changed();
}

Rigidbody::Rigidbody() = default;
// Velocities are read through the accessors because, while the other body is in the world, its
// current values are in Bullet and not in the fields. The copy starts without a state.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other), m_Mass(other.m_Mass), m_Drag(other.m_Drag), m_AngularDrag(other.m_AngularDrag),
      m_IsKinematic(other.m_IsKinematic), m_UseGravity(other.m_UseGravity), m_Velocity(other.velocity()),
      m_AngularVelocity(other.angularVelocity()) {}
Rigidbody::~Rigidbody() { PhysicsWorld::Get().Forget(this); }
void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(this); }
void Rigidbody::OnDisable() { PhysicsWorld::Get().RemoveBody(this); }
void Rigidbody::OnDestroy() { PhysicsWorld::Get().RemoveBody(this); }

void Rigidbody::mass(float value) {
    // The comparison also turns NaN into the minimum. The rebuild is needed because the inertia
    // depends on the mass.
    m_Mass = value > 1e-7f ? value : 1e-7f;
    PhysicsWorld::Get().RebuildBody(this);
}
void Rigidbody::isKinematic(bool value) {
    if (m_IsKinematic == value) return;
    m_IsKinematic = value;
    PhysicsWorld::Get().RebuildBody(this);
}
void Rigidbody::useGravity(bool value) {
    if (m_UseGravity == value) return;
    m_UseGravity = value;
    PhysicsWorld::Get().RebuildBody(this);
}

// Bullet holds the true velocity while the body is in the world, and the field holds it otherwise.
// RemoveBody and AddBody carry it across.
Vector3 Rigidbody::velocity() const {
    return m_State && m_State->inWorld ? FromBt(m_State->body->getLinearVelocity()) : m_Velocity;
}
void Rigidbody::velocity(Vector3 value) {
    m_Velocity = value;
    if (m_State && m_State->inWorld) m_State->body->setLinearVelocity(ToBt(value));
}
Vector3 Rigidbody::angularVelocity() const {
    return m_State && m_State->inWorld ? FromBt(m_State->body->getAngularVelocity()) : m_AngularVelocity;
}
void Rigidbody::angularVelocity(Vector3 value) {
    m_AngularVelocity = value;
    if (m_State && m_State->inWorld) m_State->body->setAngularVelocity(ToBt(value));
}

// Force and Acceleration act over the coming step, while Impulse and VelocityChange alter the
// velocity at once. With mass 2, an impulse of 10 adds 5 to the speed, and a velocity change of 10
// adds 10.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (m_IsKinematic) return;
    const float m = m_Mass;
    if (!m_State || !m_State->inWorld) {
        // Outside the world only the instant modes have an effect.
        if (mode == ForceMode::Impulse) m_Velocity += force / m;
        if (mode == ForceMode::VelocityChange) m_Velocity += force;
        return;
    }
    btRigidBody* rb = m_State->body.get();
    switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(ToBt(force)); break;
    // Multiplying by the mass cancels Bullet's later division, so bodies of any mass gain the same
    // speed.
    case ForceMode::Acceleration: rb->applyCentralForce(ToBt(force * m)); break;
    case ForceMode::Impulse: rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(force / m)); break;
    case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(force)); break;
    }
}

// Unlike AddForce, this has no effect in any mode while the body is outside the world.
void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (m_IsKinematic || !m_State || !m_State->inWorld) return;
    btRigidBody* rb = m_State->body.get();
    switch (mode) {
    case ForceMode::Force: rb->applyTorque(ToBt(torque)); break;
    // Torque is inertia times angular acceleration. Bullet keeps the inverse tensor in world
    // space, so it is inverted back to get the inertia.
    case ForceMode::Acceleration: rb->applyTorque(rb->getInvInertiaTensorWorld().inverse() * ToBt(torque)); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(ToBt(torque)); break;
    case ForceMode::VelocityChange: rb->setAngularVelocity(rb->getAngularVelocity() + ToBt(torque)); break;
    }
}

// ---- frame loop ------------------------------------------------------------

namespace {
// The initialiser runs once at program start and registers both hooks; the bool exists only to
// make that happen.
const bool s_Installed = [] {
    FrameLoop::AddSystemHook(FramePhase::BeforeUpdate, [] {
        PhysicsWorld& w = PhysicsWorld::Get();
        // The game time of the frame is passed on, so at time scale 0 Simulate gets zero and
        // returns before syncing or stepping.
        if (w.autoSimulation) w.Simulate(Time::deltaTime());
    });
    World::AddResetListener([] { PhysicsWorld::Get().Reset(); });
    return true;
}();
} // namespace

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Rigidbody)
ENGINE_REGISTER_COMPONENT(Engine::SphereCollider)
ENGINE_REGISTER_COMPONENT(Engine::BoxCollider)
