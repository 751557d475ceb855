/*
 * Finds the boxes that meet a rectangle without testing every one. sort groups the live entries
 * into horizontal rows by their lower edge and notes each row's highest upper edge; meeting then
 * skips rows that cannot reach the rectangle and tests the rest with meets. The rows hold indices
 * into entries, so sort has to run again after entries change and before the next query.
 */
#include "battle/BoxRows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Row numbers are stored as uint8_t, so this cap must fit that type and stay clear of kNoRow.
constexpr int kMaxRows = 64;
constexpr size_t kEntriesPerRow = 4;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace

inline bool BoxRows::meets(const Entry& box, const Entry& entry) {
    // Touching edges count as meeting: a box ending at x 10 meets an entry starting at 10.
    // Comparisons with NaN are false, so a NaN edge never rules a meeting out.
    return entry.live && !(box.maxX < entry.minX || entry.maxX < box.minX || box.maxY < entry.minY ||
                           entry.maxY < box.minY);
}

inline int BoxRows::rowOf(float y) const {
    const float t = (y - rowsFrom) * rowScale;
    // Written as a negation so that NaN also lands in row 0. Both bounds are tested before the
    // cast, since converting an out-of-range float to int is undefined.
    if (!(t >= 1))
        return 0;
    if (t >= static_cast<float>(rowCount))
        return rowCount - 1;
    return static_cast<int>(t);
}

void BoxRows::sort(float low, float high) {
    // 3 entries give one row, 40 give 10, and 300 would give 75 but are held to 64.
    rowCount = static_cast<int>(std::clamp<size_t>(entries.size() / kEntriesPerRow, 1, kMaxRows));
    rowsFrom = low;
    rowScale = static_cast<float>(rowCount) / (high - low);
    // Equal bounds, for one, divide by zero and give an infinite scale. With scale 0, rowOf puts
    // every edge in row 0.
    if (!std::isfinite(low) || !std::isfinite(rowScale) || !(rowScale > 0))
        rowScale = 0;  // one row

    outerKnown = true;
    lowX = lowY = kInfinity;
    highX = highY = -kInfinity;
    rowStart.assign(size_t(rowCount) + 1, 0);
    rowTop.assign(size_t(rowCount), -kInfinity);
    rowOfEntry.assign(entries.size(), kNoRow);
    everywhere.clear();
    for (uint32_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (!entry.live)
            continue;
        if (std::isnan(entry.minX) || std::isnan(entry.maxX))
            outerKnown = false;
        lowX = std::min(lowX, entry.minX), highX = std::max(highX, entry.maxX);
        if (std::isnan(entry.minY) || std::isnan(entry.maxY)) {
            outerKnown = false;
            // Without a usable lower or upper edge the entry fits no row, so each query that
            // reaches the rows tests it separately.
            everywhere.push_back(i);
            continue;
        }
        lowY = std::min(lowY, entry.minY), highY = std::max(highY, entry.maxY);
        const int row = rowOf(entry.minY);
        rowOfEntry[i] = static_cast<uint8_t>(row);
        // Counted one slot ahead, so the running sum below yields each row's start: counts 2, 0, 3
        // become 0, 2, 2, 5.
        ++rowStart[size_t(row) + 1];
        rowTop[size_t(row)] = std::max(rowTop[size_t(row)], entry.maxY);
    }
    for (size_t row = 1; row < rowStart.size(); ++row) rowStart[row] += rowStart[row - 1];
    inRows.resize(rowStart.back());
    rowFill.assign(rowStart.begin(), rowStart.end() - 1);
    for (uint32_t i = 0; i < entries.size(); ++i) {
        if (rowOfEntry[i] != kNoRow)
            inRows[rowFill[rowOfEntry[i]]++] = i;
    }
}

void BoxRows::meeting(const engine::Rect& rect, std::vector<uint32_t>& found) const {
    found.clear();
    const Entry box{rect.minX(), rect.maxX(), rect.minY(), rect.maxY(), true};
    if (beyondAll(box))
        return;
    if (std::isnan(box.minY) || std::isnan(box.maxY)) {
        for (uint32_t i = 0; i < entries.size(); ++i) {
            if (meets(box, entries[i]))
                found.push_back(i);
        }
        return;
    }
    // An entry meets the box only if its lower edge is not above the box's upper one, so its row
    // is no later than the row of that edge, and only if its upper edge, and so its row's top, is
    // not below the box's lower edge.
    const int last = rowOf(box.maxY);
    for (int row = 0; row <= last; ++row) {
        if (rowTop[size_t(row)] < box.minY)
            continue;
        for (uint32_t k = rowStart[size_t(row)]; k < rowStart[size_t(row) + 1]; ++k) {
            if (meets(box, entries[inRows[k]]))
                found.push_back(inRows[k]);
        }
    }
    for (const uint32_t i : everywhere) {
        if (meets(box, entries[i]))
            found.push_back(i);
    }
    // Rows are visited by height, so indices come out mixed; sorting gives the same ascending
    // order as the full scan above.
    if (found.size() > 1)
        std::sort(found.begin(), found.end());
}
