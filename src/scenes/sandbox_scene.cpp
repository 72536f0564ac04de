#include "scenes/sandbox_scene.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/math/math.h"

namespace dinosim {

void BuildSandboxScene(Scene& scene) {
    Node& camera = scene.CreateNode("Main Camera");
    camera.SetTag("MainCamera");
    camera.SetPosition({0, 60, -10});
    Node& sun = scene.CreateNode("Sun");
    sun.SetRotation(Euler(50, -30, 0));
}

}  // namespace dinosim
