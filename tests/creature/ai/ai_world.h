#pragma once
// A small world for the AI's tests: bare creatures registered with the manager, their needs,
// sizes and kinds set by hand after their first step (Start measures them from a model the bare
// creature does not have). A creature's root stands where it is put and its centre of mass one
// unit above (the capsule's middle); its head tip is one unit ahead, so its reach is 1.

#include "creature/test_creature.h"
#include "platform/physics/box_collider.h"

namespace dinosim::testing {

struct Kind {
    const char* specie = "Herb";
    bool herbivorous = true;
    float withers = 1;
    float bz = 1;  // boxscale z (and x)
};

struct AIWorld : CreatureWorld {
    std::vector<BareCreature*> all;

    // Creatures are added before the first step so the manager registers them.
    BareCreature& Add(const Vec3& root, Kind kind = {}) {
        BareCreature& c = Spawn(root);
        all.push_back(&c);
        kinds.push_back(kind);
        return c;
    }
    void Begin() {
        Steps(1);
        for (std::size_t i = 0; i < all.size(); ++i) Apply(*all[i], kinds[i]);
    }
    static void Apply(BareCreature& c, const Kind& k) {
        c.specie = k.specie;
        c.herbivorous = k.herbivorous;
        c.withersSize = k.withers;
        c.boxscale = Vec3(k.bz);
        c.canWalk = true;
        c.loop = 50;
        c.headPos = c.GetNode().position() + Vec3(0, 0, 1);
        c.behavior = "ToPath";
    }
    // A static floor: a box whose top lies at `top`, spanning x0..x1 and z −500..500.
    Node& Floor(float x0, float x1, float top, int layer = 0, bool trigger = false) {
        Node& n = engine.activeScene().CreateNode("floor");
        n.SetLayer(layer);
        n.SetPosition({(x0 + x1) / 2, top - 5, 0});
        auto& box = n.AddComponent<BoxCollider>();
        box.SetSize({x1 - x0, 10, 1000});
        box.SetTrigger(trigger);
        return n;
    }

  private:
    std::vector<Kind> kinds;
};

inline Vec3 CentreOf(const Creature& c) {
    return c.body->worldCenterOfMass();
}

}  // namespace dinosim::testing
