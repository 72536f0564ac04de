/*
 * Steps the follow camera through the manager's creature list. The list is looked up afresh on
 * every step, so only the index is kept between key presses.
 */
#include "scenes/parade/parade_follow.h"

#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "scenes/cameras/camera_switch.h"
#include "scenes/cameras/follow_camera.h"

namespace dinosim {

void ParadeFollow::Start() {
    Follow(0);
    if (Manager* manager = Manager::FindOnMainCamera().Get()) {
        if (auto* cameras = manager->GetNode().GetComponent<CameraSwitch>()) {
            cameras->SetMode(CameraMode::Follow);
        }
    }
}

void ParadeFollow::Update() {
    if (Input::GetKeyDown(KeyCode::X)) Follow(index_ - 1);
    if (Input::GetKeyDown(KeyCode::Y)) Follow(index_ + 1);
}

void ParadeFollow::Follow(int index) {
    Manager* manager = Manager::FindOnMainCamera().Get();
    if (!manager || manager->creaturesList.empty()) return;
    const int count = static_cast<int>(manager->creaturesList.size());
    // The remainder keeps the sign of a negative index, so the count is added and the remainder
    // taken again: with 39 creatures, -1 becomes 38, the last one, and 39 becomes 0.
    index_ = ((index % count) + count) % count;
    manager->selected = index_;
    Node* node = manager->creaturesList[index_].Get();
    auto* follow = manager->GetNode().GetComponent<FollowCamera>();
    // The selection has already moved by this point, so an empty slot leaves the camera on its old
    // target and the next key press steps past it.
    if (!node || !follow) return;
    follow->target = node->Self();
    if (const Creature* c = node->GetComponent<Creature>()) {
        follow->withersSize = c->withersSize > 0 ? c->withersSize : 1;
        follow->distance = c->cameraOffset > 0 ? c->cameraOffset * c->size : 10;
    }
}

}  // namespace dinosim
