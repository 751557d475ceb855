#include <algorithm>
#include <vector>

#include "engine/AudioMix.h"

namespace engine {
namespace {

constexpr SoundRule kDefault{"", 0.0f, 1, 4, true};

// The game's table, copied at start-up; a run without one mixes every sound by the default row.
std::vector<SoundRule>& rules() {
    static std::vector<SoundRule> table;
    return table;
}

}  // namespace

void setSoundRules(std::span<const SoundRule> table) {
    rules().assign(table.begin(), table.end());
}

const SoundRule& soundRuleFor(std::string_view name) {
    const std::vector<SoundRule>& table = rules();
    const auto row =
        std::find_if(table.begin(), table.end(), [&](const SoundRule& r) { return r.name == name; });
    return row == table.end() ? kDefault : *row;
}

}  // namespace engine
