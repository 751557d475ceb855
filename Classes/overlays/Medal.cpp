#include "overlays/Medal.h"

#include <array>
#include <cstdio>
#include <iterator>

#include "app/Config.h"
#include "app/Difficulty.h"
#include "app/ScoreTable.h"
#include "app/Screens.h"
#include "app/Widgets.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace {

constexpr int kSceneId = 6;
constexpr int kTableZ = 3;
constexpr int kRows = 10;
constexpr float kRowTop = 602;
constexpr float kRowHeight = 50;
constexpr float kRowScale = 0.8f;
// The podium rows stand out in gold.
constexpr int kPodiumRows = 3;
constexpr engine::Color3B kPodiumColour{248, 181, 21};
constexpr engine::Color3B kHeaderColour{21, 237, 248};

constexpr const char* kRankNames[kRows] = {"第一名", "第二名", "第三名", "第四名", "第五名",
                                           "第六名", "第七名", "第八名", "第九名", "第十名"};

struct Header {
    const char* text;
    float x;
};
constexpr Header kHeaders[] = {{"排 名", 30}, {"得  分", 170}, {"日  期", 330}};

// Where a row's numbers stand: score, then year, month and day; the date separators between.
constexpr float kScoreX = 200;
constexpr float kDateX[] = {310, 380, 440};
constexpr float kSeparatorX[] = {340, 400};

constexpr const char* kNoScore = "-------";
constexpr const char* kNoDate = "----";

}  // namespace

Medal* Medal::create() {
    Medal* layer = new Medal();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Scene* Medal::scene() {
    return Widgets::sceneHolding(create());
}

void Medal::readScore() {
    ScoreTable::load();
    engine::trace("...%d", Config::sharedConfig()->scoreList[0][0]);
}

bool Medal::init() {
    if (!engine::Layer::init())
        return false;
    Config::sharedConfig()->sceneId = kSceneId;
    readScore();
    const engine::Size win = engine::Director::instance().winSize();
    const struct {
        const char* picture;
        float y;
        int zOrder;
    } kPictures[] = {{"background.png", win.height / 2, 0},
                     {"medalText.png", win.height - 92, 1},
                     {"line.png", win.height - 153, 1}};
    for (const auto& picture : kPictures) {
        engine::Sprite* sprite = engine::Sprite::create(picture.picture);
        sprite->setPosition(win.width / 2, picture.y);
        addChild(sprite, picture.zOrder);
    }
    addHeaders();
    // Normal's table is the one older versions kept; another mode's is named under the title.
    const Difficulty::Mode mode = Difficulty::current();
    if (mode != Difficulty::Mode::Normal)
        Widgets::addLabel(this, Difficulty::row(mode).name, 0.8f, {0.5f, 0.5f}, {win.width / 2, win.height - 171},
                          kTableZ);
    for (int row = 0; row < kRows; ++row) addRow(row);
    engine::Sprite* lowerRule = engine::Sprite::create("line.png");
    lowerRule->setAnchorPoint({0.5f, 0});
    lowerRule->setPosition(win.width / 2, 122);
    addChild(lowerRule, kTableZ);
    addBackButton();
    return true;
}

void Medal::addHeaders() {
    for (const Header& header : kHeaders) {
        engine::BitmapLabel* label =
            Widgets::addLabel(this, header.text, 0.9f, {0, 0}, {header.x, 640}, kTableZ);
        label->setColor(kHeaderColour);
    }
}

void Medal::addRow(int row) {
    const std::array<int, 4>& entry = Config::sharedConfig()->scoreList[row];
    const bool empty = entry[0] <= 0;
    const float y = kRowTop - kRowHeight * static_cast<float>(row);
    char text[16];
    auto add = [&](const char* shown, engine::Vec2 anchor, float x) {
        engine::BitmapLabel* label = Widgets::addLabel(this, shown, kRowScale, anchor, {x, y}, kTableZ);
        if (row < kPodiumRows)
            label->setColor(kPodiumColour);
    };
    auto number = [&](int value) {
        std::snprintf(text, sizeof text, "%d", value);
        return text;
    };
    add(kRankNames[row], {0, 0}, 20);
    add(empty ? kNoScore : number(entry[0]), {0.5f, 0}, kScoreX);
    for (size_t field = 0; field < std::size(kDateX); ++field) {
        add(empty ? kNoDate : number(entry[field + 1]), {0.5f, 0}, kDateX[field]);
    }
    for (float x : kSeparatorX) add("--", {0, 0}, x);
}

void Medal::addBackButton() {
    engine::MenuItemSprite* back =
        Widgets::labelledButton("button.png", "返回", [this](engine::Node*) { goBack(); });
    back->setAnchorPoint({0, 0});
    back->setPosition(60, 30);
    engine::Menu* menu = engine::Menu::create({back});
    menu->setPosition(0, 0);
    addChild(menu, kTableZ);
}

void Medal::goBack() {
    Widgets::playButtonSound();
    Screens::showStartMenu(Screens::From::Leaderboard);
}
