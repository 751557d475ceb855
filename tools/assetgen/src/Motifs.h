#pragma once

#include <cairo.h>

#include "Canvas.h"

namespace assetgen {

// The palette every picture draws from, so screens and craft look like one game.
namespace palette {
inline const Rgba kSpace = rgb255(6, 9, 26);
inline const Rgba kNavy = rgb255(14, 26, 58);
inline const Rgba kCyan = rgb255(64, 224, 255);
inline const Rgba kTeal = rgb255(40, 170, 200);
inline const Rgba kGold = rgb255(255, 206, 84);
inline const Rgba kOrange = rgb255(255, 140, 40);
inline const Rgba kRed = rgb255(255, 64, 70);
inline const Rgba kGreen = rgb255(90, 255, 140);
inline const Rgba kViolet = rgb255(170, 110, 255);
inline const Rgba kWhite = rgb255(255, 255, 255);
}  // namespace palette

// Number of player ship models (fj01 ... fj07).
constexpr int kShipModels = 7;
// Player ship frame size: hit box w/3 x h/4, drag limits one width from the sides.
constexpr int kShipWidth = 80;
constexpr int kShipHeight = 100;

// Draws ship model m (0 = fj01) centred on (cx, cy), nose up, banked right by bank in [0, 1].
void drawShip(cairo_t* cr, int model, double bank, double cx, double cy, double scale);
// x offsets of the model's engine nozzles from the ship's centre, in frame pixels.
std::vector<double> engineOffsets(int model);
// y of the nozzles below the ship's centre, in frame pixels.
double nozzleDepth();
// The model's exhaust colour.
Rgba flameColor(int model);

// Draws escort craft i (0 = bd01) centred on (cx, cy); its natural size is 120 x 120.
void drawEscort(cairo_t* cr, int index, double cx, double cy, double scale);

// Skill icons: 0 life, 1 bomb, 2 health pack, 3 shield, fitting a square of the given size.
void drawSkillIcon(cairo_t* cr, int index, double cx, double cy, double size);

// A gold coin of the given radius; turn in [0, 1] narrows it as it spins (1 = face on).
void drawCoin(cairo_t* cr, double cx, double cy, double radius, double turn, bool mirrored = false);

// Colours of a framed panel.
struct PanelLook {
    Rgba fillTop = rgb255(22, 40, 84, 0.93);
    Rgba fillBottom = rgb255(8, 14, 36, 0.95);
    Rgba border = palette::kCyan;
    Rgba glowColor = palette::kCyan.withAlpha(0.6);
};
// A chamfered glass panel with a glowing double border, filling (x, y, w, h).
void drawPanel(cairo_t* cr, double x, double y, double w, double h, double cut, const PanelLook& look);

// Colours of a button body.
struct ButtonLook {
    Rgba top = rgb255(40, 130, 210);
    Rgba bottom = rgb255(10, 40, 100);
    Rgba border = rgb255(140, 235, 255);
};
inline const ButtonLook kBlueButton{};
inline const ButtonLook kGoldButton{rgb255(255, 190, 70), rgb255(170, 80, 10), rgb255(255, 240, 170)};
inline const ButtonLook kGreenButton{rgb255(60, 200, 120), rgb255(10, 80, 50), rgb255(170, 255, 200)};
inline const ButtonLook kGreyButton{rgb255(110, 120, 140), rgb255(40, 46, 60), rgb255(190, 200, 215)};
// A glossy button body filling (x, y, w, h), leaving a margin for its glow.
void drawButton(cairo_t* cr, double x, double y, double w, double h, const ButtonLook& look);

// Standard text styles.
TextStyle labelStyle(double size);                // white with a dark rim
TextStyle titleStyle(double size);                // gold with a warm glow
TextStyle neonStyle(double size, const Rgba& c);  // tinted with a glow of its colour

}  // namespace assetgen
