/*
 * Builds the level select screen around the shared Config and reacts to its buttons. init works in
 * a set order: the pager with the level pages, then the screen size, then the panel and the back
 * button. The lit page dots and the page title are children of this screen's panel, but Config
 * holds plain pointers to them so that code outside this class can reach them; the destructor
 * takes those pointers back. A tap on a level stores its index in Config and may lead on to the
 * shop, while the back button leads to the start menu.
 */
#include "menus/SelectLayer.h"

#include "app/Config.h"
#include "app/Language.h"
#include "app/Screens.h"
#include "app/Widgets.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "menus/ScrollView.h"
#include "menus/TestLayer.h"

namespace {

constexpr int kSceneId = 5;
constexpr int kPages = 6;
constexpr engine::Vec2 kPagerOrigin{60, 244};
constexpr int kPagerZ = 5;
constexpr int kPanelZ = 1;
constexpr int kBackMenuZ = 2;
constexpr float kFirstDotX = 110;
constexpr float kDotGap = 40;
constexpr float kDotY = 30;
constexpr float kLabelScale = 0.9f;

engine::Vec2 dotPosition(int page) {
    // Page 0 lands at x 110 and page 5 at 110 + 40 * 5 = 310. The plain and the lit dots both take
    // their place from here, so a lit dot covers its plain one exactly.
    return {kFirstDotX + kDotGap * page, kDotY};
}

}  // namespace

SelectLayer* SelectLayer::create() {
    SelectLayer* layer = new SelectLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SelectLayer::init() {
    if (!engine::Layer::init())
        return false;
    Config::sharedConfig()->sceneId = kSceneId;
    addPager();
    // Must be set before addPanel, which centres the panel from it; the pager above has a fixed
    // origin and does not need it.
    screen = engine::Director::instance().winSize();
    setTouchEnabled(true);
    engine::Sprite* background = engine::Sprite::create("background.png");
    background->setAnchorPoint({0, 0});
    background->setPosition(0, 0);
    addChild(background, 0);
    addPanel();
    addBackButton();
    return true;
}

void SelectLayer::addPager() {
    ScrollView* pager = ScrollView::create();
    for (int page = 0; page < kPages; ++page) {
        TestLayer* levels = TestLayer::create();
        // A page that cannot be made is left out; the later pages still carry their own number as
        // tag.
        if (!levels)
            continue;
        levels->setAnchorPoint({0, 0});
        levels->setTag(page);
        levels->initSelectDate();
        pager->addPage(levels);
    }
    addChild(pager, kPagerZ);
    pager->setAnchorPoint({0, 0});
    pager->setPosition(kPagerOrigin);
}

void SelectLayer::addPanel() {
    Config* config = Config::sharedConfig();
    selectBg = engine::Sprite::create("selectBg.png");
    selectBg->setPosition(screen.width / 2 - 2, screen.height / 2 + 22);
    const engine::Size panel = selectBg->contentSize();
    config->pageTitle = engine::Sprite::create("select1.png");
    config->pageTitle->setAnchorPoint({1, 1});
    config->pageTitle->setPosition(panel.width - 22, panel.height - 37);
    selectBg->addChild(config->pageTitle);
    for (int page = 0; page < kPages; ++page) {
        engine::Sprite* dot = engine::Sprite::create("page.png");
        dot->setAnchorPoint({0, 0});
        dot->setPosition(dotPosition(page));
        selectBg->addChild(dot, 0);
    }
    // Needs selectBg, since the lit dots become its children. It leaves them all hidden, so the
    // first page's dot is switched on afterwards.
    addPageOn();
    config->pageOnSprite[0]->setVisible(true);
    addChild(selectBg, kPanelZ);
}

void SelectLayer::addPageOn() {
    Config* config = Config::sharedConfig();
    for (int page = 0; page < kPages; ++page) {
        engine::Sprite* dot = engine::Sprite::create("pageOn.png");
        dot->setAnchorPoint({0, 0});
        dot->setPosition(dotPosition(page));
        // Order 1 draws the lit dot above the plain one, which addPanel adds at order 0.
        selectBg->addChild(dot, 1);
        config->pageOnSprite[static_cast<size_t>(page)] = dot;
    }
    pageOnVisible();
}

void SelectLayer::pageOnVisible() {
    for (engine::Sprite* dot : Config::sharedConfig()->pageOnSprite) {
        // A slot can be null, because the destructor empties the slots that pointed into its
        // panel.
        if (dot)
            dot->setVisible(false);
    }
}

void SelectLayer::addBackButton() {
    engine::MenuItemSprite* back =
        engine::MenuItemSprite::create(engine::Sprite::create("button.png"), nullptr,
                                       [this](engine::Node* sender) { backCallBack(sender); });
    back->setAnchorPoint({0, 0.5f});
    back->setPosition(60, 120);
    back->setBackButton(true);
    engine::BitmapLabel* label = engine::BitmapLabel::create(Language::text("返回"), "ziti.fnt");
    label->setScale(kLabelScale);
    label->setPosition(back->contentSize().width / 2, back->contentSize().height / 2);
    back->addChild(label);
    engine::Menu* menu = engine::Menu::create({back});
    menu->setPosition(0, 0);
    addChild(menu, kBackMenuZ);
}

void SelectLayer::selectCallBack(engine::Node* sender) {
    if (!sender)
        return;
    Widgets::playButtonSound();
    engine::trace("tag==%d", sender->tag());
    Config* config = Config::sharedConfig();
    config->currentLevel = sender->tag();
    // The bound is exclusive: with maxLevel 3, tags 0 to 2 go on to the shop and tag 3 stops here.
    if (config->currentLevel >= config->maxLevel)
        return;
    Screens::openShop(Screens::From::LevelSelect);
}

void SelectLayer::backCallBack(engine::Node*) {
    Widgets::playButtonSound();
    Screens::showStartMenu(Screens::From::LevelSelect);
}

void SelectLayer::registerWithTouchDispatcher() {
    engine::TouchDispatcher::instance().addTargetedDelegate(this, 1, false);
}

bool SelectLayer::onTouchBegan(const engine::Touch&) {
    return true;
}

void SelectLayer::onTouchMoved(const engine::Touch&) {
    engine::trace("move");
}

SelectLayer::~SelectLayer() {
    // The shared state points into this screen's panel; it must not outlive it.
    Config* config = Config::sharedConfig();
    // Matching on the parent spares the dots of another SelectLayer that has already stored its
    // own in Config, as happens when a new screen is built before the old one is destroyed.
    for (engine::Sprite*& dot : config->pageOnSprite) {
        if (dot && dot->parent() == selectBg)
            dot = nullptr;
    }
    if (config->pageTitle && config->pageTitle->parent() == selectBg)
        config->pageTitle = nullptr;
}
