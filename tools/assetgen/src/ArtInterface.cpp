/*
 * Paints the pictures of menus, HUD, dialogs and shop, and stores each one as a PNG of its own
 * instead of packing a sheet. writeInterface is the entry: it walks the text and pack tables and
 * calls one painter per widget, each returning a finished surface that is written at once.
 * Positions are plain pixel numbers tied to the size of their picture, so resizing a picture means
 * reworking the numbers inside its painter. Pictures that show two states of a widget come from
 * the same painter with the same size, which keeps them interchangeable on screen.
 */
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "Art.h"
#include "Motifs.h"

namespace assetgen {
namespace {

// --- Picture texts -----------------------------------------------------------------------------

enum class Look { Neon, Title, Label, Red };

// One picture that holds nothing but text; width and height are its pixel size and size is the
// font size passed to the style.
struct TextPicture {
    const char* file;
    const char* text;
    int width, height;
    double size;
    Look look;
    // Space the text keeps from each side; the results headlines sit on a panel with cut
    // corners and have the level number beside them.
    int margin = 6;
};

// Label has no case of its own and falls to the default, as would a Look added later without a
// case here.
TextStyle styleFor(Look look, double size) {
    switch (look) {
        case Look::Neon:
            return neonStyle(size, palette::kCyan);
        case Look::Title:
            return titleStyle(size);
        case Look::Red:
            return neonStyle(size, palette::kRed);
        default:
            return labelStyle(size);
    }
}

// Menu item labels sit centred on "menuDi1.png"; the level-select titles name the six star regions
// the story passes through, one per page of six levels.
const TextPicture kTextPictures[] = {
    {"start1.png", "开始游戏", 220, 56, 36, Look::Neon},
    {"shop1.png", "商    店", 220, 56, 36, Look::Neon},
    {"medal1.png", "排 行 榜", 220, 56, 36, Look::Neon},
    {"about1.png", "关    于", 220, 56, 36, Look::Neon},
    {"quit1.png", "退    出", 220, 56, 36, Look::Neon},
    {"pauseText.png", "暂  停", 160, 48, 36, Look::Title},
    {"setText.png", "设  置", 160, 48, 36, Look::Title},
    {"medalText.png", "排 行 榜", 300, 80, 58, Look::Title},
    {"helpText.png", "游戏帮助", 240, 48, 34, Look::Title},
    {"skill.png", "技能", 90, 36, 26, Look::Label},
    {"plane.png", "战机", 90, 36, 26, Look::Label},
    {"huhang.png", "护航", 90, 36, 26, Look::Label},
    {"select1.png", "壹 · 普罗维星域", 260, 44, 28, Look::Title},
    {"select2.png", "贰 · 索拉族星域", 260, 44, 28, Look::Title},
    {"select3.png", "叁 · 伏尔戈星云", 260, 44, 28, Look::Title},
    {"select4.png", "肆 · 德里克星域", 260, 44, 28, Look::Title},
    {"select5.png", "伍 · 精华之域", 260, 44, 28, Look::Title},
    {"select6.png", "陆 · 黒渊", 260, 44, 28, Look::Title},
    {"lose.png", "任务失败", 220, 64, 40, Look::Red, 22},
    {"win.png", "任务完成", 220, 64, 40, Look::Title, 22},
};

Surface textPicture(const TextPicture& t) {
    return paint(t.width, t.height, [&](cairo_t* cr) {
        TextStyle style = styleFor(t.look, t.size);
        // The limit keeps long texts inside the frame: "start1.png" has 220 - 2 * 6 = 208 px for
        // its text, while "win.png" with its margin of 22 has only 176.
        style.maxWidth = t.width - 2 * t.margin;
        drawTextCentered(cr, t.text, t.width / 2.0, t.height / 2.0, style);
    });
}

// --- Buttons and small widgets -------------------------------------------------------------------

Surface button(int w, int h, const ButtonLook& look, const std::string& caption = "") {
    return paint(w, h, [&](cairo_t* cr) {
        // The plate is inset by 4 px on each side, so a 120 x 50 picture carries a 112 x 42 button
        // with a clear rim around it.
        drawButton(cr, 4, 4, w - 8, h - 8, look);
        // Without a caption the plate stays blank and can carry a text written over it later.
        if (caption.empty())
            return;
        TextStyle style = labelStyle(h * 0.46);
        style.maxWidth = w - 20;
        drawTextCentered(cr, caption, w / 2.0, h / 2.0, style);
    });
}

// Frame, inset and cut are fixed and only the look varies, so "noLock.png" and "selectOn.png"
// cover exactly the same area.
Surface slotButton(const PanelLook& look) {
    return paint(100, 100, [&](cairo_t* cr) { drawPanel(cr, 4, 4, 92, 92, 16, look); });
}

Surface tab(bool selected) {
    return paint(110, 48, [&](cairo_t* cr) {
        // The three colours follow the field order of ButtonLook. The selected set is much
        // brighter, and since the shape is shared a tab does not jump when its state changes.
        const ButtonLook look =
            selected ? ButtonLook{rgb255(90, 220, 255), rgb255(20, 90, 160), rgb255(220, 250, 255)}
                     : ButtonLook{rgb255(40, 60, 100), rgb255(14, 22, 44), rgb255(90, 130, 180)};
        drawButton(cr, 3, 3, 104, 42, look);
    });
}

Surface dot(bool on) {
    return paint(24, 24, [&](cairo_t* cr) {
        // The glow has to lie under the disc, so it is drawn before the path is started.
        if (on)
            glowSpot(cr, 12, 12, 12, palette::kCyan);
        cairo_arc(cr, 12, 12, on ? 6.5 : 6, 0, 2 * M_PI);
        setColor(cr, on ? palette::kWhite : palette::kNavy.mix(palette::kWhite, 0.15));
        cairo_fill_preserve(cr);
        setColor(cr, on ? palette::kCyan : palette::kTeal.withAlpha(0.7));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
}

Surface padlock() {
    return paint(48, 56, [](cairo_t* cr) {
        // The half circle runs from (12, 22) over the top to (36, 22), and the next line extends
        // the right leg. The left leg is a separate piece, as the arc starts at its upper end.
        cairo_arc(cr, 24, 22, 12, M_PI, 2 * M_PI);
        cairo_line_to(cr, 36, 28);
        cairo_move_to(cr, 12, 28);
        cairo_line_to(cr, 12, 22);
        setColor(cr, rgb255(200, 210, 230));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        // Drawn after the shackle: the legs end at y = 28 and the body starts at 26, so it covers
        // their ends.
        roundRect(cr, 6, 26, 36, 26, 6);
        setLinear(cr, 0, 26, 0, 52, {{0, rgb255(255, 210, 90)}, {1, rgb255(170, 100, 20)}});
        cairo_fill_preserve(cr);
        setColor(cr, rgb255(90, 50, 0));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The keyhole is a circle and a slot that overlap; one fill merges them.
        cairo_arc(cr, 24, 37, 4, 0, 2 * M_PI);
        cairo_rectangle(cr, 22.5, 37, 3, 9);
        setColor(cr, rgb255(60, 30, 0));
        cairo_fill(cr);
    });
}

// Round corner buttons of the start menu; each draws its symbol over the same glass disc.
Surface cornerButton(int symbol) {
    // Symbol 0 is the gear, 1 the chevron, and any other number gives the question mark. The disc
    // fills 52 of the 64 px and leaves the rest to the glow.
    return paint(64, 64, [&](cairo_t* cr) {
        glowSpot(cr, 32, 32, 32, palette::kCyan.withAlpha(0.35));
        cairo_arc(cr, 32, 32, 26, 0, 2 * M_PI);
        setRadial(cr, 26, 24, 2, 30, {{0, rgb255(50, 110, 190)}, {1, rgb255(8, 20, 50)}});
        cairo_fill_preserve(cr);
        setColor(cr, palette::kCyan);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // These pen settings are shared by the symbols below; the round caps and joins soften the
        // ends and the tip of the chevron.
        setColor(cr, palette::kWhite);
        cairo_set_line_width(cr, 3.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        switch (symbol) {
            case 0: {  // gear: options
                std::vector<Pt> teeth;
                for (int i = 0; i < 32; ++i) {
                    // Of each four corners two lie at radius 17 and two at 12.5, so 32 corners
                    // make eight teeth with flat tops.
                    const double a = i * M_PI / 16, r = (i % 4 < 2) ? 17 : 12.5;
                    teeth.push_back({32 + r * std::cos(a + M_PI / 32), 32 + r * std::sin(a + M_PI / 32)});
                }
                polygon(cr, teeth);
                cairo_fill(cr);
                // The hub is a dark disc painted over the gear, not a hole through it.
                cairo_arc(cr, 32, 32, 5, 0, 2 * M_PI);
                setColor(cr, rgb255(20, 50, 100));
                cairo_fill(cr);
                break;
            }
            case 1:  // up chevron: more (flipped while the panel is open)
                cairo_move_to(cr, 20, 38);
                cairo_line_to(cr, 32, 25);
                cairo_line_to(cr, 44, 38);
                cairo_stroke(cr);
                break;
            default:
                drawTextCentered(cr, "?", 32, 32, labelStyle(34));
                break;
        }
    });
}

Surface pauseButton() {
    return paint(56, 56, [](cairo_t* cr) {
        glowSpot(cr, 28, 28, 28, palette::kCyan.withAlpha(0.3));
        roundRect(cr, 6, 6, 44, 44, 10);
        setLinear(cr, 0, 6, 0, 50, {{0, rgb255(50, 110, 190, 0.9)}, {1, rgb255(8, 20, 50, 0.9)}});
        cairo_fill_preserve(cr);
        setColor(cr, palette::kCyan);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // The bars cover x = 19 to 26 and 30 to 37, which is symmetric about the centre at 28.
        // Moving one means moving the other.
        roundRect(cr, 19, 17, 7, 22, 2);
        roundRect(cr, 30, 17, 7, 22, 2);
        setColor(cr, palette::kWhite);
        cairo_fill(cr);
    });
}

Surface toggle(bool on) {
    return paint(44, 28, [&](cairo_t* cr) {
        roundRect(cr, 2, 4, 40, 20, 10);
        setColor(cr, on ? rgb255(40, 190, 110) : rgb255(60, 66, 80));
        cairo_fill_preserve(cr);
        setColor(cr, on ? palette::kGreen : rgb255(140, 150, 170));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // The knob sits 9 px right or left of the track's centre at x = 22. With radius 8 it keeps
        // 3 px to the end of the track in both states.
        const double x = on ? 31 : 13;
        if (on)
            glowSpot(cr, x, 14, 14, palette::kGreen.withAlpha(0.6));
        cairo_arc(cr, x, 14, 8, 0, 2 * M_PI);
        setRadial(cr, x - 2, 11, 1, 9, {{0, palette::kWhite}, {1, rgb255(180, 190, 205)}});
        cairo_fill(cr);
    });
}

// A phone outline with the three skill buttons on its left edge; the right picture is the same,
// mirrored by the game.
Surface placementPicture(bool lit) {
    return paint(100, 110, [&](cairo_t* cr) {
        const Rgba edge = lit ? palette::kGold : rgb255(110, 130, 160);
        if (lit)
            glowSpot(cr, 50, 55, 56, palette::kGold.withAlpha(0.3));
        roundRect(cr, 22, 6, 56, 98, 9);
        setColor(cr, rgb255(10, 18, 40, 0.95));
        cairo_fill_preserve(cr);
        setColor(cr, edge);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        for (int i = 0; i < 3; ++i) {
            // The buttons start at y = 38, 56 and 74, which leaves 4 px between them; the last
            // ends at 88, well above the phone's lower edge at 104.
            roundRect(cr, 27, 38 + i * 18, 14, 14, 3);
            setColor(cr, lit ? palette::kCyan : rgb255(90, 100, 120));
            cairo_fill(cr);
        }
        polygon(cr, {{60, 80}, {66, 92}, {54, 92}});
        setColor(cr, edge.withAlpha(0.8));
        cairo_fill(cr);
    });
}

// --- HUD -------------------------------------------------------------------------------------------

Surface scorePanel() {
    return paint(250, 110, [](cairo_t* cr) {
        PanelLook look;
        look.fillTop = rgb255(14, 30, 66, 0.85);
        look.fillBottom = rgb255(6, 12, 30, 0.85);
        // Starting at -12 pushes the left and top borders out of the picture, while the right and
        // bottom ones end exactly at 250 and 110. The panel thus seems to grow out of a screen
        // corner.
        drawPanel(cr, -12, -12, 262, 122, 18, look);
        drawText(cr, "最高", 16, 32, Align::Left, neonStyle(20, palette::kGold));
        drawText(cr, "得分", 16, 64, Align::Left, neonStyle(22, palette::kCyan));
        drawCoin(cr, 48, 87, 11, 1.0);
    });
}

Surface hpFrame() {
    return paint(218, 46, [](cairo_t* cr) {
        chamferRect(cr, 3, 3, 212, 40, 10);
        setColor(cr, rgb255(6, 12, 30, 0.85));
        cairo_fill_preserve(cr);
        setColor(cr, palette::kCyan);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The dark slot measures 204 x 28, one pixel more on each side than the 202 x 26 bar from
        // hpBar. Resize the two together.
        cairo_rectangle(cr, 9, 9, 204, 28);
        setColor(cr, rgb255(30, 10, 20, 0.9));
        cairo_fill(cr);
    });
}

// Red at the left end, green at the right: the bar is cut from the left, so a weak ship shows red.
Surface hpBar() {
    return paint(202, 26, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 202, 26);
        // The gradient spans the whole picture width, so each colour belongs to a fixed place on
        // the bar and does not move when the bar is cut.
        setLinear(cr, 0, 0, 202, 0,
                  {{0, rgb255(255, 50, 60)}, {0.5, rgb255(255, 210, 60)}, {1, rgb255(80, 255, 120)}});
        cairo_fill(cr);
        // A translucent white strip over the upper 11 px gives the bar its gloss.
        cairo_rectangle(cr, 0, 0, 202, 11);
        setColor(cr, palette::kWhite.withAlpha(0.35));
        cairo_fill(cr);
        setColor(cr, rgb255(10, 10, 20, 0.8));
        // Four dividers cut the bar into five parts of 202 / 5 = 40.4 px. Each is 2 px wide and
        // starts 1 px early to sit centred on its boundary, the first at 39.4.
        for (int i = 1; i < 5; ++i) cairo_rectangle(cr, i * 40.4 - 1, 0, 2, 26);
        cairo_fill(cr);
    });
}

Surface warningSign() {
    return paint(420, 130, [](cairo_t* cr) {
        chamferRect(cr, 4, 14, 412, 102, 14);
        setColor(cr, rgb255(60, 0, 6, 0.75));
        cairo_fill(cr);
        cairo_save(cr);
        // The two hazard bands touch the sign's upper and lower edge: one covers y = 4 to 14, the
        // other 116 to 126.
        for (double y : {4.0, 116.0}) {
            cairo_rectangle(cr, 10, y, 400, 10);
            // Clips in cairo only ever shrink, so each band needs its own save and restore.
            // Without them the second band would be clipped to the first as well, and nothing of
            // it would show.
            cairo_save(cr);
            // Clipping also consumes the rectangle, so the stripes start from an empty path.
            cairo_clip(cr);
            // The stripes begin left of the band and run past its right end; the clip trims them
            // to x = 10 to 410, so both ends look cut straight.
            for (int x = -20; x < 420; x += 24) {
                polygon(cr, {{x + 0.0, y + 10}, {x + 12.0, y}, {x + 24.0, y}, {x + 12.0, y + 10}});
            }
            setColor(cr, rgb255(255, 200, 40));
            cairo_fill(cr);
            cairo_restore(cr);
        }
        cairo_restore(cr);
        drawTextCentered(cr, "警  告", 210, 56, neonStyle(58, palette::kRed));
        // Under the English headline the subtitle says what comes, not the headline again.
        const char* subtitle = englishPictures() ? "B O S S   A H E A D" : "W A R N I N G";
        drawTextCentered(cr, subtitle, 210, 98, neonStyle(18, rgb255(255, 150, 120)));
    });
}

// --- Panels ----------------------------------------------------------------------------------------

Surface panel(int w, int h, double cut, const PanelLook& look = PanelLook{}) {
    // No inset here, unlike the buttons: the panel takes up the whole picture, so w and h are also
    // its size on screen before any scaling.
    return paint(w, h, [&](cairo_t* cr) { drawPanel(cr, 0, 0, w, h, cut, look); });
}

// The continue prompt's picture covers the screen: the game places its texts in screen points.
Surface continueBackdrop(const PanelLook& look) {
    return paint(480, 854, [&look](cairo_t* cr) {
        // A translucent dark layer dims the whole screen first; the panel then covers x = 40 to
        // 440 and y = 259 to 489, a little above the middle of the 854 px height.
        setColor(cr, rgb255(0, 0, 8, 0.55));
        cairo_paint(cr);
        drawPanel(cr, 40, 259, 400, 230, 22, look);
    });
}

Surface resultsPanel(const PanelLook& look) {
    return paint(420, 380, [&look](cairo_t* cr) {
        drawPanel(cr, 0, 0, 420, 380, 26, look);
        setColor(cr, palette::kCyan.withAlpha(0.35));
        cairo_set_line_width(cr, 1.5);
        // The three rules divide the panel into four rows, the last of which carries the gold
        // strip from y = 300 to 362. All are stroked together once the loop has built the path.
        for (double y : {84.0, 212.0, 290.0}) {
            cairo_move_to(cr, 30, y);
            cairo_line_to(cr, 390, y);
        }
        cairo_stroke(cr);
        chamferRect(cr, 24, 300, 372, 62, 10);
        setColor(cr, palette::kGold.withAlpha(0.12));
        cairo_fill(cr);
    });
}

Surface shopPanel() {
    return paint(460, 600, [](cairo_t* cr) {
        // The panel starts 20 px down, so the strip above it stays transparent except where the
        // gold plate reaches into it.
        drawPanel(cr, 0, 20, 460, 580, 28, PanelLook{});
        chamferRect(cr, 16, 96, 428, 436, 12);
        setColor(cr, rgb255(2, 6, 18, 0.55));
        cairo_fill_preserve(cr);
        setColor(cr, palette::kCyan.withAlpha(0.3));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // The plate spans y = 2 to 46 and straddles the panel's top edge at 20. It has to be drawn
        // after the panel, or the border would run across it.
        chamferRect(cr, 236, 2, 208, 44, 10);
        setLinear(cr, 0, 2, 0, 46, {{0, rgb255(70, 50, 10, 0.95)}, {1, rgb255(30, 20, 4, 0.95)}});
        cairo_fill_preserve(cr);
        setColor(cr, palette::kGold);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
}

// --- Shop cards --------------------------------------------------------------------------------------

// Cards are 120 x 200; the buy button covers the bottom 40 points, so art and price stay above it.
void cardFrame(cairo_t* cr, const std::string& name, const Rgba& accent) {
    PanelLook look;
    look.border = accent;
    look.glowColor = accent.withAlpha(0.5);
    drawPanel(cr, 0, 0, 120, 200, 14, look);
    TextStyle style = neonStyle(18, accent);
    // Clear of the cut corners, so a long name ("Wingman III") does not touch the frame.
    style.maxWidth = 86;
    drawTextCentered(cr, name, 60, 24, style);
}

void priceRow(cairo_t* cr, const std::string& price, double y) {
    // Coin, gap and text are centred as one group around x = 60; the extra 24 px are the coin's
    // 18, a gap of 4 and 2 to spare. For a price 40 px wide the row takes 64 px: it starts at 28,
    // the coin is centred at 37 and the text begins at 50.
    const double w = textWidth(price, 18) + 24;
    drawCoin(cr, 60 - w / 2 + 9, y, 9, 1.0);
    drawText(cr, price, 60 - w / 2 + 22, y + 6.5, Align::Left, neonStyle(18, palette::kGold));
}

// "伤害 +20%": the words are translated on their own, the number joins them afterwards.
std::string damageText(int percent) {
    // Only the fixed words, with the plus sign, go through englishText, so a new percentage needs
    // no translation of its own.
    const std::string words = englishPictures() ? englishText("伤害 +") : "伤害 +";
    return words + std::to_string(percent) + "%";
}

struct PlaneCard {
    const char* name;
    int bonusPercent;
};
// Row i shows ship model i + 1 and is stored as "skill" plus i + 1, so model 0 has no card. A
// further row also needs a ship model and a higher loop bound in writeInterface.
const std::array<PlaneCard, 6> kPlaneCards{
    {{"猎鹰号", 20}, {"烈焰号", 30}, {"幻影号", 40}, {"雷霆号", 50}, {"极光号", 60}, {"天启号", 80}}};

Surface planeCard(int i) {
    return paint(120, 200, [&](cairo_t* cr) {
        cardFrame(cr, kPlaneCards[i].name, palette::kCyan);
        // Drawn between the frame and the ship, so the glow lightens the panel behind the hull
        // without washing it out.
        glowSpot(cr, 60, 84, 40, palette::kCyan.withAlpha(0.25));
        // Level flight, scaled to 0.72. The texts at y = 132 and 152 then fit between the ship and
        // the buy button, which starts at 160.
        drawShip(cr, i + 1, 0, 60, 84, 0.72);
        drawTextCentered(cr, damageText(kPlaneCards[i].bonusPercent), 60, 132, labelStyle(15));
        drawTextCentered(cr, "免费换装", 60, 152, neonStyle(15, palette::kGreen));
    });
}

struct EscortCard {
    const char* name;
    int bonusPercent;
    // Kept as text because the card only prints it; no sum is done with it here.
    const char* price;
};
// Row i uses the same escort index as "bd01.png" to "bd05.png", so card and battle sprite match
// only while both keep this order.
const std::array<EscortCard, 5> kEscortCards{{{"僚机 I", 0, "6000"},
                                              {"僚机 II", 20, "12000"},
                                              {"僚机 III", 30, "22000"},
                                              {"僚机 IV", 40, "30000"},
                                              {"僚机 V", 60, "50000"}}};

Surface escortCard(int i) {
    return paint(120, 200, [&](cairo_t* cr) {
        cardFrame(cr, kEscortCards[i].name, palette::kGreen);
        glowSpot(cr, 60, 82, 40, palette::kGreen.withAlpha(0.2));
        // At 0.55 the escort is about half as large as in its sprite, where the scale is 1.0.
        drawEscort(cr, i, 60, 82, 0.55);
        drawTextCentered(cr, damageText(kEscortCards[i].bonusPercent), 60, 130, labelStyle(15));
        priceRow(cr, kEscortCards[i].price, 152);
    });
}

// file is spelled out because these names follow no single running number. icon is the index for
// drawSkillIcon, the same one that numbers the "jn" pictures from 0.
struct PackCard {
    const char* file;
    const char* name;
    int icon;
    int units;
    const char* price;
};
const std::array<PackCard, 8> kPackCards{{
    {"life1.png", "生命", 0, 1, "3000"},
    {"life2.png", "生命", 0, 3, "7000"},
    {"boom1.png", "炸弹", 1, 1, "2500"},
    {"boom2.png", "炸弹", 1, 3, "3500"},
    {"blood1.png", "血包", 2, 1, "2000"},
    {"blood2.png", "血包", 2, 3, "3000"},
    {"hudun1.png", "护盾", 3, 1, "2000"},
    {"hudun2.png", "护盾", 3, 3, "3000"},
}};

Surface packCard(const PackCard& p) {
    return paint(120, 200, [&](cairo_t* cr) {
        // A pack of more than one unit is marked twice, by the gold accent and by the heap of
        // icons below.
        cardFrame(cr, p.name, p.units > 1 ? palette::kGold : palette::kCyan);
        // The heap has three icons for any count above one, so it matches the number only for
        // packs of three; the text below prints the real count.
        if (p.units > 1) {
            drawSkillIcon(cr, p.icon, 44, 90, 54);
            drawSkillIcon(cr, p.icon, 76, 90, 54);
            // The larger icon comes last and overlaps the two behind it, which gives the heap its
            // depth.
            drawSkillIcon(cr, p.icon, 60, 74, 60);
        } else {
            drawSkillIcon(cr, p.icon, 60, 82, 66);
        }
        // The shop's counters write their counts the same way.
        drawTextCentered(cr, "×" + std::to_string(p.units), 60, 130, labelStyle(20));
        priceRow(cr, p.price, 152);
    });
}

}  // namespace

void writeInterface(AssetStore& store) {
    // The surface is a temporary that lives to the end of the statement, so the pointer from get()
    // is valid only during writePng. The calls below rely on the same rule.
    for (const TextPicture& t : kTextPictures) store.writePng(t.file, textPicture(t).get());
    // The word is set from the left edge at x = 4 instead of centred, so the spare width of the
    // picture gathers on its right.
    store.writePng("task.png", paint(110, 36, [](cairo_t* cr) {
                                   drawText(cr, "关卡", 4, 26, Align::Left, neonStyle(24, palette::kGold));
                               }).get());

    store.writePng("button.png", button(120, 50, kBlueButton).get());
    store.writePng("dialogButton.png", button(100, 44, kBlueButton).get());
    // The game writes on these what the offer is to the player (buy, select, owned, in use).
    store.writePng("excBuy.png", button(100, 36, kGreenButton).get());
    // Same size as "excBuy.png", so one can replace the other on a card without moving anything.
    store.writePng("hasBuy.png", button(100, 36, kGreyButton).get());
    store.writePng("menuDi1.png", button(300, 80, kBlueButton).get());
    store.writePng("menuDi2.png", button(300, 80, kGoldButton).get());
    store.writePng("shopButton.png", tab(false).get());
    store.writePng("shopButtonSelect.png", tab(true).get());
    store.writePng("noLock.png", slotButton(PanelLook{}).get());
    // Starts from the default look and changes border, glow and the upper fill; the lower fill
    // keeps its default and the slot shades from warm to the usual glass.
    PanelLook pressed;
    pressed.border = palette::kGold;
    pressed.glowColor = palette::kOrange.withAlpha(0.7);
    pressed.fillTop = rgb255(90, 60, 20, 0.95);
    store.writePng("selectOn.png", slotButton(pressed).get());
    store.writePng("lock.png", padlock().get());
    store.writePng("page.png", dot(false).get());
    store.writePng("pageOn.png", dot(true).get());
    store.writePng("option1.png", cornerButton(0).get());
    store.writePng("more.png", cornerButton(1).get());
    store.writePng("help.png", cornerButton(2).get());
    store.writePng("pause.png", pauseButton().get());
    // The names mislead a little: "optionOn.png" is the switch turned on and "optionOnBg.png" the
    // same switch turned off.
    store.writePng("optionOn.png", toggle(true).get());
    store.writePng("optionOnBg.png", toggle(false).get());
    store.writePng("set_position.png", placementPicture(false).get());
    store.writePng("set_postionLight.png", placementPicture(true).get());
    store.writePng("line.png", paint(440, 8, [](cairo_t* cr) {
                                   cairo_rectangle(cr, 0, 2, 440, 4);
                                   // The line fades to nothing at both ends and is strongest in
                                   // the middle. It is 4 px thick with 2 px of clear space above
                                   // and below.
                                   setLinear(cr, 0, 0, 440, 0,
                                             {{0, palette::kCyan.withAlpha(0)},
                                              {0.5, palette::kCyan},
                                              {1, palette::kCyan.withAlpha(0)}});
                                   cairo_fill(cr);
                               }).get());

    store.writePng("scorebackground.png", scorePanel().get());
    store.writePng("hpbackground.png", hpFrame().get());
    store.writePng("hp.png", hpBar().get());
    store.writePng("warning.png", warningSign().get());

    // Dialogs and the panels over the battle stand over cards, buttons and units: their glass is
    // opaque so nothing behind shows through their text.
    PanelLook solid;
    // Only the alpha of the two default fills changes, so these panels keep the colours and border
    // of the others.
    solid.fillTop = solid.fillTop.withAlpha(1);
    solid.fillBottom = solid.fillBottom.withAlpha(1);
    store.writePng("pauseBg.png", panel(460, 280, 24, solid).get());
    store.writePng("dialogBg.png", panel(340, 220, 20, solid).get());
    store.writePng("back.png", continueBackdrop(solid).get());
    store.writePng("gameOverBg.png", resultsPanel(solid).get());
    // This one and the shop panel keep the default look, so they do not take part in the opaque
    // setting above.
    store.writePng("selectBg.png", panel(440, 420, 26).get());
    store.writePng("shopBg.png", shopPanel().get());

    // The bounds 6 and 5 repeat the lengths of kPlaneCards and kEscortCards. A larger bound would
    // read past the array, and a smaller one would leave cards unwritten.
    for (int i = 0; i < 6; ++i) store.writePng("skill" + std::to_string(i + 1) + ".png", planeCard(i).get());
    for (int i = 0; i < 5; ++i)
        store.writePng("huhang" + std::to_string(i + 1) + ".png", escortCard(i).get());
    // Packs need no bound or built name, since each row brings its own file.
    for (const PackCard& p : kPackCards) store.writePng(p.file, packCard(p).get());
}

}  // namespace assetgen
