#pragma once
// A bright island day: the sun (a directional light on a "Sun" node, high in the south-west
// sky), warm sunlight, cool ambient light from the sky, a light haze that thickens toward the
// horizon and blends into it, and a clear blue gradient sky whose lower half matches the haze
// so the far sea fades into it. Sets the process' RenderSettings; the day-night cycle later
// changes the same values while the game runs.

namespace dinosim {

class Light;
class Scene;

struct DaylightOptions {
    float sunElevation = 50;      // degrees above the horizon
    float sunHeading = -35;       // degrees clockwise from +Z, the way the light travels
    float hazeDensity = 0.0013f;  // exponential-squared fog
};

// Creates the "Sun" node and applies the look; returns the sun.
Light& ApplyDaylight(Scene& scene, const DaylightOptions& options = {});

}  // namespace dinosim
