#include "WordMapLayout.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <queue>
#include <utility>

WordMapLayout layOutWordMap(std::span<const PiecePlace> pieces, qsizetype wordLength) {
    WordMapLayout layout;
    layout.rows.assign(pieces.size(), 0);
    layout.covered.assign(static_cast<std::size_t>(std::max<qsizetype>(wordLength, 0)), false);

    std::vector<std::size_t> byStart(pieces.size());
    std::iota(byStart.begin(), byStart.end(), std::size_t{0});
    std::stable_sort(byStart.begin(), byStart.end(),
                     [&](std::size_t a, std::size_t b) { return pieces[a].start < pieces[b].start; });

    // Rows whose last bar ends at or before the current start are free; of those the lowest is
    // taken. Busy rows wait in order of their ends, so each piece costs a logarithm, not a scan.
    using Busy = std::pair<qsizetype, int>; // end, row
    std::priority_queue<Busy, std::vector<Busy>, std::greater<>> busy;
    std::priority_queue<int, std::vector<int>, std::greater<>> freeRows;
    // Letters covered: +1 where a piece starts, -1 past its end.
    std::vector<int> coverDelta(layout.covered.size() + 1, 0);
    for (const std::size_t i : byStart) {
        const PiecePlace& piece = pieces[i];
        while (!busy.empty() && busy.top().first <= piece.start) {
            freeRows.push(busy.top().second);
            busy.pop();
        }
        int row = layout.rowCount;
        if (!freeRows.empty()) {
            row = freeRows.top();
            freeRows.pop();
        } else {
            ++layout.rowCount;
        }
        layout.rows[i] = row;
        busy.push({piece.start + piece.length, row});
        if (piece.length < wordLength) {
            layout.longestPiece = std::max(layout.longestPiece, piece.length);
            ++coverDelta[static_cast<std::size_t>(piece.start)];
            --coverDelta[static_cast<std::size_t>(piece.start + piece.length)];
        }
    }
    int depth = 0;
    for (std::size_t letter = 0; letter < layout.covered.size(); ++letter) {
        depth += coverDelta[letter];
        layout.covered[letter] = depth > 0;
    }
    return layout;
}
