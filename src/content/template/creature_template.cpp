/*
 * Assembles a creature's nodes and components in one pass and gathers the links between them in a
 * CreatureWiring, which goes to the species component at the end. The skeleton has to stand before
 * the body, since the mesh and zone colliders are measured from it and then kept per species in
 * TemplateAssets. A missing skeleton, controller or factory is logged and the rest is still built.
 * Registering only stores builders, and the building happens when one of them is called.
 */
#include "content/template/creature_template.h"

#include <memory>

#include "content/skeleton/skeleton_layout.h"
#include "content/sound/effect_sounds.h"
#include "content/species_data.h"
#include "content/template/body_mesh.h"
#include "content/template/body_shape.h"
#include "content/template/creature_wiring.h"
#include "content/template/template_assets.h"
#include "content/template/zone_colliders.h"
#include "creature/creature_clips.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace dinosim {

namespace {

void Problem(const SpeciesData& species, const std::string& what) {
    Log::Error("creature template '" + species.name + "': " + what);
}

// The skinned body on the model node: the species' mesh (measured on the first instance and
// shared after) and two materials of its own, so SetMaterials on one creature leaves the others.
SkinnedMeshRenderer* AddBody(Node& model, Node& rootBone, const SpeciesData& species,
                             const SkeletonRoles& roles, TemplateAssets& assets) {
    // Bones are listed depth first, the same order MeasureBody uses for its own BoneSet, so index
    // i means the same bone in a stored mesh and in this new skeleton.
    const BoneSet bones(model, rootBone);
    const TemplateAssets::Body* body = assets.FindBody(species.name);
    // A stored mesh is used only if it has one bind pose per bone. A mesh with 40 bind poses on a
    // skeleton of 42 bones is measured and stored again.
    if (!body || !body->mesh || body->mesh->bindPoses.size() != bones.size()) {
        const BodyShape shape = MeasureBody(species, roles, model, rootBone);
        TemplateAssets::Body made;
        // The skeleton's current pose becomes the bind pose, so this has to run before anything
        // animates the bones. Mesh and zones come from the same shape and therefore agree.
        made.mesh = BuildBodyMesh(shape, model).mesh;
        made.zones = PlanZoneColliders(shape);
        body = &assets.StoreBody(species.name, std::move(made));
    }
    auto& renderer = model.AddComponent<SkinnedMeshRenderer>();
    renderer.mesh = body->mesh;
    // The mesh is shared but the bones are this creature's own. They must go in BoneSet order,
    // because the vertex weights refer to them by index.
    for (Node* bone : bones.nodes()) renderer.bones.push_back(bone->Self());
    renderer.rootBone = rootBone.Self();
    auto skin = Material::Create(ShaderKind::Lit);
    skin->name = species.name + "_Skin";
    auto eyes = Material::Create(ShaderKind::Lit);
    eyes->name = species.name + "_Eyes";
    renderer.materials = {skin, eyes};
    PlaceZoneColliders(rootBone, body->zones);
    return &renderer;
}

AudioSource& AddSource(Node& root, float maxDistance) {
    auto& source = root.AddComponent<AudioSource>();
    source.SetSpatialBlend(1);
    source.SetMinDistance(1);
    source.SetMaxDistance(maxDistance);
    return source;
}

// Fills the part of the wiring that comes from data alone; the links to components are added while
// the template is built. An empty display name falls back to the species' name.
void CopyTuning(const SpeciesData& s, CreatureWiring& w) {
    w.displayName = s.displayName.empty() ? s.name : s.displayName;
    w.herbivorous = s.herbivorous, w.canAttack = s.canAttack;
    w.canHeadAttack = s.canHeadAttack, w.canTailAttack = s.canTailAttack;
    w.canWalk = s.canWalk, w.canJump = s.canJump, w.canFly = s.canFly, w.canSwim = s.canSwim;
    w.lowAltitude = s.lowAltitude, w.canInvertBody = s.canInvertBody;
    w.baseMass = s.baseMass, w.damageMultiplier = s.damageMultiplier;
    w.armorMultiplier = s.armorMultiplier, w.ang_T = s.ang_T, w.crouch_Max = s.crouch_Max;
    w.yaw_Max = s.yaw_Max, w.pitch_Max = s.pitch_Max, w.cameraOffset = s.cameraOffset;
    w.canSledge_ON_thisCreature = s.canSledge_ON_thisCreature;
    w.thisCreatureCanSledge = s.thisCreatureCanSledge;
    w.gaits = GaitSpeedsOf(s);
    w.jump = JumpPushesOf(s);
}

}  // namespace

