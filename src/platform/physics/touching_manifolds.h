#pragma once
// The solver sees only the manifolds that hold contact points. Bullet keeps a manifold for
// every pair of zones whose boxes meet (a creature's zones against a neighbour's, its core
// against the terrain), and in a crowd most of them are empty; its island builder collected,
// sorted and handed every one of them to the solver, which set up both bodies of each before
// finding nothing to solve. An empty manifold holds no constraint, so the solve is the same
// without it; only the order in which the solver meets the others may differ.
#include <btBulletDynamicsCommon.h>

#include "platform/physics/zone_dispatcher.h"

namespace dinosim::physics_detail {

// A dispatcher that can show only its manifolds with points.
class StepDispatcher final : public ZoneDispatcher {
  public:
    explicit StepDispatcher(btCollisionConfiguration* config) : ZoneDispatcher(config) {}

    // Until ShowAll, the manifolds with points are all the dispatcher has.
    void ShowTouchingOnly() {
        touching_.resize(0);
        for (int i = 0; i < m_manifoldsPtr.size(); ++i) {
            if (m_manifoldsPtr[i]->getNumContacts() > 0) touching_.push_back(m_manifoldsPtr[i]);
        }
        touchingOnly_ = true;
    }
    void ShowAll() { touchingOnly_ = false; }

    int getNumManifolds() const override {
        return touchingOnly_ ? touching_.size() : m_manifoldsPtr.size();
    }
    btPersistentManifold** getInternalManifoldPointer() override {
        if (!touchingOnly_) return btCollisionDispatcher::getInternalManifoldPointer();
        return touching_.size() ? &touching_[0] : nullptr;
    }
    btPersistentManifold* getManifoldByIndexInternal(int index) override {
        return touchingOnly_ ? touching_[index] : m_manifoldsPtr[index];
    }

  private:
    btAlignedObjectArray<btPersistentManifold*> touching_;  // keeps its room between steps
    bool touchingOnly_ = false;
};

// A dynamics world whose solver sees only the manifolds with points.
class StepWorld final : public btDiscreteDynamicsWorld {
  public:
    StepWorld(StepDispatcher* dispatcher, btBroadphaseInterface* broadphase,
              btConstraintSolver* solver, btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config),
          dispatcher_(*dispatcher) {
        dispatcher->PlaceAwakeBodiesOf(&getCollisionObjectArray());
    }

    void solveConstraints(btContactSolverInfo& info) override {
        dispatcher_.ShowTouchingOnly();
        btDiscreteDynamicsWorld::solveConstraints(info);
        dispatcher_.ShowAll();
    }

  private:
    StepDispatcher& dispatcher_;
};

}  // namespace dinosim::physics_detail
