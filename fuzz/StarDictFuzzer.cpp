// libFuzzer target of the StarDict reader. Each input is the three files of a dictionary, .ifo,
// .idx and .dict, separated by the bytes FF 00 FF 00. The reader must give an error text or
// entries, never crash, hang or read out of bounds; entries it accepts must come back the same
// through the writer and the reader again.
#include "StarDict.h"

#include <QList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray separator("\xFF\x00\xFF\x00", 4);
    QList<QByteArray> parts;
    qsizetype from = 0;
    for (qsizetype at; parts.size() < 2 && (at = input.indexOf(separator, from)) >= 0;
         from = at + separator.size())
        parts.append(input.mid(from, at - from));
    parts.append(input.mid(from));
    while (parts.size() < 3)
        parts.append(QByteArray());
    const StarDictFiles files{parts[0], parts[1], parts[2]};
    StarDictContents contents;
    if (!readStarDict(files, contents).isEmpty())
        return 0;
    // What was read, written again: every entry comes back, whatever the order.
    StarDictWriter writer;
    std::vector<std::pair<QString, QString>> entries;
    for (const StarDictEntry& entry : contents.entries) {
        QString meaning = QString::fromUtf8(entry.article);
        meaning.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        entries.emplace_back(QString::fromUtf8(entry.word), meaning);
        if (!writer.add(entries.back().first, QString(meaning).replace(u'\n', QStringLiteral("\r\n")))
                 .isEmpty())
            return 0; // a word too long for StarDict
    }
    StarDictFiles written;
    writer.finish(contents.bookName, written);
    StarDictContents again;
    const QString error = readStarDict(written, again);
    std::vector<std::pair<QString, QString>> back;
    for (const StarDictEntry& entry : again.entries)
        back.emplace_back(QString::fromUtf8(entry.word), QString::fromUtf8(entry.article));
    std::sort(entries.begin(), entries.end());
    std::sort(back.begin(), back.end());
    if (!error.isEmpty() || entries != back) {
        std::fprintf(stderr, "written and read again, the entries differ: %s\n", qPrintable(error));
        std::abort();
    }
    return 0;
}