Node& BuildCreatureTemplate(Scene& scene, const SpeciesData& species,
                            const CreatureFactory& makeComponent) {
    return BuildCreatureTemplate(scene, species, makeComponent, TemplateAssets::Shared());
}

Node& BuildCreatureTemplate(Scene& scene, const SpeciesData& species,
                            const CreatureFactory& makeComponent, TemplateAssets& assets) {
    Node& root = scene.CreateNode(species.name);
    // Built asleep: the components wake once every link is in place.
    root.SetActive(false);
    root.SetTag("Creature");
    root.SetLayer(Layers::kDefault);

    CreatureWiring wiring;
    CopyTuning(species, wiring);

    // The model node first: its name is the state prefix and its first child the root bone.
    Node& model = root.CreateChild(species.name);
    const SkeletonLayout& layout = assets.Layout(species);
    std::string error;
    // On failure the template goes on without renderer, head or colliders, and the steps below
    // have to cope with an empty renderer list.
    Node* rootBone = BuildSkeleton(model, layout, error);
    if (!rootBone) {
        Problem(species, error);
    } else {
        wiring.renderers.push_back(AddBody(model, *rootBone, species, layout.roles, assets));
        // The root bone is compared by name first, for a skeleton whose head is the root itself.
        wiring.head = rootBone->name() == layout.roles.head ? rootBone
                                                            : rootBone->FindDeep(layout.roles.head);
    }
    wiring.skins = assets.Skins(species);
    wiring.eyes = assets.Eyes();

    auto& body = root.AddComponent<Rigidbody>();
    body.SetMass(species.baseMass);
    body.SetUseGravity(false);  // creatures apply their own
    body.SetConstraints(RigidbodyConstraints::FreezeRotationZ);
    wiring.body = &body;

    root.AddComponent<CreatureClips>().clips = assets.Clips(species);
    // The order of these calls is the order in wiring.sources: voice at 0, effects at 1 and, for
    // flyers, wind at 2. Other species have just two entries.
    wiring.sources.push_back(&AddSource(root, 300));  // voice
    wiring.sources.push_back(&AddSource(root, 150));  // effects
    if (species.canFly) {
        AudioSource& wind = AddSource(root, 150);
        wind.SetClip(assets.SharedClip(kWindClip));
        wind.SetLoop(true);
        wiring.sources.push_back(&wind);
    }

    auto& animator = root.AddComponent<Animator>();
    if (AnimatorControllerPtr controller = assets.Controller(species, error)) {
        animator.SetController(std::move(controller));
    } else {
        Problem(species, "no animation controller: " + error);
    }
    // Culled completely, the animator rests while its body is out of view.
    if (!wiring.renderers.empty()) {
        // The callback outlives this function, so it holds a Ref and tests it before asking for
        // visibility. Without a body no provider is set.
        Ref<SkinnedMeshRenderer> seen(wiring.renderers.front());
        animator.SetVisibilityProvider([seen] { return seen && seen->isVisible(); });
    }
    wiring.anm = &animator;

    // The wiring must be complete by now. The component is added while the root is still inactive
    // and gets its links before it wakes.
    if (makeComponent) {
        WireCreature(makeComponent(root, species.name), wiring);
    } else {
        Problem(species, "no creature factory: the template has no Creature component");
    }
    root.SetActive(true);
    return root;
}

void RegisterCreatureTemplates(const std::vector<SpeciesData>& species,
                               const CreatureFactory& factory) {
    // Each builder keeps its own copy of the species' data: templates outlive the caller's list.
    for (const SpeciesData& s : species) {
        // Copies of the builder share this one copy of the data through the pointer.
        auto data = std::make_shared<const SpeciesData>(s);
        Prefabs::Register(s.name, [data, factory](Scene& scene) -> Node& {
            return BuildCreatureTemplate(scene, *data, factory);
        });
    }
}

bool RegisterCreatureTemplates(const CreatureFactory& factory, std::string& error) {
    std::vector<SpeciesData> species;
    // Only the species data is read here. Controllers are fetched when a prefab is built, so a bad
    // one shows up then as a logged problem and does not make this call fail.
    if (!LoadSpeciesData(DefaultSpeciesPath(), species, error)) return false;
    RegisterCreatureTemplates(species, factory);
    return true;
}

void ClearCreatureTemplateAssets() {
    TemplateAssets::Shared().Clear();
}

}  // namespace dinosim
