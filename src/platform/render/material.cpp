/*
 * Stores a material's named settings in two flat lists, one of floats and one of colours, each
 * searched from the front by exact name. Setters overwrite a match or append a new entry; getters
 * return the caller's fallback when there is none, so the lists hold just what was set. The
 * default sky is filled through the same setters.
 */
#include "platform/render/material.h"

#include <algorithm>

namespace dinosim {

namespace {

// `List` deduces to a const list in the getters and a mutable one in the setters, so one search
// serves both.
template <class List>
auto FindProperty(List& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(),
                        [name](const auto& p) { return p.first == name; });
}

}  // namespace

std::string_view ShaderKindName(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit:
            return "lit";
        case ShaderKind::Unlit:
            return "unlit";
        case ShaderKind::Terrain:
            return "terrain";
        case ShaderKind::Water:
            return "water";
        case ShaderKind::Particle:
            return "particle";
        case ShaderKind::Sky:
            return "sky";
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new kind lacks a name.
    return "unknown";
}

Material::Material(ShaderKind kind, Color c) : shader(kind), color(c) {}

std::shared_ptr<Material> Material::Create(ShaderKind kind, Color c) {
    return std::make_shared<Material>(kind, c);
}

// Floats and colours are separate name spaces: setting a float leaves a colour of the same name
// untouched.
void Material::SetFloat(std::string_view property, float value) {
    auto it = FindProperty(floats_, property);
    if (it != floats_.end()) {
        it->second = value;
    } else {
        floats_.emplace_back(std::string(property), value);
    }
}

float Material::GetFloat(std::string_view property, float fallback) const {
    auto it = FindProperty(floats_, property);
    return it != floats_.end() ? it->second : fallback;
}

void Material::SetColor(std::string_view property, Color value) {
    auto it = FindProperty(colors_, property);
    if (it != colors_.end()) {
        it->second = value;
    } else {
        colors_.emplace_back(std::string(property), value);
    }
}

Color Material::GetColor(std::string_view property, Color fallback) const {
    auto it = FindProperty(colors_, property);
    return it != colors_.end() ? it->second : fallback;
}

// True for a name in either list, so it does not tell which getter will find it.
bool Material::HasProperty(std::string_view property) const {
    return FindProperty(floats_, property) != floats_.end() ||
           FindProperty(colors_, property) != colors_.end();
}

std::shared_ptr<Material> MakeDefaultSkyMaterial() {
    auto sky = Material::Create(ShaderKind::Sky);
    sky->name = "Default Sky";
    sky->SetColor("_TopColor", {0.25f, 0.45f, 0.85f, 1});
    sky->SetColor("_HorizonColor", {0.75f, 0.85f, 0.95f, 1});
    sky->SetColor("_GroundColor", {0.35f, 0.33f, 0.30f, 1});
    sky->SetColor("_SunColor", {1.0f, 0.95f, 0.8f, 1});
    sky->SetFloat("_SunSize", 0.04f);
    sky->SetFloat("_Exposure", 1.0f);
    return sky;
}

}  // namespace dinosim
