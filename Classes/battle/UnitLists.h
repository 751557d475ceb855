#pragma once
// Walks over the battle's global unit lists, shared by its collision passes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/RefArray.h"

namespace unit_lists {

// The object as a T, or null: a dynamic cast, asked once per concrete class. The passes ask this
// for every unit and every pair of bullet and enemy each frame, and the answer depends on the
// object's class alone. Classes are told apart by their type records' addresses: comparing
// records by name costs a string compare on every mismatch, and a class with two records only
// takes two places in the table. Each record has one place, picked from its address bits below a
// page (the same in every run): the battle layer's children mix several classes in turn, and a
// class sharing its place with another is only cast again.
template <class T, class From>
T* castOrNull(From* object) {
    const std::type_info* type = &typeid(*object);
    if constexpr (std::is_final_v<T>) {
        if (type == &typeid(T))
            return static_cast<T*>(object);
    }
    struct Answer {
        const std::type_info* type;
        bool isT;
    };
    static std::array<Answer, 64> answers{};
    Answer& answer = answers[(reinterpret_cast<std::uintptr_t>(type) >> 4) % answers.size()];
    if (answer.type != type)
        answer = {type, dynamic_cast<T*>(object) != nullptr};
    return answer.isT ? static_cast<T*>(object) : nullptr;
}

// Visit the members of a list in order from the index on, stopping at a null entry. A member the
// visit takes out of the list leaves its place to the next one, which is visited in its turn;
// `removed` hears the place it left.
template <class Visit, class Removed>
void walkMembersFrom(engine::RefArray* list, size_t from, Visit&& visit, Removed&& removed) {
    if (!list)
        return;
    for (size_t i = from; i < list->count();) {
        engine::Ref* member = list->objectAtIndex(i);
        if (!member)
            return;
        const size_t before = list->count();
        visit(member, i);
        if (list->count() >= before)
            ++i;
        else
            removed(i);
    }
}

template <class Visit>
void walkMembersFrom(engine::RefArray* list, size_t from, Visit&& visit) {
    walkMembersFrom(list, from, std::forward<Visit>(visit), [](size_t) {});
}

// The same from the first member.
template <class Visit, class Removed>
void walkMembers(engine::RefArray* list, Visit&& visit, Removed&& removed) {
    walkMembersFrom(list, 0, std::forward<Visit>(visit), std::forward<Removed>(removed));
}

template <class Visit>
void walkMembers(engine::RefArray* list, Visit&& visit) {
    walkMembers(list, std::forward<Visit>(visit), [](size_t) {});
}

// True when the node's box lies wholly outside the field.
inline bool outsideField(const engine::Node* node, const engine::Rect& field) {
    // A box holds its anchor point; an anchor within the field means an overlap, box unneeded.
    const engine::Vec2 anchor = node->anchorPoint();
    if (anchor.x >= 0 && anchor.x <= 1 && anchor.y >= 0 && anchor.y <= 1 && field.containsPoint(node->position()))
        return false;
    return !node->boundingBox().intersectsRect(field);
}

}  // namespace unit_lists
