/*
 * Holds the opening story as constant tables and answers lookups on them; nothing here changes at
 * run time. A StoryPanel value picks a PanelInfo row through info(), and that row gives the tag,
 * the portrait's side and the run of messages. message() turns the level into a position in that
 * run, and font() chooses by panel and level. The message pointers lead into the static tables, so
 * they stay valid and are not the caller's to free.
 */
#include "battle/BattleStory.h"

#include <array>
#include <span>

namespace {

// addFirstOne and addFirstTwo show one message whatever the level.
// clang-format off
constexpr StoryMessage kFirstOne[] = {
    {"     启动希望号主控制智能--凯特 ,\r\n\n  检查飞船状态!", 320, "john.png"},
};
// The fourth value moves this text to x 150; messages without one take StoryMessage's default of
// 50.
constexpr StoryMessage kFirstTwo[] = {
    {"-主引擎:           启动\r\n-武器系统:       启动\r\n-雷达:              启动\r\n-生命维持:       启动", 300, "kite.png", 150},
};
// clang-format on

// Texts by level, shown exactly as written.
// clang-format off
// addFirstTask: levels 0 to 7.
constexpr StoryMessage kFirstTask[] = {
    {"     谢谢 , 凯特! \r\n\n  开启时空跳跃 , 准备进入普罗\r\n\n  维星域!", 300, "general.png"},
    {"太空盗首领 :\r\n\n      该死 ！该死 ！\r\n\n   一群废物 ，叫米歇尔带领他的\r\n\n   手下去收拾掉那艘飞船 .", 320, nullptr},
    {"      哈哈，轻而易举 ！", 330, "john.png"},
    {"     长官，附近敌人越来越多了！", 340, "kite.png"},
    {" 太空盗首领 : 兄弟们 , 一起上 !干\r\n\n  掉他们 ! ", 360, nullptr},
    {" 太空盗首领 : 完了 ! 都他妈完了! \r\n\n 给我冲 , 与他们同归于尽 ! ", 350, nullptr},
    {"    终于干掉了这帮臭蛆 , 令人恶心\r\n\n  的种族 ! ", 330, "john.png"},
    {"     长官 , 进入索拉族星域了 . ", 340, "john.png"},
};

// addSecondTask: levels 0 to 7.
constexpr StoryMessage kSecondTask[] = {
    {"     长官 ,\r\n\n  开启时空跳跃 , 请抓紧 !", 330, "kite.png"},
    {"      长官 ，警报 !", 330, "kite.png"},
    {"     一群乌合之众 , 竟然想打劫\r\n\n   我们 ！", 315, "kite.png"},
    {"     长官，我们需要补给！", 340, "john.png"},
    {"     坚持住 ! ", 340, "john.png"},
    {"     完了 , 他们全速前进了 ! ", 340, "kite.png"},
    {"    凯特 , 全速前进 , 进入域外走廊.", 340, "general.png"},
    {"     前方发现他们的侦察兵 ,是否\r\n\n   需要绕开该星域 ?", 330, "kite.png"},
};

// addThirdTask: levels 0 to 7.
constexpr StoryMessage kThirdTask[] = {
    {"     长官 ,\r\n\n  已成功进入普罗维星域 . \r\n\n  嘟 ! 嘟 ! 嘟 !\r\n\n  雷达显示前方发现太空盗飞船!", 305, "john.png"},
    {"     长官，前方发现大量太空盗信\r\n\n  号 ，是否避让?", 320, "john.png"},
    {"     他们真是太不自量力了 ，哈哈 !", 330, "john.png"},
    {"     长官，我们需要支援 ！", 340, "kite.png"},
    {"     长官 , 我们要坚持不住了 ! ", 340, "kite.png"},
    {"     长官 , 他们想要与我们同归于尽\r\n\n  了 ! ", 330, "john.png"},
    {"     是 , 长官 ! 我们要干掉他们 ! ", 340, "john.png"},
    {"     来不及了 , 时间紧迫 ! ", 340, "john.png"},
};

// addFourthTask: levels 0 to 7.
constexpr StoryMessage kFourthTask[] = {
    {"     该死的太空盗,活腻了吗?\r\n\n  立即对主武器进行充能,\r\n\n  全员准备应战!", 290, "general.png"},
    {"      冲上去 ! 干掉他们 !", 330, "general.png"},
    {"太空盗首领 :\r\n\n   气死我啦 ！气死我啦！\r\n\n   叫所有弟兄上去包围他们 !", 340, nullptr},
    {"     不要害怕！凯特，\r\n\n  降低生命系统等级,将能量注入\r\n\n  主武器中", 280, "general.png"},
    {"     熄灭主引擎 , 提高主武器等级 ! ", 330, "general.png"},
    {"     不要害怕 , 坚持住 ! 坚持住 ! ", 340, "general.png"},
    {"    不知道又有什么恶战等着我们 !", 340, "kite.png"},
    {"     凯特 , 强行冲过他们的地盘 !", 340, "general.png"},
};

// addOneWordTask: levels 8 to 35.
constexpr StoryMessage kOneWordTask[] = {
    {"     激战中，双方伤亡惨重……", 380, nullptr},
    {"      全速前进！冲过去……", 360, "john.png"},
    {"     凯特，先冲过去，启动备用\r\n\n  能源!", 330, "general.png"},
    {" 索拉族 : 该死的人类，不死不休！", 380, nullptr},
    {"     凯特，前往最近的伏尔戈星云\r\n\n  补给站进行补给！", 330, "general.png"},
    {"     立即补给！然后再去对付掉那\r\n\n  群尾巴！", 330, "general.png"},
    {"    该死 ! 怎么有这么多 ！进入最\r\n\n  高戒备 ！", 330, "john.png"},
    {"     战斗激烈中……", 380, nullptr},
    {"     坚持住 ，他们快死光了 ！", 380, "general.png"},
    {"     哈哈，终于快结束了……", 380, "john.png"},
    {"   长官 , 主武器受损严重 , 右引擎\r\n\n  被击毁 , 已经排除机械机器人进\r\n\n  行维修！", 290, "john.png"},
    {"    这一路看来不会平静了啊 ! 虫\r\n\n 族情况如何 ? 是否派兵阻击我们?", 310, "john.png"},
    {"    凯特 , 速度穿过德里克星域 , 虫\r\n\n  族越来越多了！", 310, "general.png"},
    {"     双方激战中……", 380, nullptr},
    {"     给我上，干掉他们……", 380, nullptr},
    {"     坚持住 ! 胜利是我们的 ! ", 380, "general.png"},
    {"     凯特 , 赶快进入精华之域补给 ,\r\n\n  想办法甩掉他们 !", 310, "general.png"},
    {"     长官 , 补给完成 . 附近的虫族\r\n\n  越来越多了 !", 310, "kite.png"},
    {"     双方激战中……", 380, nullptr},
    {"      主舰突围中……", 380, nullptr},
    {"     孩子们 , 冲啊 ! 干掉他们 !", 360, "general.png"},
    {"     快到了 , 终于快到了 , 黒渊 !", 360, "kite.png"},
    {"     到达黒渊……", 380, nullptr},
    {" 虫族 : 呼叫虫族母舰 , 请求支援 !", 380, nullptr},
    {"   好神秘的一块星域 ! 要赶紧甩掉\r\n\n  他们 .", 320, "john.png"},
    {"    长官 , 发现虫族母舰 , 正在快速\r\n\n  接近中...", 320, "kite.png"},
    {"     来决一死战吧……", 360, "general.png"},
    {"    双方激战中 , 人类的命运尚不\r\n\n  可知 !", 380, nullptr},
};
// clang-format on

// A panel's tag, side and messages; messages[i] belongs to level firstLevel + i, and a panel
// with levelIndexed false shows its one message at any level.
struct PanelInfo {
    // Has to differ from panel to panel: BattleMessages removes a panel by this tag alone.
    int tag;
    bool portraitOnRight;
    // A view of one of the tables above, not a copy. A message added at the end of a level table
    // extends the levels its panel covers without a change here.
    std::span<const StoryMessage> messages;
    int firstLevel;
    bool levelIndexed;
};

// The rows must stand in the order of StoryPanel, because info() uses the enumerator's value as
// the index. The tags do not follow that order: FirstOne is row 0 with tag 110, OneWordTask is row
// 6 with tag 109.
constexpr std::array<PanelInfo, 7> kPanels{{
    {110, true, kFirstOne, 0, false},
    {111, false, kFirstTwo, 0, false},
    {105, true, kFirstTask, 0, true},
    {106, false, kSecondTask, 0, true},
    {107, true, kThirdTask, 0, true},
    {108, false, kFourthTask, 0, true},
    {109, true, kOneWordTask, 8, true},
}};

// The introduction panels always use the first font; the others change font with the chapter.
constexpr int kLastFirstFontLevel = 2;
// On the level panels, levels up to 2 use juqing1, 3 to 17 use juqing2 and 18 onwards use juqing3.
constexpr int kLastSecondFontLevel = 17;

// The index is not range-checked, so a new enumerator needs its row in kPanels.
const PanelInfo& info(StoryPanel panel) {
    return kPanels[static_cast<size_t>(panel)];
}

}  // namespace

int BattleStory::tag(StoryPanel panel) {
    return info(panel).tag;
}

bool BattleStory::portraitOnRight(StoryPanel panel) {
    return info(panel).portraitOnRight;
}

const StoryMessage* BattleStory::message(StoryPanel panel, int level) {
    const PanelInfo& p = info(panel);
    // The two introduction panels ignore the level and so never give null.
    if (!p.levelIndexed)
        return &p.messages.front();
    // OneWordTask starts at level 8 and has 28 messages: level 8 gives index 0, level 35 gives 27,
    // level 36 gives 28 and so null, and level 5 gives -3, also null. The index stays signed so
    // that a negative value is caught before the cast to size_t.
    const int index = level - p.firstLevel;
    if (index < 0 || index >= static_cast<int>(p.messages.size()))
        return nullptr;
    return &p.messages[static_cast<size_t>(index)];
}

const char* BattleStory::font(StoryPanel panel, int level) {
    if (!info(panel).levelIndexed || level <= kLastFirstFontLevel)
        return "juqing1.fnt";
    return level <= kLastSecondFontLevel ? "juqing2.fnt" : "juqing3.fnt";
}
