/*
 * Builds small physics scenes for tests, advances them in fixed steps and keeps what the callbacks
 * report. The builders put nodes into the engine's active scene and return references, so a test
 * can adjust them further before it calls Step. A Recorder added to a node turns each callback
 * into a line of text, which the test counts after stepping.
 */
#pragma once
// A bare engine with a physics world, helpers to build bodies and colliders, and a component
// that records the physics callbacks it receives.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace dinosim::physics_test {

class PhysicsFixture : public ::testing::Test {
  protected:
    Engine engine;
    // Must stay declared after engine: members are initialised in declaration order, and Ensure
    // needs a constructed engine.
    PhysicsWorld& world = PhysicsWorld::Ensure(engine);

    Scene& scene() { return engine.activeScene(); }
    // One frame of exactly one fixed step.
    void Step(int steps = 1) {
        // Each frame advances 0.02 s, so Step(50) simulates one second.
        for (int i = 0; i < steps; ++i) engine.RunFrame(0.02);
    }

    // The position is the box's centre: y = -0.5 with a height of 1 puts the top at y = 0. No
    // Rigidbody is added, so the collider is static until the caller adds one to the returned
    // node.
    Node& StaticBox(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0,
                    bool trigger = false) {
        Node& node = scene().CreateNode(name);
        node.SetLayer(layer);
        node.SetPosition(position);
        auto& box = node.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        return node;
    }

    // A free sphere body (no gravity, no drag unless asked).
    Rigidbody& SphereBody(const std::string& name, const Vec3& position, float radius = 0.5f,
                          float mass = 1, bool gravity = false) {
        Node& node = scene().CreateNode(name);
        node.SetPosition(position);
        node.AddComponent<SphereCollider>().SetRadius(radius);
        auto& body = node.AddComponent<Rigidbody>();
        body.SetMass(mass);
        body.SetUseGravity(gravity);
        body.SetAngularDrag(0);
        return body;
    }
};

// Records every physics callback as "Kind other-node-name" (collisions: "Kind this>other").
class Recorder : public Component {
  public:
    std::vector<std::string> log;
    std::vector<std::string>* sink = nullptr;  // also gets every line (outlives the node)
    std::vector<Collision> collisions;         // contacts valid only inside the callback
    // Not index-aligned with collisions: a collision without contacts adds nothing here.
    std::vector<ContactPoint> firstContacts;
    std::function<void(const TriggerEvent&)> onTriggerEnter;
    std::function<void(const Collision&)> onCollisionEnter;

    void OnTriggerEnter(const TriggerEvent& e) override {
        Line("TriggerEnter " + e.otherNode().name());
        // Runs after the line is logged, so the hook already finds this event in log.
        if (onTriggerEnter) onTriggerEnter(e);
    }
    void OnTriggerStay(const TriggerEvent& e) override {
        Line("TriggerStay " + e.otherNode().name());
    }
    void OnTriggerExit(const TriggerEvent& e) override {
        Line("TriggerExit " + e.otherNode().name());
    }
    void OnCollisionEnter(const Collision& c) override {
        Note("CollisionEnter", c);
        if (onCollisionEnter) onCollisionEnter(c);
    }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c); }

    int Count(const std::string& entry) const {
        int n = 0;
        // Adds 1 for each exact match of the whole line; a prefix such as "CollisionEnter" alone
        // counts nothing.
        for (const auto& line : log) n += line == entry;
        return n;
    }

  private:
    void Line(const std::string& line) {
        log.push_back(line);
        if (sink) sink->push_back(line);
    }
    void Note(const char* kind, const Collision& c) {
        Line(std::string(kind) + " " + c.thisCollider->GetNode().name() + ">" + c.node().name());
        collisions.push_back(c);
        if (!c.contacts.empty()) firstContacts.push_back(c.contacts[0]);
        // Clears only the stored copy, after its first contact has been saved; c keeps its
        // contacts for the onCollisionEnter hook that follows.
        collisions.back().contacts = {};
    }
};

}  // namespace dinosim::physics_test
