/*
 * Looks up parameters and states by name hash, using binary search over the controller's (hash,
 * index) tables, so those must already be sorted by hash or an existing entry can be missed.
 */
#include "platform/animation/animator_controller.h"

#include <algorithm>

namespace dinosim {

namespace {

int FindIn(const std::vector<std::pair<int, int>>& table, int hash) {
    auto it = std::lower_bound(table.begin(), table.end(), hash,
                               [](const std::pair<int, int>& e, int h) { return e.first < h; });
    // The search stops at the first hash not below the wanted one: among 3 and 9, looking for 5
    // lands on 9, hence the equality test.
    return it != table.end() && it->first == hash ? it->second : -1;
}

}  // namespace

const char* AnimatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "Float";
        case AnimatorParameterType::Int:
            return "Int";
        case AnimatorParameterType::Bool:
            return "Bool";
        case AnimatorParameterType::Trigger:
            return "Trigger";
    }
    return "?";
}

int AnimatorController::FindParameter(int hash) const {
    return FindIn(parameterIndex, hash);
}

int AnimatorController::FindState(int hash) const {
    return FindIn(stateIndex, hash);
}

}  // namespace dinosim
