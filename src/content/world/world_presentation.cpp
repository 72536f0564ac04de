/*
 * Turns an island's terrain data into drawable nodes under one terrain node and records the
 * renderers and controllers in a WorldPresentation. The ground is built first because it fills the
 * chunk layout that the forest reads to sort its trees. Ground, grass and forest share one
 * pattern: make a square's meshes from finest to coarsest, place a child node at the square's
 * corner, start its renderer on the finest mesh and hand the list to a MeshLodSwitcher. With
 * `drawn` off, ground and forest get one box-only mesh per square, and no square is registered for
 * switching.
 */
#include "content/world/world_presentation.h"

#include <algorithm>
#include <string>

#include "content/world/distance_culler.h"
#include "content/world/grass_mesh.h"
#include "content/world/mesh_builder.h"
#include "content/world/mesh_lod.h"
#include "content/world/terrain_colors.h"
#include "content/world/tree_mesh.h"
#include "content/world/world_lighting.h"
#include "platform/core/layers.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitive_meshes.h"
#include "platform/render/render_system.h"
#include "platform/terrain/island_generator.h"
#include "platform/terrain/terrain.h"

namespace dinosim {

namespace {

std::string Pair(int a, int b) {
    return std::to_string(a) + "," + std::to_string(b);
}

// Fills `out.layout` as well as the ground's nodes, so it has to run before BuildForest. Every
// chunk shares one material; only the meshes differ.
void BuildGround(Node& terrainNode, const TerrainData& data, const IslandWorld& world,
                 const WorldPresentationOptions& options, WorldPresentation& out) {
    TerrainMeshOptions mesh;
    mesh.chunksPerSide = options.terrainChunksPerSide;
    mesh.step = options.terrainStep;
    mesh.waterAltitude = world.waterAltitude;
    mesh.terrainBaseHeight = world.terrainPosition.y;
    mesh.seed = options.seed;
    out.layout = TerrainChunkLayout::For(data, mesh);
    const TerrainChunkLayout& layout = out.layout;

    auto material = Material::Create(ShaderKind::Terrain);
    material->name = "Island Ground";
    Node& ground = terrainNode.CreateChild("Ground");
    auto& lod = ground.AddComponent<MeshLodSwitcher>();
    lod.switchDistances = options.terrainLodDistances;
    out.terrainLod = &lod;
    const Vec2 cell = data.cellSize();
    for (int cz = 0; cz < layout.chunksPerSide; ++cz) {
        for (int cx = 0; cx < layout.chunksPerSide; ++cx) {
            MeshLodSwitcher::Entry entry;
            // Each level doubles the step, as far as a chunk still has a cell.
            for (int level = 0, step = layout.step;
                 options.drawn && level <= int(lod.switchDistances.size()) &&
                 step <= layout.samplesPerChunk;
                 ++level, step *= 2) {
                // There is one level more than there are switch distances: with distances {200,
                // 450} and a layout step of 2, the steps are 2, 4 and 8. A chunk spanning only 4
                // intervals stops after steps 2 and 4, so an entry can hold fewer levels than the
                // distances allow for.
                entry.levels.push_back(BuildTerrainChunkMesh(data, layout, cx, cz, mesh, step));
            }
            // The loop above adds nothing when `drawn` is false, so this outline is what keeps
            // `levels.front()` below valid.
            if (!options.drawn)
                entry.levels.push_back(TerrainChunkOutline(data, layout, cx, cz, mesh));
            Node& chunk = ground.CreateChild("Chunk " + Pair(cx, cz));
            // The chunk's vertices are relative to its own first sample, so the node carries the
            // offset. `cell` is a Vec2 whose y is the spacing along z.
            chunk.SetLocalPosition({float(layout.FirstSample(cx)) * cell.x, 0,
                                    float(layout.FirstSample(cz)) * cell.y});
            // Read the front level before the entry is moved into the switcher below; after the
            // move its list can no longer be relied on.
            auto& renderer = chunk.AddComponent<MeshRenderer>(entry.levels.front(), material);
            entry.renderer = &renderer;
            // An outline has no other level to switch to.
            if (options.drawn) lod.entries.push_back(std::move(entry));
            // Pushed for drawn and undrawn chunks alike, so the index z · chunksPerSide + x holds
            // in both cases.
            out.terrainChunks.push_back(&renderer);
        }
    }
}

// Cuts the detail grid into square patches, each with a dense and a thinned mesh. On an early
// return no node is made, and `grassCuller` and `grassLod` stay null in the result.
void BuildGrass(Node& terrainNode, const TerrainData& data, const IslandWorld& world,
                const WorldPresentationOptions& options, WorldPresentation& out) {
    const int resolution = data.detailResolution();
    if (resolution <= 0 || data.detailPrototypeCount() == 0) return;
    GrassOptions grass;
    grass.grassLayer = IslandGenerator::kGrassLayer;
    grass.flowerLayer = data.detailPrototypeCount() > IslandGenerator::kFlowerLayer
                            ? IslandGenerator::kFlowerLayer
                            : -1;
    grass.seed = options.seed;
    // Converts a world altitude into a height above the terrain's own base: water at 55, terrain
    // at y 0 and a margin of 1.7 give 56.7.
    grass.minHeight = world.waterAltitude - world.terrainPosition.y + options.grassAboveWater;
    auto material = Material::Create(ShaderKind::Lit);
    material->name = "Grass";

    Node& root = terrainNode.CreateChild("Grass");
    auto& culler = root.AddComponent<DistanceCuller>();
    culler.maxDistance = options.grassDrawDistance;
    out.grassCuller = &culler;
    // Past grassThinDistance a third of the tufts is enough to read as a meadow.
    auto& lod = root.AddComponent<MeshLodSwitcher>();
    // One distance separates the two levels that each patch gets below.
    lod.switchDistances = {options.grassThinDistance};
    out.grassLod = &lod;
    // `span` is the increment of both loops, so a value of 0 would never end them; 1 is the
    // smallest patch.
    const int span = std::max(options.grassPatchCells, 1);
    // The size of a detail cell, which comes from the detail resolution and need not match the
    // height field's cell size.
    const Vec2 cell(data.size().x / float(resolution), data.size().z / float(resolution));
    for (int y = 0; y < resolution; y += span) {
        for (int x = 0; x < resolution; x += span) {
            auto mesh = BuildGrassPatchMesh(data, x, y, span, grass);
            // Patches without grass get no node, so `grassPatches` has gaps in the grid and cannot
            // be indexed by patch x and y.
            if (mesh->indices.empty()) continue;
            Node& patch = root.CreateChild("Patch " + Pair(x / span, y / span));
            patch.SetLocalPosition({float(x) * cell.x, 0, float(y) * cell.y});
            MeshLodSwitcher::Entry entry;
            // Both levels must be taken while `mesh` still points at the patch, because the next
            // line moves it away.
            entry.levels = {mesh, ThinGrassMesh(*mesh, 3)};
            auto& renderer = patch.AddComponent<MeshRenderer>(std::move(mesh), material);
            entry.renderer = &renderer;
            lod.entries.push_back(std::move(entry));
            out.grassPatches.push_back(&renderer);
            // The same renderer is held by two controllers: the switcher picks its mesh and the
            // culler handles its draw distance.
            culler.renderers.emplace_back(&renderer);
        }
    }
}

// Sorts the trees into the ground's chunks, then merges each chunk's trees into one batch. It
// relies on the layout BuildGround stored in `out`; the default layout would put every tree in a
// single chunk.
void BuildForest(Node& terrainNode, const TerrainData& data,
                 const WorldPresentationOptions& options, WorldPresentation& out) {
    const auto& trees = data.treeInstances();
    const auto& prototypes = data.treePrototypes();
    if (trees.empty() || prototypes.empty()) return;
    const TerrainChunkLayout& layout = out.layout;
    const int n = layout.chunksPerSide;
    const Vec3 size = data.size();
    const Vec2 chunkSize = data.cellSize() * float(layout.samplesPerChunk);

    // The buckets hold pointers into the terrain's own instance array, which also lets a tree's
    // index be recovered by subtraction further down.
    std::vector<std::vector<const TreeInstance*>> byChunk(std::size_t(n) * std::size_t(n));
    for (const TreeInstance& tree : trees) {
        // An instance whose prototype index is out of range is dropped here, so the lookup in
        // `prototypeOf` needs no check.
        if (tree.prototypeIndex < 0 || tree.prototypeIndex >= int(prototypes.size())) continue;
        // Positions are fractions of the terrain's size. With a size of 1024 and chunks of 128, x
        // = 0.3 gives 307.2 / 128 = 2.4, chunk 2; x = 1 gives 8, which the clamp brings back to
        // chunk 7.
        const int cx = std::clamp(int(tree.position.x * size.x / chunkSize.x), 0, n - 1);
        const int cz = std::clamp(int(tree.position.z * size.z / chunkSize.y), 0, n - 1);
        byChunk[std::size_t(cz) * n + cx].push_back(&tree);
    }

    auto material = Material::Create(ShaderKind::Lit);
    material->name = "Trees";
    Node& root = terrainNode.CreateChild("Forest");
    auto& lod = root.AddComponent<MeshLodSwitcher>();
    lod.switchDistances = {options.treeLodDistance};
    out.treeLod = &lod;
    for (int cz = 0; cz < n; ++cz) {
        for (int cx = 0; cx < n; ++cx) {
            const auto& list = byChunk[std::size_t(cz) * n + cx];
            if (list.empty()) continue;
            const Vec3 origin(float(cx) * chunkSize.x, 0, float(cz) * chunkSize.y);
            const auto placementOf = [&](const TreeInstance& tree) {
                TreePlacement at;
                // Batch space starts at the chunk's corner: in the same example, 307.2 − 256 puts
                // the foot at x = 51.2. The origin's y is 0, so heights stay relative to the
                // terrain.
                at.foot = tree.position * size - origin;
                at.widthScale = tree.widthScale;
                at.heightScale = tree.heightScale;
                at.yawDegrees = tree.rotation;
                return at;
            };
            const auto prototypeOf = [&](const TreeInstance& tree) -> const TreePrototype& {
                return prototypes[std::size_t(tree.prototypeIndex)];
            };
            MeshLodSwitcher::Entry entry;
            if (!options.drawn) {
                // Never drawn: the batch keeps its node and a box around its trees.
                auto outline = std::make_shared<Mesh>();
                outline->name = "Trees " + Pair(cx, cz);
                Bounds box;
                for (const TreeInstance* tree : list)
                    box.Encapsulate(TreeBounds(prototypeOf(*tree), placementOf(*tree)));
                outline->SetBounds(box);
                entry.levels.push_back(std::move(outline));
            }
            // The order matters: Full becomes level 0, the one the renderer starts with, and
            // Simple the level beyond `treeLodDistance`.
            for (const TreeDetail detail : {TreeDetail::Full, TreeDetail::Simple}) {
                if (!options.drawn) continue;
                auto mesh = std::make_shared<Mesh>();
                mesh->name = "Trees " + Pair(cx, cz);
                MeshBuilder builder(*mesh);
                // The seed uses the tree's index in the whole instance array, not in this list, so
                // a tree keeps its shape however the terrain is divided into chunks.
                for (const TreeInstance* tree : list) {
                    // One sequence per tree, so both levels draw it alike.
                    RandomSource random(options.seed * 0x9E3779B97F4A7C15ull +
                                        std::uint64_t(tree - trees.data()));
                    AppendTree(builder, prototypeOf(*tree), placementOf(*tree), random, detail);
                }
                // Has to follow the last AppendTree, since the box must cover every tree in the
                // batch.
                mesh->RecalculateBounds();
                entry.levels.push_back(std::move(mesh));
            }
            Node& batch = root.CreateChild("Trees " + Pair(cx, cz));
            batch.SetLocalPosition(origin);
            auto& renderer = batch.AddComponent<MeshRenderer>(entry.levels.front(), material);
            entry.renderer = &renderer;
            // An undrawn batch has a single level and nothing to switch, but its renderer is still
            // listed in `treeBatches`.
            if (options.drawn) lod.entries.push_back(std::move(entry));
            out.treeBatches.push_back(&renderer);
        }
    }
}

// The sea bed beyond the terrain's square: a plane just under the terrain's lowest edge, so
// the sea does not end in a visible edge when seen from high up.
void BuildSeaFloor(Node& terrainNode, const TerrainData& data,
                   const WorldPresentationOptions& options) {
    // Samples run from 0 to resolution − 1. The loop walks all four edges at once and leaves the
    // interior out, so a deep spot inside the terrain does not lower the plane.
    const int last = data.heightmapResolution() - 1;
    float lowest = data.GetHeight(0, 0);
    for (int i = 0; i <= last; ++i) {
        lowest = std::min({lowest, data.GetHeight(i, 0), data.GetHeight(i, last),
                           data.GetHeight(0, i), data.GetHeight(last, i)});
    }
    Node& floor = terrainNode.CreateChild("Sea Floor");
    floor.SetLocalPosition({data.size().x * 0.5f, lowest - 0.5f, data.size().z * 0.5f});
    // Never narrower than the terrain. A sea of 4000 m around a 1024 m terrain leaves (4000 −
    // 1024) / 2 = 1488 m on each side.
    const float side = std::max(options.seaSize, std::max(data.size().x, data.size().z));
    auto material = Material::Create(ShaderKind::Terrain, TerrainColors::kSilt);
    material->name = "Sea Floor";
    floor.AddComponent<MeshRenderer>(MakePlaneMesh(side, side), material);
}

// Hangs the surface under the first water node, or makes a node at the scene's root when there is
// none.
MeshRenderer& BuildWaterSurface(Scene& scene, const IslandWorld& world, const IslandNodes& nodes,
                                const WorldPresentationOptions& options) {
    const TerrainData& data = *world.terrain;
    const Vec3 centre = world.terrainPosition + data.size() * 0.5f;
    Node& surface = nodes.water.empty() ? scene.CreateNode("Water Surface")
                                        : nodes.water[0]->CreateChild("Surface");
    surface.SetLayer(Layers::kWater);
    // Set in world space, unlike the other pieces, because the parent may be a water node with a
    // position of its own. The terrain centre's y is ignored in favour of the water altitude.
    surface.SetPosition({centre.x, world.waterAltitude, centre.z});

    auto material = Material::Create(ShaderKind::Water, {0.05f, 0.28f, 0.42f, 0.72f});
    material->name = "Sea";
    material->SetFloat("_ReflectionStrength", 0.55f);
    material->SetFloat("_FresnelPower", 4.0f);
    material->SetFloat("_WaveScale", 0.05f);
    material->SetFloat("_WaveSpeed", 1.0f);
    material->SetColor("_UnderwaterColor", {0.06f, 0.27f, 0.32f, 1});
    material->SetFloat("_UnderwaterFogDensity", 0.06f);
    // The same rule as the sea floor's side, so the water and the bed beneath it have equal
    // extent.
    const float side = std::max(options.seaSize, std::max(data.size().x, data.size().z));
    return surface.AddComponent<MeshRenderer>(MakePlaneMesh(side, side), material);
}

}  // namespace

WorldPresentation BuildWorldPresentation(Scene& scene, const IslandWorld& world,
                                         const IslandNodes& nodes,
                                         const WorldPresentationOptions& options) {
    WorldPresentation out;
    // Without terrain data nothing is built and the lighting is left untouched; every pointer in
    // the result is null, so callers must check before using them.
    if (!world.terrain) return out;
    const TerrainData& data = *world.terrain;
    Node* terrainNode = nodes.terrainNode;
    // A given terrain node is used where it stands; only a node made here is moved to the
    // terrain's position.
    if (!terrainNode) {
        terrainNode = &scene.CreateNode("Terrain");
        terrainNode->SetPosition(world.terrainPosition);
    }
    BuildGround(*terrainNode, data, world, options, out);
    if (options.grass && options.drawn) BuildGrass(*terrainNode, data, world, options, out);
    if (options.trees) BuildForest(*terrainNode, data, options, out);
    BuildSeaFloor(*terrainNode, data, options);
    out.water = &BuildWaterSurface(scene, world, nodes, options);
    // Runs whether or not anything is drawn, and overwrites the current RenderSettings.
    out.sun = &ApplyDaylight(scene);
    return out;
}

WorldPresentationOptions PresentationFor(const Scene& scene) {
    WorldPresentationOptions options;
    options.drawn = DrawsFrames(scene.engine());
    return options;
}

}  // namespace dinosim
