#pragma once
// Walks over the battle's unit lists, shared by its collision passes.
#include <cstddef>
#include <typeinfo>
#include <utility>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/RefArray.h"

namespace unit_lists {

// The object as a T, or null. The passes ask this of every unit each frame; a list holds objects
// of exactly one class (Exact), which the type record tells at once, and anything else is cast.
template <class T, class Exact = T, class From>
T* as(From* object) {
    if (&typeid(*object) == &typeid(Exact))
        return static_cast<Exact*>(object);
    return dynamic_cast<T*>(object);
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
    if (anchor.x >= 0 && anchor.x <= 1 && anchor.y >= 0 && anchor.y <= 1 &&
        field.containsPoint(node->position()))
        return false;
    return !node->boundingBox().intersectsRect(field);
}

}  // namespace unit_lists
