#pragma once

#include <QtGlobal>
#include <span>
#include <vector>

// Where a piece lies in the word: `length` letters from `start` (counted from 0).
struct PiecePlace {
    qsizetype start = 0;
    qsizetype length = 0;
};

// The rows of a word map: each piece a bar under its letters, overlapping bars on separate rows,
// as few rows as can be.
struct WordMapLayout {
    // The row of each piece, in the order the pieces were given.
    std::vector<int> rows;
    int rowCount = 0;
    // For each letter of the word, whether a piece other than the whole word covers it.
    std::vector<bool> covered;
    // The longest piece shorter than the word: bars that reach a column start at most this far
    // to its left.
    qsizetype longestPiece = 0;
};

// Pieces taken by start (ties in the given order) each go to the first row whose last bar ends
// at or before the piece's start; for intervals this uses the fewest rows there can be.
// Pieces must lie inside the word.
WordMapLayout layOutWordMap(std::span<const PiecePlace> pieces, qsizetype wordLength);
