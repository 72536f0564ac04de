#pragma once
// The island's mood, added to a scene that has the island (BuildIsland and
// BuildWorldPresentation) and a main camera:
//  - a WaterVolume on every water trigger (the sea, each lake): creatures get its surface,
//    ripples and splashes with a sound, the reflection preset; the sea's volume also switches
//    the underwater mood (an ambience on the camera, caustics from the sun, no sun flare) —
//    every lake lies at the sea's altitude, so one volume decides for the view;
//  - a DayNightCycle on a "Day Night" node with the authored phases, driving the sun, its
//    flare, the sky and a dark overlay at night; a run's --time-of-day picks where it starts.

#include <string>
#include <vector>

#include "content/world/world_presentation.h"
#include "platform/terrain/island_builder.h"

namespace dinosim {

class DayNightCycle;
class Node;
class Scene;
class WaterVolume;

struct IslandMoodOptions {
    bool dayNight = true;
    float timeOfDay01 = 0.5f;  // noon, unless the run asks for another moment
    bool autoAdvance = true;
};

struct IslandMood {
    DayNightCycle* cycle = nullptr;
    std::vector<WaterVolume*> water;  // the sea first, then the lakes
};

// False with `error` naming the phases file and its problem (the water is set up anyway).
bool AddIslandMood(Scene& scene, const IslandNodes& island, const WorldPresentation& world,
                   Node& camera, const IslandMoodOptions& options, IslandMood& mood,
                   std::string& error);

}  // namespace dinosim
