// The English text of every Chinese picture text.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "Canvas.h"

namespace assetgen {
namespace {

// The rows are built on the first call and shared afterwards. Keys must equal the drawn text byte
// for byte, spaces included: "暂  停" and "暂停" are separate rows with different English texts. If a
// key is entered twice, the map keeps the first row and drops the other silently.
const std::map<std::string, std::string>& table() {
    static const std::map<std::string, std::string> rows{
        // Start menu, overlays and screen titles.
        {"开始游戏", "Start"},
        {"商    店", "Shop"},
        {"排 行 榜", "Rankings"},
        {"关    于", "About"},
        {"退    出", "Quit"},
        {"暂  停", "Paused"},
        {"设  置", "Options"},
        {"游戏帮助", "How to Play"},
        {"技能", "Skills"},
        {"战机", "Fighters"},
        {"护航", "Escorts"},
        {"壹 · 普罗维星域", "I · Provi Sector"},
        {"贰 · 索拉族星域", "II · Sola Sector"},
        {"叁 · 伏尔戈星云", "III · Volgo Nebula"},
        {"肆 · 德里克星域", "IV · Derrick Sector"},
        {"伍 · 精华之域", "V · Essence Realm"},
        {"陆 · 黒渊", "VI · Black Abyss"},
        {"任务失败", "Mission Failed"},
        {"任务完成", "Mission Complete"},
        {"关卡", "Level"},
        // HUD and warning.
        {"最高", "Best"},
        {"得分", "Score"},
        {"警  告", "WARNING"},
        // Shop cards.
        {"猎鹰号", "Falcon"},
        {"烈焰号", "Blaze"},
        {"幻影号", "Phantom"},
        {"雷霆号", "Thunder"},
        {"极光号", "Aurora"},
        {"天启号", "Apocalypse"},
        {"伤害 +", "Damage +"},
        {"免费换装", "Free refit"},
        {"僚机 I", "Wingman I"},
        {"僚机 II", "Wingman II"},
        {"僚机 III", "Wingman III"},
        {"僚机 IV", "Wingman IV"},
        {"僚机 V", "Wingman V"},
        {"生命", "Life"},
        {"炸弹", "Bomb"},
        {"血包", "Medkit"},
        {"护盾", "Shield"},
        {"×1", "×1"},
        {"×3", "×3"},
        // Title, launch picture and help.
        {"星海远征", "Star Voyage"},
        {"希望号  出发！", "Hope, launch!"},
        {"操作", "Controls"},
        {"触屏：按住屏幕拖动战机", "Touch: drag anywhere to fly"},
        {"战机会自动开火", "Your fighter fires by itself"},
        {"键盘：方向键或 WASD 飞行", "Keys: arrows or WASD fly"},
        {"1 2 3 技能，P 暂停，Esc 返回", "1 2 3: skills, P: pause, Esc: back"},
        {"手柄：摇杆或十字键飞行", "Pad: stick or d-pad flies"},
        {"A X Y 技能，Start 暂停，B 返回", "A X Y: skills, Start: pause, B: back"},
        {"炸弹：清除敌机和子弹", "Bomb: clears foes and shots"},
        {"血包：生命恢复满格", "Medkit: full health again"},
        {"护盾：5.5秒内无敌", "Shield: 5.5 s untouchable"},
        {"道具", "Pickups"},
        {"武器：同类升级，异类换装", "Weapon: same kind levels up"},
        {"金币：在商店购买装备", "Gold: spend it in the shop"},
        {"暂停", "Pause"},
        {"右上角暂停，可购买技能", "Pause (top right) sells skills"},
    };
    return rows;
}

bool isAscii(const std::string& text) {
    // The bytes are read as unsigned char because a signed char would make UTF-8 bytes negative,
    // and the test against 0x80 would never hold. An empty text counts as ASCII.
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

}  // namespace

std::string englishText(const std::string& utf8) {
    // Plain ASCII passes through without a lookup, so digits and Latin labels need no row. "×1"
    // does need one, although its English text is the same, because the multiplication sign lies
    // outside ASCII.
    if (isAscii(utf8))
        return utf8;
    const auto found = table().find(utf8);
    // The message quotes the text exactly as it was looked up, so it can be copied into the table
    // as the new key. The exit status of 1 lets a calling build step notice the failure.
    if (found == table().end()) {
        std::fprintf(stderr, "assetgen: no English text for the picture text \"%s\"\n", utf8.c_str());
        std::exit(1);
    }
    return found->second;
}

}  // namespace assetgen
