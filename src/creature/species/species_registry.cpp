/*
 * Builds the species table once, on first use, and looks rows up by exact name. Each row ties a
 * name to its class's family and to a function that adds that class as a component. The same
 * family and name pair later selects the behaviour table, so a row's name also serves as a data
 * key.
 */
#include "creature/species/species_registry.h"

#include "creature/species/flyer.h"
#include "creature/species/jumper.h"
#include "creature/species/large_biped.h"
#include "creature/species/quadruped.h"
#include "creature/species/sauropod.h"
#include "creature/species/species_behaviour.h"
#include "creature/species/sprawler.h"
#include "creature/species/swimmer.h"
#include "platform/core/node.h"

namespace dinosim {

namespace {
template <class T>
SpeciesClass Entry(const char* name) {
    // The lambda captures nothing, so it converts to the plain function pointer `addTo`; each T
    // gets its own.
    return {name, T::kFamily, [](Node& root) -> Creature& { return root.AddComponent<T>(); }};
}
}  // namespace

const std::vector<SpeciesClass>& SpeciesClasses() {
    static const std::vector<SpeciesClass> classes = {
        Entry<Anky>("Anky"),     Entry<Brach>("Brach"), Entry<Comp>("Comp"),
        Entry<Dilo>("Dilo"),     Entry<Dime>("Dime"),   Entry<Ovi>("Ovi"),
        Entry<Para>("Para"),     Entry<Ptera>("Ptera"), Entry<Spino>("Spino"),
        Entry<Steg>("Steg"),     Entry<Tric>("Tric"),   Entry<Rex>("Rex"),
        Entry<Rap>("Rap"),       Entry<Arge>("Arge"),   Entry<Bary>("Bary"),
        Entry<Carn>("Carn"),     Entry<Dimo>("Dimo"),   Entry<Galli>("Galli"),
        Entry<Igua>("Igua"),     Entry<Kent>("Kent"),   Entry<Oura>("Oura"),
        Entry<Pachy>("Pachy"),   Entry<Proto>("Proto"), Entry<Quet>("Quet"),
        Entry<Styra>("Styra"),   Entry<Troo>("Troo"),   Entry<Ammo>("Ammo"),
        Entry<Anom>("Anom"),     Entry<Arche>("Arche"), Entry<Came>("Came"),
        Entry<Dunk>("Dunk"),     Entry<Heli>("Heli"),   Entry<Ichthy>("Ichthy"),
        Entry<Leed>("Leed"),     Entry<Mosa>("Mosa"),   Entry<Oncho>("Oncho"),
        Entry<Plesio>("Plesio"), Entry<Sarco>("Sarco"), Entry<Xena>("Xena"),
    };
    return classes;
}

const std::vector<std::string>& SpeciesClass::StateNames() const {
    // The result refers into the loaded behaviour, which must therefore outlive this call.
    return LoadSpeciesBehaviour(family, name).stateNames;
}

const SpeciesClass* FindSpeciesClass(std::string_view name) {
    for (const SpeciesClass& c : SpeciesClasses()) {
        // Compares text, not pointers, and case counts: "rex" does not find "Rex". The returned
        // pointer stays good because the table is static and const.
        if (name == c.name) return &c;
    }
    return nullptr;
}

}  // namespace dinosim
