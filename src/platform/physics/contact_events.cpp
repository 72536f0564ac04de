// Trigger and collision callbacks. After each step the contact manifolds are read into pairs of
// colliders (a compound's contact points name the child zone they touched); a pair seen for
// the first time gets Enter, one seen again Stay, one no longer seen Exit. Events go out sorted
// by the pair's collider ids, first to the lower id's side, then to the other.
//
// Enter and Stay reach the enabled components of active nodes. Exit reaches a side only if it
// was told the Enter, and then its enabled components even if their node has just been
// deactivated: a pooled creature switched off inside the water still hears that it left it.
// A collider that leaves the world ends its pairs at once; when that happens inside a
// callback, the exits go out right after the event being delivered, and events of those pairs
// not yet delivered are dropped.
#include <algorithm>

#include "platform/core/node.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

using namespace physics_detail;

namespace {

std::uint64_t PairKey(const ColliderEntry& a, const ColliderEntry& b) {
    return (std::uint64_t(a.id) << 32) | b.id;
}

Rigidbody* BodyOf(const ColliderEntry& entry) {
    return entry.body ? entry.body->component : nullptr;
}

// Hands the event to every enabled component on the collider's node and, if the collider
// belongs to a body on another node, on the body's node too.
// Only components whose class has the hook are called: a node without one is passed over by
// its hooks alone, and of the others only those with the hook are read.
template <class Fn>
void Send(Node& node, Node* bodyNode, bool exit, std::uint16_t hook, Fn&& fn) {
    for (Node* target : {&node, bodyNode == &node ? nullptr : bodyNode}) {
        if (!target || !(target->componentHooks() & hook)) continue;
        // Callbacks may add components or switch nodes off: walk by index, ask each time.
        for (std::size_t i = 0; i < target->componentCount(); ++i) {
            if (!(target->ComponentHooksAt(i) & hook)) continue;
            Component* c = target->GetComponentAt(i);
            if (c && (exit ? c->enabled() : c->IsActiveAndEnabled())) fn(*c);
        }
    }
}

std::uint16_t HookOf(bool trigger, EventPhase phase) {
    switch (phase) {
        case EventPhase::Enter:
            return trigger ? kHookTriggerEnter : kHookCollisionEnter;
        case EventPhase::Stay:
            return trigger ? kHookTriggerStay : kHookCollisionStay;
        case EventPhase::Exit:
            break;
    }
    return trigger ? kHookTriggerExit : kHookCollisionExit;
}

// `flipped` is where b's view of the contacts is made, the first time a receiver on b's side
// asks: the pair keeps a's view, and most pairs have receivers on one side only (a creature's
// zone against the ground or a tree).
void SendSide(const PendingEvent& e, bool sideA, std::vector<ContactPoint>& flipped) {
    const bool exit = e.phase == EventPhase::Exit;
    if (exit) {
        const bool heard =
            e.pair ? (sideA ? e.pair->heardA : e.pair->heardB) : (sideA ? e.toA : e.toB);
        if (!heard) return;
    } else if (e.phase == EventPhase::Enter) {
        if (!(sideA ? e.nodeA : e.nodeB)->activeInHierarchy()) return;
        (sideA ? e.pair->heardA : e.pair->heardB) = true;
    }
    Collider* self = sideA ? e.a : e.b;
    Collider* other = sideA ? e.b : e.a;
    Rigidbody* otherBody = sideA ? e.bodyB : e.bodyA;
    Node& selfNode = *(sideA ? e.nodeA : e.nodeB);
    Node* selfBodyNode = sideA ? e.bodyNodeA : e.bodyNodeB;
    if (e.trigger) {
        const TriggerEvent event{self, other, otherBody};
        Send(selfNode, selfBodyNode, exit, HookOf(true, e.phase), [&](Component& c) {
            switch (e.phase) {
                case EventPhase::Enter:
                    c.OnTriggerEnter(event);
                    break;
                case EventPhase::Stay:
                    c.OnTriggerStay(event);
                    break;
                case EventPhase::Exit:
                    c.OnTriggerExit(event);
                    break;
            }
        });
        return;
    }
    Collision collision;
    collision.collider = other;
    collision.thisCollider = self;
    collision.rigidbody = otherBody;
    // Enter and Stay carry the points of this step (exits none).
    const std::vector<ContactPoint>* points = !exit && e.pair ? &e.pair->contacts : nullptr;
    if (points && sideA) collision.contacts = std::span<const ContactPoint>(*points);
    bool viewMade = sideA || !points;
    collision.relativeVelocity = sideA ? e.relativeVelocityA : -e.relativeVelocityA;
    collision.impulse = sideA ? e.impulseA : -e.impulseA;
    Send(selfNode, selfBodyNode, exit, HookOf(false, e.phase), [&](Component& c) {
        if (!viewMade) {
            viewMade = true;
            flipped.clear();
            for (const ContactPoint& p : *points) {
                flipped.push_back(
                    {p.point, -p.normal, p.separation, p.otherCollider, p.thisCollider});
            }
            collision.contacts = std::span<const ContactPoint>(flipped);
        }
        switch (e.phase) {
            case EventPhase::Enter:
                c.OnCollisionEnter(collision);
                break;
            case EventPhase::Stay:
                c.OnCollisionStay(collision);
                break;
            case EventPhase::Exit:
                c.OnCollisionExit(collision);
                break;
        }
    });
}

PendingEvent ExitOf(std::uint64_t key, ContactPair& pair, bool live) {
    PendingEvent e;
    e.phase = EventPhase::Exit;
    e.trigger = pair.trigger;
    e.key = key;
    e.a = pair.a->component;
    e.b = pair.b->component;
    e.bodyA = pair.bodyA.Get();
    e.bodyB = pair.bodyB.Get();
    e.nodeA = pair.a->node;
    e.nodeB = pair.b->node;
    e.bodyNodeA = e.bodyA ? &e.bodyA->GetNode() : nullptr;
    e.bodyNodeB = e.bodyB ? &e.bodyB->GetNode() : nullptr;
    e.pair = live ? &pair : nullptr;
    e.toA = pair.heardA;
    e.toB = pair.heardB;
    return e;
}

// Delivery reads, for every event, the nodes on both sides, their lists of components and the
// components with the hook, all cold after the step. Asked for a few events ahead, in stages
// that each read what the one before asked for, their misses overlap instead of following
// each other. The bodies go with the components: receivers ask the other body for its node.
[[gnu::always_inline]] inline void PrefetchEventsAhead(const std::vector<PendingEvent>& events,
                                                       std::size_t i) {
    const std::size_t n = events.size();
    const auto eachNode = [&](std::size_t k, auto&& fn) {
        const PendingEvent& e = events[k];
        for (const Node* node : {e.nodeA, e.nodeB, e.bodyNodeA, e.bodyNodeB}) {
            if (node) fn(*node, HookOf(e.trigger, e.phase));
        }
    };
    if (i + 4 < n) eachNode(i + 4, [](const Node& node, auto) { node.PrefetchComponentList(); });
    if (i + 3 < n) {
        eachNode(i + 3,
                 [](const Node& node, std::uint16_t hook) { node.PrefetchComponentArray(hook); });
    }
    if (i + 2 < n) {
        eachNode(i + 2,
                 [](const Node& node, std::uint16_t hook) { node.PrefetchComponents(hook); });
        const PendingEvent& e = events[i + 2];
        if (e.bodyA) __builtin_prefetch(e.bodyA);
        if (e.bodyB) __builtin_prefetch(e.bodyB);
    }
    // What each side's receivers read of the other (a creature's head), for collisions.
    if (i + 1 < n && !events[i + 1].trigger && events[i + 1].phase != EventPhase::Exit) {
        eachNode(i + 1, [](const Node& node, std::uint16_t hook) { node.PrefetchTouched(hook); });
    }
}

bool ByKey(const PendingEvent& x, const PendingEvent& y) {
    return x.key < y.key;
}

}  // namespace

