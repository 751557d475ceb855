/*
 * Writes the shared game state as one JSON object, one key per field. writeConfigSnapshot names
 * each key and hands the value to put, whose overload is chosen by the field's type; containers
 * call put again for each element, so nested arrays and records need no code of their own.
 * Pointers are written as a class name or null, never as an address. The state is only read, but
 * set node pointers are followed, so they must refer to live objects.
 */
#include "app/ConfigSnapshot.h"

#include <cstring>

#include "engine/Sprite.h"

namespace {

using engine::JsonWriter;

void put(JsonWriter& out, int number) {
    out.value(number);
}
void put(JsonWriter& out, float number) {
    out.value(number);
}
// Pointers convert to bool implicitly, so one that fits no better overload would land here and be
// written as true or false. Node pointers have their own overload below, and the layers go through
// putLayer for this reason.
void put(JsonWriter& out, bool flag) {
    out.value(flag);
}
void put(JsonWriter& out, const std::string& text) {
    out.value(text);
}

// Sprites and labels arrive here as base pointers. That conversion beats the one to bool only
// where the class is fully defined, which is why the Sprite header is included.
void put(JsonWriter& out, const engine::Node* node) {
    if (node) {
        // Calls into the object, so a pointer left behind after its node was destroyed must not
        // get this far.
        out.value(node->className());
    } else {
        out.null();
    }
}

void put(JsonWriter& out, const engine::Vec2& point) {
    out.beginObject();
    out.key("x").value(point.x);
    out.key("y").value(point.y);
    out.endObject();
}

// Origin and size are flattened into one object: packTouchRect starts as x 30, y 244, width 480
// and height 430.
void put(JsonWriter& out, const engine::Rect& rect) {
    out.beginObject();
    out.key("x").value(rect.origin.x);
    out.key("y").value(rect.origin.y);
    out.key("width").value(rect.size.width);
    out.key("height").value(rect.size.height);
    out.endObject();
}

// The text up to its terminator; a buffer filled to the end has none.
void put(JsonWriter& out, const std::array<char, 30>& text) {
    // strnlen stops at the array's size, so a full buffer gives 30 characters and no read past its
    // end. Being a non-template, this overload is preferred to the array template for exactly this
    // length; a char array of another length would come out as a list of numbers.
    out.value(std::string(text.data(), strnlen(text.data(), text.size())));
}

// Declared ahead of the record overloads and putArray, which call put on containers. Without this,
// nested arrays would not find the template when it is defined further down.
template <class T, size_t N>
void put(JsonWriter& out, const std::array<T, N>& items);

// Needed early for the same reason, so that putArray can also handle a vector as an element.
template <class T>
void put(JsonWriter& out, const std::vector<T>& items);

// The slots are written as stored, so an empty one shows as -1.
void put(JsonWriter& out, const Enemies& record) {
    out.beginObject();
    put(out.key("mode"), record.mode);
    put(out.key("showtime"), record.showtime);
    put(out.key("types"), record.types);
    out.endObject();
}

// The hit points are the ones addenemytype computed, with the level band or the boss's difficulty
// factor already included.
void put(JsonWriter& out, const EnemyType& kind) {
    out.beginObject();
    put(out.key("type"), kind.type);
    put(out.key("spriteName"), kind.spriteName);
    put(out.key("bulletName"), kind.bulletName);
    put(out.key("hp"), kind.hp);
    put(out.key("moveType"), kind.moveType);
    put(out.key("score"), kind.score);
    out.endObject();
}

// The gold is the base amount from the table, 30 for IG1.png at the start, and not the scaled
// amount that getItemType returns.
void put(JsonWriter& out, const ItemType& kind) {
    out.beginObject();
    put(out.key("type"), kind.type);
    put(out.key("spriteName"), kind.spriteName);
    put(out.key("hp"), kind.hp);
    put(out.key("moveType"), kind.moveType);
    put(out.key("score"), kind.score);
    put(out.key("gold"), kind.gold);
    out.endObject();
}

template <class Items>
void putArray(JsonWriter& out, const Items& items) {
    out.beginArray();
    // Each element picks its own overload, so skillPackPrice becomes a list of four pairs
    // beginning with 3000 and 7000. An empty container gives an empty list.
    for (const auto& item : items) put(out, item);
    out.endArray();
}

template <class T, size_t N>
void put(JsonWriter& out, const std::array<T, N>& items) {
    putArray(out, items);
}

template <class T>
void put(JsonWriter& out, const std::vector<T>& items) {
    putArray(out, items);
}

// The game's layers are never subclassed, so a set pointer is reported by its declared class.
void putLayer(JsonWriter& out, const void* layer, const char* className) {
    // Taking a void pointer lets this accept classes known only by a forward declaration, whose
    // pointers cannot convert to a node pointer. The object is never touched, only compared with
    // null.
    if (layer) {
        out.value(className);
    } else {
        out.null();
    }
}

// One key per member of a numbered family: prefix0, prefix1, ...
template <size_t N>
void putFamily(JsonWriter& out, const Config& c, const char* prefix,
               const std::array<bool ConfigFields::*, N>& family) {
    // The index serves as both the key's suffix and the position in the family, so the family
    // array must list its members in numeric order.
    for (size_t i = 0; i < N; ++i) {
        // Held in a named string so that the pointer from c_str() stays valid while the key is
        // written.
        const std::string key = prefix + std::to_string(i);
        put(out.key(key.c_str()), c.*family[i]);
    }
}

}  // namespace

