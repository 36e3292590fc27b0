#include "StarDict.h"

#include <QStringDecoder>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace {

const char kIfoMagic[] = "StarDict's dict ifo file";

// The order StarDict programs search their index in: ASCII letters without case first, then
// byte by byte.
int starDictCompare(const QByteArray& a, const QByteArray& b) {
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : int{c}; };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int difference =
            lower(static_cast<unsigned char>(a[i])) - lower(static_cast<unsigned char>(b[i]));
        if (difference != 0)
            return difference;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return std::memcmp(a.constData(), b.constData(), static_cast<std::size_t>(a.size()));
}

bool hasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

bool decodeUtf8(QByteArrayView bytes, QString& text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

// A dictionary value's "\r\n" is a line break; StarDict articles use "\n".
QByteArray articleBytes(const QString& meaning) {
    QByteArray bytes = meaning.toUtf8();
    bytes.replace("\r\n", "\n");
    return bytes;
}

QString meaningOf(const QString& article) {
    QString meaning;
    meaning.reserve(article.size());
    for (qsizetype i = 0; i < article.size(); ++i) {
        const QChar c = article[i];
        if (c == u'\r' || c == u'\n') {
            meaning += QStringLiteral("\r\n");
            if (c == u'\r' && i + 1 < article.size() && article[i + 1] == u'\n')
                ++i;
        } else {
            meaning += c;
        }
    }
    return meaning;
}

} // namespace

QString makeStarDict(const std::vector<ConvertedEntry>& entries, const QString& bookName,
                     StarDictFiles& files) {
    std::vector<QByteArray> words(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ConvertedEntry& entry = entries[i];
        if (hasLoneSurrogate(entry.word) || hasLoneSurrogate(entry.meaning))
            return QStringLiteral("the entry (") + entry.word +
                   QStringLiteral(") holds a lone surrogate, which UTF-8 and so StarDict cannot carry");
        words[i] = entry.word.toUtf8();
        if (words[i].size() >= 256)
            return QStringLiteral("the word (") + entry.word +
                   QStringLiteral(") is 256 UTF-8 bytes long or longer, more than StarDict allows");
    }
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return starDictCompare(words[a], words[b]) < 0; });

    files.idx.clear();
    files.dict.clear();
    for (const std::size_t i : order) {
        const QByteArray article = articleBytes(entries[i].meaning);
        if (files.dict.size() + article.size() > 0xFFFFFFFFll)
            return QStringLiteral("the articles are more than 4 GB, more than a StarDict index can point to");
        char numbers[8];
        qToBigEndian(static_cast<std::uint32_t>(files.dict.size()), numbers);
        qToBigEndian(static_cast<std::uint32_t>(article.size()), numbers + 4);
        files.idx.append(words[i]);
        files.idx.append('\0');
        files.idx.append(numbers, 8);
        files.dict.append(article);
    }
    QString name = bookName;
    name.replace(u'\r', u' ').replace(u'\n', u' ');
    files.ifo = QByteArray(kIfoMagic) + "\nversion=2.4.2\nwordcount=" + QByteArray::number(entries.size()) +
                "\nidxfilesize=" + QByteArray::number(files.idx.size()) + "\nbookname=" + name.toUtf8() +
                "\ndescription=Written by vzn (Vyaznoslov)\nsametypesequence=m\n";
    return {};
}