void PhysicsWorld::Impl::CollectContacts() {
    ++stepCount;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        // The points of one manifold nearly always name the same two zones: the pair is looked
        // up again only when the zones change.
        int index0 = -2, index1 = -2;
        ColliderEntry* a = nullptr;  // null: these zones make no pair
        ColliderEntry* b = nullptr;
        ContactPair* found = nullptr;
        bool swap = false, trigger = false;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = manifold->getContactPoint(j);
            if (pt.m_index0 != index0 || pt.m_index1 != index1) {
                index0 = pt.m_index0;
                index1 = pt.m_index1;
                a = b = nullptr;
                found = nullptr;
                ColliderEntry* c0 = ResolveCollider(o0, index0);
                ColliderEntry* c1 = ResolveCollider(o1, index1);
                if (!c0 || !c1 || c0 == c1 || !matrix.Collide(c0->layer, c1->layer)) continue;
                trigger = c0->trigger || c1->trigger;
                swap = c0->id > c1->id;
                a = swap ? c1 : c0;
                b = swap ? c0 : c1;
            }
            if (!a) continue;
            // Triggers report overlap, not the near-contacts Bullet keeps in its manifolds.
            if (trigger && pt.getDistance() > 0) continue;
            if (!found) {
                bool inserted = false;
                found = &pairs.FindOrAdd(PairKey(*a, *b), inserted);
                if (inserted) {
                    found->a = a;
                    found->b = b;
                    ++a->pairCount;
                    ++b->pairCount;
                }
            }
            ContactPair& pair = *found;
            if (pair.seenStep != stepCount) {
                pair.seenStep = stepCount;
                pair.trigger = trigger;
                pair.bodyA = BodyOf(*a);
                pair.bodyB = BodyOf(*b);
                pair.contacts.clear();
                pair.impulseOnA = Vec3(0);
            }
            if (trigger) continue;
            // Bullet's normal points from body 1 toward body 0.
            const Vec3 n = ToVec(pt.m_normalWorldOnB);
            const Vec3 normalA = swap ? -n : n;
            ContactPoint contact;
            contact.point =
                (ToVec(pt.getPositionWorldOnA()) + ToVec(pt.getPositionWorldOnB())) * 0.5f;
            contact.normal = normalA;
            contact.separation = pt.getDistance();
            contact.thisCollider = a->component;
            contact.otherCollider = b->component;
            pair.contacts.push_back(contact);
            pair.impulseOnA += normalA * pt.getAppliedImpulse();
        }
    }

    for (std::size_t i = 0; i < pairs.extent(); ++i) {
        ContactPair& pair = pairs.at(i);
        if (pair.key == 0) continue;
        if (pair.seenStep != stepCount) {
            events.push_back(ExitOf(pair.key, pair, false));
            --pair.a->pairCount;
            --pair.b->pairCount;
            pairs.Erase(pair.key);
            continue;
        }
        PendingEvent e;
        e.phase = pair.entered ? EventPhase::Stay : EventPhase::Enter;
        pair.entered = true;
        e.trigger = pair.trigger;
        e.key = pair.key;
        e.pair = &pair;
        e.a = pair.a->component;
        e.b = pair.b->component;
        e.bodyA = BodyOf(*pair.a);
        e.bodyB = BodyOf(*pair.b);
        e.nodeA = pair.a->node;
        e.nodeB = pair.b->node;
        e.bodyNodeA = pair.a->body ? pair.a->body->node : nullptr;
        e.bodyNodeB = pair.b->body ? pair.b->body->node : nullptr;
        if (!pair.trigger) {
            const Vec3 va = pair.a->body ? pair.a->body->preStepVelocity : Vec3(0);
            const Vec3 vb = pair.b->body ? pair.b->body->preStepVelocity : Vec3(0);
            e.relativeVelocityA = vb - va;
            e.impulseA = pair.impulseOnA;
        }
        events.push_back(e);
    }
    std::sort(events.begin(), events.end(), ByKey);
}

