/*
 * Keeps two independent flags in the key-value store and reads them anew on each call, holding no
 * copy here.
 */
#include "app/SkillLayout.h"

#include "engine/KeyValueStore.h"

namespace {

constexpr const char* kCompactKey = "skillCompact";
constexpr const char* kOfferedKey = "skillCompactOffered";

void save(const char* key, bool value) {
    engine::KeyValueStore& store = engine::KeyValueStore::instance();
    store.setBool(key, value);
    store.flush();
}

}  // namespace

bool SkillLayout::compact() {
    return engine::KeyValueStore::instance().getBool(kCompactKey, false);
}

void SkillLayout::setCompact(bool compact) {
    save(kCompactKey, compact);
}

bool SkillLayout::stillToOffer() {
    // A missing key reads as false, so the offer stands until markOffered has run.
    return !engine::KeyValueStore::instance().getBool(kOfferedKey, false);
}

void SkillLayout::markOffered() {
    save(kOfferedKey, true);
}