QString readStarDict(const StarDictFiles& files, StarDictContents& contents) {
    contents = {};
    QString ifo;
    if (!decodeUtf8(files.ifo, ifo))
        return QStringLiteral(".ifo: not UTF-8 text");
    ifo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = ifo.split(u'\n');
    if (lines.isEmpty() || lines.first() != QLatin1String(kIfoMagic))
        return QStringLiteral(".ifo: the first line is not \"") + QLatin1String(kIfoMagic) + u'"';
    QString version;
    QString typeSequence;
    qint64 wordCount = -1;
    qint64 idxSize = -1;
    int offsetBits = 32;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype equals = lines[i].indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = lines[i].left(equals).trimmed();
        const QString value = lines[i].mid(equals + 1);
        bool ok = true;
        if (key == u"version")
            version = value.trimmed();
        else if (key == u"bookname")
            contents.bookName = value;
        else if (key == u"sametypesequence")
            typeSequence = value.trimmed();
        else if (key == u"wordcount")
            wordCount = value.trimmed().toLongLong(&ok);
        else if (key == u"idxfilesize")
            idxSize = value.trimmed().toLongLong(&ok);
        else if (key == u"idxoffsetbits")
            offsetBits = value.trimmed().toInt(&ok);
        if (!ok)
            return QStringLiteral(".ifo: ") + key + QStringLiteral(" is not a number");
    }
    if (version != u"2.4.2" && version != u"3.0.0")
        return QStringLiteral(".ifo: version must be 2.4.2 or 3.0.0");
    if (wordCount < 0)
        return QStringLiteral(".ifo: no wordcount");
    if (idxSize < 0)
        return QStringLiteral(".ifo: no idxfilesize");
    if (offsetBits != 32 && !(offsetBits == 64 && version == u"3.0.0"))
        return QStringLiteral(".ifo: idxoffsetbits must be 32, or 64 in version 3.0.0");
    if (typeSequence != u"m" && typeSequence != u"t")
        return QStringLiteral(
                   ".ifo: only plain-text articles can be read (sametypesequence=m or t), not \"") +
               typeSequence + u'"';
    if (files.idx.size() != idxSize)
        return QStringLiteral(".idx: ") + QString::number(files.idx.size()) +
               QStringLiteral(" bytes, but the .ifo says idxfilesize=") + QString::number(idxSize);

    const QByteArray& idx = files.idx;
    const qsizetype numbersSize = offsetBits / 8 + 4;
    contents.entries.reserve(
        static_cast<std::size_t>(std::min<qint64>(wordCount, idx.size() / (numbersSize + 2))));
    // Entries may share articles, but not so much that a small file fills the memory.
    const qint64 articleBudget = files.dict.size() * qint64{16} + (qint64{64} << 20);
    qint64 articleBytes = 0;
    qsizetype at = 0;
    for (qint64 n = 0; at < idx.size(); ++n) {
        const qsizetype nul = idx.indexOf('\0', at);
        if (nul < 0 || nul + 1 + numbersSize > idx.size())
            return QStringLiteral(".idx: cut off inside word ") + QString::number(n + 1);
        ConvertedEntry entry;
        if (!decodeUtf8(QByteArrayView(idx).sliced(at, nul - at), entry.word))
            return QStringLiteral(".idx: word ") + QString::number(n + 1) + QStringLiteral(" is not UTF-8");
        const char* numbers = idx.constData() + nul + 1;
        const std::uint64_t offset = offsetBits == 64 ? qFromBigEndian<std::uint64_t>(numbers)
                                                      : qFromBigEndian<std::uint32_t>(numbers);
        const std::uint32_t size = qFromBigEndian<std::uint32_t>(numbers + offsetBits / 8);
        if (offset > static_cast<std::uint64_t>(files.dict.size()) ||
            size > static_cast<std::uint64_t>(files.dict.size()) - offset)
            return QStringLiteral(".idx: the article of (") + entry.word +
                   QStringLiteral(") runs past the end of the .dict");
        articleBytes += size;
        if (articleBytes > articleBudget)
            return QStringLiteral(".idx: the articles overlap far more than a dictionary's do");
        QString article;
        if (!decodeUtf8(QByteArrayView(files.dict).sliced(static_cast<qsizetype>(offset), size), article))
            return QStringLiteral(".dict: the article of (") + entry.word + QStringLiteral(") is not UTF-8");
        entry.meaning = meaningOf(article);
        contents.entries.push_back(std::move(entry));
        at = nul + 1 + numbersSize;
    }
    if (static_cast<qint64>(contents.entries.size()) != wordCount)
        return QStringLiteral(".idx: ") + QString::number(contents.entries.size()) +
               QStringLiteral(" words, but the .ifo says wordcount=") + QString::number(wordCount);
    return {};
}
