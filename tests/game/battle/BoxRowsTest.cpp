// The rows the collision pass sorts the bullets' boxes into: a box must meet exactly the boxes a
// test of each would meet, edges included, in the order they were added.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "battle/BoxRows.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Place {
    engine::Rect box;
    bool meets = true;  // false: a place that meets nothing
};

std::vector<uint32_t> meetingOneByOne(const std::vector<Place>& places, const std::vector<bool>& forgotten,
                                      const engine::Rect& box) {
    std::vector<uint32_t> met;
    for (uint32_t i = 0; i < places.size(); ++i) {
        if (places[i].meets && !forgotten[i] && box.intersectsRect(places[i].box))
            met.push_back(i);
    }
    return met;
}

// Bullets of a fight: 6 x 6 boxes over the field, in no order of height.
std::vector<Place> bulletsOverTheField(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(0, 480), y(-20, 1010);
    std::vector<Place> places;
    for (int i = 0; i < count; ++i) places.push_back({{x(random) - 3, y(random) - 3, 6, 6}});
    return places;
}

// Boxes of every kind: the boss's over the whole field, slivers, points, boxes beyond every
// bullet, turned inside out, endless or not a number.
std::vector<engine::Rect> askingBoxes(unsigned seed) {
    std::vector<engine::Rect> boxes = {
        {-100, -100, 700, 1300}, {0, 0, 480, 0},           {240, -50, 0, 1100},  {100, 500, 0, 0},
        {-500, -500, 10, 10},    {600, 2000, 50, 50},      {300, 700, -80, -90}, {-kInf, 400, kInf, 10},
        {100, -kInf, 20, kInf},  {100, 300, kInf, kInf},   {kNaN, 300, 20, 20},  {100, kNaN, 20, 20},
        {100, 300, 20, kNaN},    {kNaN, kNaN, kNaN, kNaN}, {-50, 300, kNaN, 20}, {100, -50, 20, kNaN},
        {490, 500, -30, 10},     {200, 1020, 10, -40},
    };
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-30, 510), y(-50, 1040), side(0, 160);
    for (int i = 0; i < 300; ++i) boxes.push_back({x(random), y(random), side(random), side(random)});
    return boxes;
}

void expectMeetingAsOneByOne(const std::vector<Place>& places, const std::vector<uint32_t>& forget,
                             const std::vector<engine::Rect>& asking, float low, float high,
                             const char* what) {
    BoxRows rows;
    rows.clear();
    for (const Place& place : places) {
        if (place.meets)
            rows.add(place.box);
        else
            rows.addNothing();
    }
    rows.sort(low, high);
    std::vector<bool> forgotten(places.size(), false);
    for (const uint32_t entry : forget) {
        rows.forget(entry);
        forgotten[entry] = true;
    }
    std::vector<uint32_t> found;
    for (const engine::Rect& box : asking) {
        const std::vector<uint32_t> expected = meetingOneByOne(places, forgotten, box);
        rows.meeting(box, found);
        ASSERT_EQ(found, expected) << what << ": asking " << box.origin.x << "," << box.origin.y << " "
                                   << box.size.width << "x" << box.size.height;
    }
}

TEST(BoxRows, ABoxMeetsWhatATestOfEachWouldMeetInTheOrderTheyCame) {
    std::vector<Place> odd = bulletsOverTheField(40, 3);
    odd.insert(odd.begin() + 5, {{}, false});
    odd.push_back({{kNaN, 400, 6, 6}});
    odd.push_back({{100, kNaN, 6, 6}});
    odd.push_back({{200, 300, -40, -60}});
    odd.push_back({{150, 500, 0, 0}});
    odd.push_back({{-kInf, 600, kInf, 6}});
    odd.push_back({{50, 1e30f, 6, 6}});

    std::vector<Place> level;  // one height for all: no span to split into rows
    for (int i = 0; i < 20; ++i) level.push_back({{float(i * 20), 400, 6, 0}});

    struct Case {
        const char* what;
        std::vector<Place> places;
        std::vector<uint32_t> forget;
        float low = 0;  // the heights the rows split
        float high = 1004;
    };
    const Case cases[] = {
        {"a beam's worth of bullets", bulletsOverTheField(500, 1), {}},
        {"a few bullets", bulletsOverTheField(3, 2), {}},
        {"odd boxes among bullets", odd, {0, 9}},
        {"a lone box with a side that is not a number", {{{kNaN, 400, 6, 6}}}, {}},
        {"all at one height", level, {}},
        {"bullets, some spent", bulletsOverTheField(200, 4), {0, 17, 18, 199}},
        {"rows over a part of the bullets' heights", bulletsOverTheField(300, 5), {}, 400, 600},
        {"rows over no height", bulletsOverTheField(100, 6), {}, 500, 500},
        {"rows over endless heights", bulletsOverTheField(100, 8), {}, -kInf, kInf},
        {"no boxes", {}, {}},
    };
    for (const Case& c : cases)
        expectMeetingAsOneByOne(c.places, c.forget, askingBoxes(7), c.low, c.high, c.what);
}

// Boxes stacked edge to edge from height 0 to 64, in rows of equal height over it: the rows'
// borders fall on the boxes' edges, and boxes asking there only touch them.
TEST(BoxRows, EdgesThatOnlyTouchStillMeet) {
    std::vector<Place> places;
    for (int i = 0; i < 16; ++i) places.push_back({{float(i % 4) * 10, float(i * 4), 10, 4}});
    places.push_back({{0, 0, 40, 64}});
    std::vector<engine::Rect> asking;
    for (int y = -1; y <= 65; ++y) {
        asking.push_back({15, float(y), 0, 0});      // a point at each height
        asking.push_back({15, float(y) - 8, 0, 8});  // ends at the height
        asking.push_back({40, float(y), 10, 0.5f});  // touches the right edges only
        asking.push_back({40.5f, float(y), 10, 0.5f});
        asking.push_back({-10, float(y), 10, 0.5f});  // touches the left edges only
        asking.push_back({-10.5f, float(y), 10, 0.5f});
    }
    expectMeetingAsOneByOne(places, {}, asking, 0, 64, "boxes on row borders");
}

}  // namespace
