/*
 * Supplies the shared offer page with six ship models and decides what a tap on a buy button does.
 * A tap reaches planeBuyCallBack, which turns the button's tag into a table index and, unless a
 * dialog is open, either takes the model through buyPlaneSuccess or shows the shop's dialog. The
 * tag of the last model taken is kept in the shared Config as buyPlaneMax and compared with the
 * tags of later taps.
 */
#include "menus/ShopPlanePage.h"

#include <algorithm>
#include <array>

#include "app/Widgets.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "menus/ShopFrame.h"

namespace {

constexpr int kFirstCardTag = 70;
constexpr int kFirstButtonTag = 100;
constexpr ShopPage::Tab kTab{191, "plane.png", kFirstCardTag, kFirstCardTag + 5, &ConfigFields::planePageOn};

constexpr std::array<const char*, 6> kCards{"skill1.png", "skill2.png", "skill3.png",
                                            "skill4.png", "skill5.png", "skill6.png"};

// Joined by index: entry 2 pairs skill3.png with kHasBuyPlane[2] and kIsSelectPlane[2], so the
// three arrays must keep one order.
constexpr std::array<ShopOfferPage::Offer, 6> kPlanes = [] {
    std::array<ShopOfferPage::Offer, 6> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = {kCards[i], kHasBuyPlane[i], kIsSelectPlane[i]};
    return table;
}();

constexpr ShopOfferPage::Words kWords{"选用", "已拥有", "出战中"};

}  // namespace

ShopPlanePage::ShopPlanePage(ShopFrame& shop)
    : ShopOfferPage(shop, kTab, kPlanes, kWords, kFirstButtonTag,
                    [this](engine::Node* sender) { planeBuyCallBack(sender); }) {}

void ShopPlanePage::planeBuyCallBack(engine::Node* sender) {
    Config& c = *Config::sharedConfig();
    const int tag = sender->tag();
    const int index = tag - kFirstButtonTag;
    if (index < 0 || index >= static_cast<int>(kPlanes.size())) {
        engine::log("ship model button with tag %d: there is no such model; ignored", tag);
    } else if (!shop.anyDialogOpen()) {
        Widgets::playButtonSound();
        const bool anyOwned =
            std::any_of(kPlanes.begin(), kPlanes.end(), [&c](const Offer& o) { return c.*o.owned; });
        // With nothing owned, buyPlaneMax is not consulted and any model can be taken.
        if (!anyOwned) {
            buyPlaneSuccess(tag);
        } else if (!(c.*kPlanes[index].owned)) {
            // Models are taken up the ladder only.
            if (tag < c.buyPlaneMax) {
                shop.showDialog();
            } else {
                buyPlaneSuccess(tag);
            }
        }
    }
    c.saveData();
}

void ShopPlanePage::buyPlaneSuccess(int tag) {
    Config::sharedConfig()->buyPlaneMax = tag;
    take(tag - kFirstButtonTag);
}

void ShopPlanePage::clearSelection() {
    Config::sharedConfig()->resetIsSelectPlane();
}
