#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

// The three files of a StarDict dictionary of plain-text articles (sametypesequence=m).
struct StarDictFiles {
    QByteArray ifo;
    QByteArray idx;
    QByteArray dict;
};

// Builds a StarDict dictionary one entry at a time, straight into the bytes of its files: a
// dictionary of a million entries is written without a string for each. Articles are UTF-8 with
// "\n" line breaks; the index is sorted as StarDict programs search it.
class StarDictWriter {
  public:
    // Adds an entry whose meaning has "\r\n" line breaks. Returns an error text instead when the
    // entry cannot be carried (a lone surrogate, a word of 256 UTF-8 bytes or more).
    QString add(QStringView word, QStringView meaning);
    // Room for about this many entries and bytes of words and articles, asked for once.
    void reserve(std::size_t entries, qsizetype wordBytes, qsizetype articleBytes);
    // The same for an entry already in UTF-8, its meaning with "\n" line breaks.
    QString addUtf8(QByteArrayView word, QByteArrayView meaning);
    // The files of the entries added, named bookName.
    void finish(const QString& bookName, StarDictFiles& files);

  private:
    QString addLast(qsizetype wordAt, qsizetype articleAt);
    // 32 bits each: an index points into at most 4 GB of articles, and a word is shorter than
    // 256 bytes.
    struct Entry {
        std::uint32_t wordAt;
        std::uint32_t wordSize;
        std::uint32_t articleAt;
        std::uint32_t articleSize;
    };
    QByteArrayView wordOf(const Entry& entry) const {
        return QByteArrayView(words_).sliced(entry.wordAt, entry.wordSize);
    }

    QByteArray words_;
    QByteArray articles_;
    std::vector<Entry> entries_;
    bool sorted_ = true;
};

// An entry of a StarDict dictionary as read: its word and article, UTF-8, inside the files' bytes.
struct StarDictEntry {
    QByteArrayView word;
    QByteArrayView article;
};

struct StarDictContents {
    QString bookName;
    std::vector<StarDictEntry> entries; // in the index's order
};

// Reads a StarDict dictionary of plain-text articles (sametypesequence=m or t) from the bytes of
// its files, which must outlive `contents`. Returns an error text for anything malformed: a bad
// .ifo, an index of another size than the .ifo says, a word count that does not match, an
// article past the end of the .dict, text that is not UTF-8.
QString readStarDict(const StarDictFiles& files, StarDictContents& contents);
