/*
 * Clears a page's nodes, then the pointers to them.
 */
#include "menus/ShopPage.h"

#include "menus/ShopFrame.h"

void ShopPage::tearDown() {
    for (int tag = tab_.firstTag; tag <= tab_.lastTag; ++tag) shop.removeChildByTag(tag);
    forgetNodes();
}
