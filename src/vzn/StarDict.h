#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One entry on its way between formats: a meaning's line breaks are "\r\n", as the dictionary
// engine gives them.
struct ConvertedEntry {
    QString word;
    QString meaning;
};

// The three files of a StarDict dictionary of plain-text articles (sametypesequence=m).
struct StarDictFiles {
    QByteArray ifo;
    QByteArray idx;
    QByteArray dict;
};

// Builds a StarDict dictionary named `bookName` from entries with distinct words. Articles are
// UTF-8 with "\n" line breaks, the index sorted as StarDict programs search it. Returns an
// error text instead when an entry cannot be carried (a lone surrogate, a word of 256 UTF-8
// bytes or more).
QString makeStarDict(const std::vector<ConvertedEntry>& entries, const QString& bookName,
                     StarDictFiles& files);

struct StarDictContents {
    QString bookName;
    std::vector<ConvertedEntry> entries; // in the index's order
};

// Reads a StarDict dictionary of plain-text articles (sametypesequence=m or t) from the bytes of
// its files. Returns an error text for anything malformed: a bad .ifo, an index of another size
// than the .ifo says, a word count that does not match, an article past the end of the .dict,
// text that is not UTF-8.
QString readStarDict(const StarDictFiles& files, StarDictContents& contents);
