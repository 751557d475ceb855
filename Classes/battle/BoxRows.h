#pragma once
// Fixed boxes sorted into horizontal rows, so that a box is only tested against the boxes of the
// rows it reaches.
#include <cstdint>
#include <vector>

#include "engine/Geometry.h"

// Answers which of many boxes that do not move a given box meets, exactly as
// `Rect::intersectsRect` would tell it box by box, in the order the boxes were added. Built once
// per collision pass over the player bullets when several enemies are to meet them.
class BoxRows {
  public:
    // Forget every box.
    void clear() { entries.clear(); }
    // The next entry, numbered from 0 in the order of the calls: a box, or a place that meets nothing.
    void add(const engine::Rect& box) {
        entries.push_back({box.minX(), box.maxX(), box.minY(), box.maxY(), true});
    }
    void addNothing() { entries.push_back({}); }
    // After the last entry: sort the entries into rows splitting the heights from `low` to `high`;
    // boxes beyond go to the end rows.
    void sort(float low, float high);

    // The entries whose boxes meet `box`, in increasing order, into `found`.
    void meeting(const engine::Rect& box, std::vector<uint32_t>& found) const;
    // The entry meets nothing from now on.
    void forget(uint32_t entry) { entries[entry].live = false; }

  private:
    // A box's edges, computed as Rect computes them.
    struct Entry {
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        bool live = false;
    };
    static constexpr uint8_t kNoRow = 0xff;

    // Row of a height: it never decreases as the height grows, which is all the search relies on.
    int rowOf(float y) const;
    // Rect::intersectsRect, on edges worked out before; an entry that is not live meets nothing.
    static bool meets(const Entry& box, const Entry& entry);
    // True when no entry can meet the box, from the edges of all of them (most boxes asked miss
    // them all). Each test is one of meets()'s, true for every entry at once.
    bool beyondAll(const Entry& box) const {
        return outerKnown && (box.maxX < lowX || highX < box.minX || box.maxY < lowY || highY < box.minY);
    }

    std::vector<Entry> entries;
    // The outermost edges of the live entries; unknown when an edge is not a number.
    bool outerKnown = false;
    float lowX = 0, highX = 0, lowY = 0, highY = 0;
    // Row r's entries, in increasing order, are inRows[rowStart[r]] up to inRows[rowStart[r + 1]];
    // an entry is in the row of its lower edge, and rowTop holds the highest upper edge in each row.
    std::vector<uint32_t> rowStart;
    std::vector<uint32_t> inRows;
    std::vector<float> rowTop;
    std::vector<uint8_t> rowOfEntry;
    std::vector<uint32_t> rowFill;
    // Entries with a height that is not a number meet boxes by their sides alone.
    std::vector<uint32_t> everywhere;
    int rowCount = 1;
    float rowsFrom = 0;
    float rowScale = 0;
};
