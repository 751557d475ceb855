/*
 * Draws the leaderboard once, while the layer is being set up, from the score table in the shared
 * Config. The table is loaded first, then the pictures, headers, rows and back button are added as
 * children. Nothing redraws the rows afterwards, so scores that change later show up when a new
 * layer is created. Leaving goes through Screens to the start menu.
 */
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
// Raising this needs as many names in kRankNames, where missing ones would be null, and as many
// entries in scoreList, which addRow indexes by row.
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

// Where a row's score and date stand, each centred under its header.
constexpr float kScoreX = 200;
constexpr float kDateX = 375;

struct Header {
    const char* text;
    float x;
};
constexpr Header kHeaders[] = {{"排 名", 60}, {"得  分", kScoreX}, {"日  期", kDateX}};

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

// Static, so the table can be loaded without a leaderboard layer. The trace logs the top score.
void Medal::readScore() {
    ScoreTable::load();
    engine::trace("...%d", Config::sharedConfig()->scoreList[0][0]);
}

bool Medal::init() {
    if (!engine::Layer::init())
        return false;
    Config::sharedConfig()->sceneId = kSceneId;
    // Must run before the rows are added, since addRow takes its numbers straight from scoreList.
    readScore();
    const engine::Size win = engine::Director::instance().winSize();
    // The title and the upper line are placed down from the window's top edge, but the headers and
    // rows stand at fixed heights, so another window height shifts one against the other.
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
        Widgets::addLabel(this, Difficulty::row(mode).name, 0.8f, {0.5f, 0.5f},
                          {win.width / 2, win.height - 171}, kTableZ);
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
            Widgets::addLabel(this, header.text, 0.9f, {0.5f, 0}, {header.x, 640}, kTableZ);
        label->setColor(kHeaderColour);
    }
}

void Medal::addRow(int row) {
    // An entry holds the score, year, month and day, in that order.
    const std::array<int, 4>& entry = Config::sharedConfig()->scoreList[row];
    // Rows run downwards from 602: row 1 stands at 552 and the last, row 9, at 152, just above the
    // lower line at 122.
    const float y = kRowTop - kRowHeight * static_cast<float>(row);
    // Adds one cell of this row, gold in rows 0 to 2, so rank, score and date share height, scale
    // and colour.
    auto add = [&](const char* shown, float x) {
        engine::BitmapLabel* label = Widgets::addLabel(this, shown, kRowScale, {0.5f, 0}, {x, y}, kTableZ);
        if (row < kPodiumRows)
            label->setColor(kPodiumColour);
    };
    add(kRankNames[row], kHeaders[0].x);
    // An empty place shows only its rank.
    if (entry[0] <= 0)
        return;
    char text[24];
    std::snprintf(text, sizeof text, "%d", entry[0]);
    add(text, kScoreX);
    // Dates as the locale writes them: 2027-01-05.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", entry[1], entry[2], entry[3]);
    add(text, kDateX);
}

void Medal::addBackButton() {
    engine::MenuItemSprite* back =
        Widgets::labelledButton("button.png", "返回", [this](engine::Node*) { goBack(); });
    // Anchored by its lower left corner, so the position is that corner's and a wider button grows
    // to the right and upwards.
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