// The keys follow the declaration order of ConfigFields. Nothing links the two lists, so a field
// added there appears in the snapshot only after a line is added here.
void writeConfigSnapshot(JsonWriter& out, const Config& c) {
    out.beginObject();
    put(out.key("levelEnemies"), c.levelEnemies);
    put(out.key("enemyTypes"), c.enemyTypes);
    put(out.key("itemTypes"), c.itemTypes);
    put(out.key("lifeCount"), c.lifeCount);
    put(out.key("boomCount"), c.boomCount);
    put(out.key("bloodCount"), c.bloodCount);
    put(out.key("hudunCount"), c.hudunCount);
    put(out.key("shipLife"), c.shipLife);
    put(out.key("scoreValue"), c.scoreValue);
    put(out.key("bonusItemCount"), c.bonusItemCount);
    put(out.key("killScore"), c.killScore);
    put(out.key("packTouchRect"), c.packTouchRect);
    // Gives ten inner lists of four numbers: score, year, month and day.
    put(out.key("scoreList"), c.scoreList);
    put(out.key("todayYear"), c.todayYear);
    put(out.key("todayMonth"), c.todayMonth);
    put(out.key("todayDay"), c.todayDay);
    putLayer(out.key("gameLayer"), c.gameLayer, "GameLayer");
    putLayer(out.key("pauseLayer"), c.pauseLayer, "PauseLayer");
    put(out.key("moveDeltaX"), c.moveDeltaX);
    put(out.key("weaponLevel"), c.weaponLevel);
    put(out.key("weaponType"), c.weaponType);
    put(out.key("bulletDamage"), c.bulletDamage);
    put(out.key("shotSign"), c.shotSign);
    put(out.key("shipPosition"), c.shipPosition);
    put(out.key("shipHp"), c.shipHp);
    put(out.key("currentLevel"), c.currentLevel);
    put(out.key("maxLevel"), c.maxLevel);
    // Keeps all six positions: an unset sprite is written as null, so the others do not shift.
    put(out.key("pageOnSprite"), c.pageOnSprite);
    put(out.key("coin"), c.coin);
    put(out.key("skillPackPrice"), c.skillPackPrice);
    put(out.key("skillPackCount"), c.skillPackCount);
    put(out.key("huhangPrice"), c.huhangPrice);
    put(out.key("pauseSkillPrice"), c.pauseSkillPrice);
    put(out.key("menuToShop"), c.menuToShop);
    put(out.key("selectToShop"), c.selectToShop);
    put(out.key("gameToShop"), c.gameToShop);
    put(out.key("goOnToShop"), c.goOnToShop);
    put(out.key("skillLeft"), c.skillLeft);
    put(out.key("skillRight"), c.skillRight);
    put(out.key("leftID"), c.leftID);
    put(out.key("rightID"), c.rightID);
    put(out.key("menuToOption"), c.menuToOption);
    put(out.key("pauseToOption"), c.pauseToOption);
    put(out.key("skillPageOn"), c.skillPageOn);
    put(out.key("planePageOn"), c.planePageOn);
    put(out.key("huhangPageOn"), c.huhangPageOn);
    put(out.key("shopGoldLabel"), c.shopGoldLabel);
    put(out.key("skillCountLabel"), c.skillCountLabel);
    put(out.key("shopTabSprite"), c.shopTabSprite);
    put(out.key("pageTitle"), c.pageTitle);
    // The outer array goes through the template and each inner buffer through the text overload,
    // which gives a list of four strings.
    put(out.key("skillCountText"), c.skillCountText);
    put(out.key("isWin"), c.isWin);
    put(out.key("dialogOpen"), c.dialogOpen);
    put(out.key("exitDialogOpen"), c.exitDialogOpen);
    put(out.key("successDialogOpen"), c.successDialogOpen);
    putLayer(out.key("packTable"), c.packTable, "TableViewTestLayer");
    put(out.key("bossShotAngle"), c.bossShotAngle);
    // The families become separate keys, hasBuyHuhang0 to hasBuyHuhang4 here, and not one list.
    // These match the names that the saved progress uses.
    putFamily(out, c, "hasBuyHuhang", kHasBuyHuhang);
    putFamily(out, c, "isSelectHuhang", kIsSelectHuhang);
    putFamily(out, c, "hasBuyPlane", kHasBuyPlane);
    putFamily(out, c, "isSelectPlane", kIsSelectPlane);
    put(out.key("planeRate"), c.planeRate);
    put(out.key("huhangRate"), c.huhangRate);
    put(out.key("buyHuhangMax"), c.buyHuhangMax);
    put(out.key("goldLabel"), c.goldLabel);
    put(out.key("maxScore"), c.maxScore);
    put(out.key("isMusic"), c.isMusic);
    put(out.key("isSound"), c.isSound);
    // Written as the mode's number, the same form in which it is saved.
    put(out.key("difficulty"), c.difficulty);
    put(out.key("resetScoreOnStart"), c.resetScoreOnStart);
    put(out.key("isFirstGame"), c.isFirstGame);
    put(out.key("introStep1"), c.introStep1);
    put(out.key("introStep2"), c.introStep2);
    put(out.key("introStep3"), c.introStep3);
    put(out.key("introStep4"), c.introStep4);
    put(out.key("tapToSecondTask"), c.tapToSecondTask);
    put(out.key("tapToThirdTask"), c.tapToThirdTask);
    put(out.key("tapToFourthTask"), c.tapToFourthTask);
    put(out.key("tapToStart"), c.tapToStart);
    put(out.key("tapToFirstTwo"), c.tapToFirstTwo);
    put(out.key("tapToFirstTask"), c.tapToFirstTask);
    put(out.key("aboutShowing"), c.aboutShowing);
    put(out.key("sceneId"), c.sceneId);
    put(out.key("hudunLock"), c.hudunLock);
    put(out.key("buyPlaneMax"), c.buyPlaneMax);
    put(out.key("packTouched"), c.packTouched);
    put(out.key("pendingOverAction"), c.pendingOverAction);
    put(out.key("warningPlaying"), c.warningPlaying);
    put(out.key("warningSoundId"), c.warningSoundId);
    out.endObject();
}