void PhysicsWorld::Impl::EndPairsOf(ColliderEntry& entry, bool deliverExits) {
    std::vector<PendingEvent>& out = delivering ? raised : events;
    const std::size_t first = out.size();
    for (std::size_t i = 0; i < pairs.extent() && entry.pairCount > 0; ++i) {
        ContactPair& pair = pairs.at(i);
        if (pair.key == 0 || pair.ended || (pair.a != &entry && pair.b != &entry)) continue;
        --pair.a->pairCount;
        --pair.b->pairCount;
        if (delivering) {
            // Kept until the delivery is over: events of this step still point at it.
            pair.ended = true;
            endedKeys.push_back(pair.key);
            if (deliverExits && pair.entered) out.push_back(ExitOf(pair.key, pair, true));
        } else {
            if (deliverExits && pair.entered) out.push_back(ExitOf(pair.key, pair, false));
            pairs.Erase(pair.key);
        }
    }
    std::sort(out.begin() + std::ptrdiff_t(first), out.end(), ByKey);
}

void PhysicsWorld::Impl::Deliver() {
    if (delivering) return;
    delivering = true;
    const auto drainRaised = [this] {
        for (std::size_t j = 0; j < raised.size(); ++j) {
            const PendingEvent e = raised[j];
            SendSide(e, true, flippedContacts);
            SendSide(e, false, flippedContacts);
        }
        raised.clear();
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        PrefetchEventsAhead(events, i);
        const PendingEvent e = events[i];
        if (e.pair && e.pair->ended && e.phase != EventPhase::Exit) continue;
        SendSide(e, true, flippedContacts);
        SendSide(e, false, flippedContacts);
        drainRaised();
    }
    drainRaised();
    for (std::uint64_t key : endedKeys) pairs.Erase(key);
    endedKeys.clear();
    events.clear();
    delivering = false;
}

}  // namespace dinosim
