/*
 * Writes and reads StarDict dictionaries of plain-text articles. StarDictWriter appends each word
 * and article as UTF-8 to two growing byte arrays and keeps an Entry of offsets and sizes for
 * every word. add converts UTF-16 and turns CR LF into LF; addUtf8 copies bytes as they are; both
 * end in addLast, which checks StarDict's limits and notes whether the words still arrive in index
 * order. finish sorts the entries if needed, builds the .idx and .ifo, and moves the article bytes
 * out as the .dict. readStarDict checks the .ifo keys, then walks the .idx and returns views into
 * the caller's bytes.
 */
#include "StarDict.h"

#include <QStringDecoder>
#include <QStringEncoder>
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
int starDictCompare(QByteArrayView a, QByteArrayView b) {
    // Only ASCII A to Z fold, by adding 32; bytes of 0x80 and up compare as they are.
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : int{c}; };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int difference =
            lower(static_cast<unsigned char>(a[i])) - lower(static_cast<unsigned char>(b[i]));
        if (difference != 0)
            return difference;
    }
    // When one word is a case-folded prefix of the other, the shorter sorts first: "ab" before
    // "ABC".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Words equal except for case fall back to raw bytes, so "Apple" (0x41) comes before "apple"
    // (0x61).
    return std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.size()));
}

bool decodeUtf8(QByteArrayView bytes, QString& text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

// Room for `more` bytes at the end, growing by half at least: resize alone would copy the
// whole buffer at almost every entry.
char* makeRoom(QByteArray& bytes, qsizetype more) {
    const qsizetype size = bytes.size();
    // Growth example: size 10000 with 10 more bytes reserves max(10010, 10000 + 5000 + 4096) =
    // 19096.
    if (bytes.capacity() < size + more)
        bytes.reserve(std::max(size + more, size + size / 2 + 4096));
    bytes.resize(size + more);
    return bytes.data() + size;
}

// Appends text as UTF-8; false when it holds a lone surrogate.
bool appendUtf8(QByteArray& bytes, QStringView text) {
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype start = bytes.size();
    // requiredSpace is the encoder's worst case; the resize below trims to what was written.
    char* const begin = makeRoom(bytes, encoder.requiredSpace(text.size()));
    char* const end = encoder.appendToBuffer(begin, text);
    bytes.resize(start + (end - begin));
    return !encoder.hasError();
}

} // namespace

QString StarDictWriter::add(QStringView word, QStringView meaning) {
    struct {
        qsizetype wordAt, articleAt;
    } entry{words_.size(), articles_.size()};
    if (!appendUtf8(words_, word) || !appendUtf8(articles_, meaning)) {
        return QStringLiteral("the entry (") + word.toString() +
               QStringLiteral(") holds a lone surrogate, which UTF-8 and so StarDict cannot carry");
    }
    // "\r\n" to "\n", in place.
    char* const article = articles_.data() + entry.articleAt;
    const qsizetype size = articles_.size() - entry.articleAt;
    qsizetype kept = 0;
    // Compacts in place: a CR directly before an LF is dropped and a lone CR is kept; "a\r\nb" (4
    // bytes) keeps 3 bytes, "a\nb".
    for (qsizetype i = 0; i < size; ++i) {
        if (article[i] == '\r' && i + 1 < size && article[i + 1] == '\n')
            continue;
        article[kept++] = article[i];
    }
    articles_.resize(entry.articleAt + kept);
    return addLast(entry.wordAt, entry.articleAt);
}

void StarDictWriter::reserve(std::size_t entries, qsizetype wordBytes, qsizetype articleBytes) {
    entries_.reserve(entries);
    words_.reserve(wordBytes);
    articles_.reserve(articleBytes);
}

QString StarDictWriter::addUtf8(QByteArrayView word, QByteArrayView meaning) {
    const qsizetype wordAt = words_.size();
    const qsizetype articleAt = articles_.size();
    // The copy is skipped for empty views, and neither the encoding nor the line breaks are
    // checked.
    char* const wordTo = makeRoom(words_, word.size());
    if (!word.isEmpty())
        std::memcpy(wordTo, word.data(), static_cast<std::size_t>(word.size()));
    char* const meaningTo = makeRoom(articles_, meaning.size());
    if (!meaning.isEmpty())
        std::memcpy(meaningTo, meaning.data(), static_cast<std::size_t>(meaning.size()));
    return addLast(wordAt, articleAt);
}

// Takes the entry whose word and article were appended last.
QString StarDictWriter::addLast(qsizetype wordAt, qsizetype articleAt) {
    // The word's bytes run from wordAt to the end of words_, since it was appended last.
    if (words_.size() - wordAt >= 256)
        return QStringLiteral("the word (") + QString::fromUtf8(QByteArrayView(words_).sliced(wordAt)) +
               QStringLiteral(") is 256 UTF-8 bytes long or longer, more than StarDict allows");
    // Entry holds 32-bit offsets, so neither array may pass 0xFFFFFFFF bytes.
    if (articles_.size() > qsizetype{0xFFFFFFFF} || words_.size() > qsizetype{0xFFFFFFFF})
        return QStringLiteral("the articles come to more than 4 GB, more than a StarDict index can point to");
    const Entry entry{static_cast<std::uint32_t>(wordAt), static_cast<std::uint32_t>(words_.size() - wordAt),
                      static_cast<std::uint32_t>(articleAt),
                      static_cast<std::uint32_t>(articles_.size() - articleAt)};
    // sorted_ stays true only while each new word compares not below the previous one; a single
    // step backwards makes finish sort everything.
    if (!entries_.empty() && starDictCompare(wordOf(entries_.back()), wordOf(entry)) > 0)
        sorted_ = false;
    entries_.push_back(entry);
    return {};
}

void StarDictWriter::finish(const QString& bookName, StarDictFiles& files) {
    // A stable sort keeps words that compare equal in the order they were added.
    if (!sorted_)
        std::stable_sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) {
            return starDictCompare(wordOf(a), wordOf(b)) < 0;
        });
    // The size is exact: every entry takes its word bytes, a NUL and 8 bytes of numbers; "ab" and
    // "c" give 3 + 2 * 9 = 21.
    QByteArray idx(words_.size() + static_cast<qsizetype>(entries_.size()) * 9, Qt::Uninitialized);
    char* out = idx.data();
    for (const Entry& entry : entries_) {
        std::memcpy(out, words_.constData() + entry.wordAt, static_cast<std::size_t>(entry.wordSize));
        out += entry.wordSize;
        *out++ = '\0';
        // The article's offset and size in the .dict, each a 32-bit big-endian number.
        qToBigEndian(entry.articleAt, out);
        qToBigEndian(entry.articleSize, out + 4);
        out += 8;
    }
    QString name = bookName;
    // A line break in the name would split the .ifo line that holds it.
    name.replace(u'\r', u' ').replace(u'\n', u' ');
    files.ifo = QByteArray(kIfoMagic) + "\nversion=2.4.2\nwordcount=" + QByteArray::number(entries_.size()) +
                "\nidxfilesize=" + QByteArray::number(idx.size()) + "\nbookname=" + name.toUtf8() +
                "\ndescription=Written by vzn (Vyaznoslov)\nsametypesequence=m\n";
    files.idx = std::move(idx);
    // The articles move out, and clear leaves articles_ empty, while words_ and entries_ keep
    // their contents.
    files.dict = std::move(articles_);
    articles_.clear();
}

QString readStarDict(const StarDictFiles& files, StarDictContents& contents) {
    // Cleared first; an error found part way through leaves the entries read up to that point.
    contents = {};
    QString ifo;
    if (!decodeUtf8(files.ifo, ifo))
        return QStringLiteral(".ifo: not UTF-8 text");
    // CR LF becomes LF so the split below works for either kind of line break.
    ifo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = ifo.split(u'\n');
    if (lines.isEmpty() || lines.first() != QLatin1String(kIfoMagic))
        return QStringLiteral(".ifo: the first line is not \"") + QLatin1String(kIfoMagic) + u'"';
    QString version;
    QString typeSequence;
    qint64 wordCount = -1;
    qint64 idxSize = -1;
    int offsetBits = 32;
    // Lines without "=" and unknown keys are skipped, and bookname keeps its value untrimmed.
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
    // 64-bit offsets are accepted only in version 3.0.0.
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
    // 8 bytes after each word with 32-bit offsets, 12 with 64-bit ones.
    const qsizetype numbersSize = offsetBits / 8 + 4;
    // The reservation is capped by what the index's size could hold, so a huge wordcount in the
    // .ifo cannot reserve memory beyond that.
    contents.entries.reserve(
        static_cast<std::size_t>(std::min<qint64>(wordCount, idx.size() / (numbersSize + 2))));
    qsizetype at = 0;
    for (qint64 n = 0; at < idx.size(); ++n) {
        const qsizetype nul = idx.indexOf('\0', at);
        // Each word needs its NUL and all of its numbers inside the index.
        if (nul < 0 || nul + 1 + numbersSize > idx.size())
            return QStringLiteral(".idx: cut off inside word ") + QString::number(n + 1);
        StarDictEntry entry;
        entry.word = QByteArrayView(idx).sliced(at, nul - at);
        if (!entry.word.isValidUtf8())
            return QStringLiteral(".idx: word ") + QString::number(n + 1) + QStringLiteral(" is not UTF-8");
        const char* numbers = idx.constData() + nul + 1;
        const std::uint64_t offset = offsetBits == 64 ? qFromBigEndian<std::uint64_t>(numbers)
                                                      : qFromBigEndian<std::uint32_t>(numbers);
        const std::uint32_t size = qFromBigEndian<std::uint32_t>(numbers + offsetBits / 8);
        // offset is checked against the .dict first, so subtracting it below cannot wrap around.
        if (offset > static_cast<std::uint64_t>(files.dict.size()) ||
            size > static_cast<std::uint64_t>(files.dict.size()) - offset)
            return QStringLiteral(".idx: the article of (") + QString::fromUtf8(entry.word) +
                   QStringLiteral(") runs past the end of the .dict");
        entry.article = QByteArrayView(files.dict).sliced(static_cast<qsizetype>(offset), size);
        if (!entry.article.isValidUtf8())
            return QStringLiteral(".dict: the article of (") + QString::fromUtf8(entry.word) +
                   QStringLiteral(") is not UTF-8");
        contents.entries.push_back(entry);
        at = nul + 1 + numbersSize;
    }
    // The count is compared only after the whole index has been walked, once entries_ holds every
    // word.
    if (static_cast<qint64>(contents.entries.size()) != wordCount)
        return QStringLiteral(".idx: ") + QString::number(contents.entries.size()) +
               QStringLiteral(" words, but the .ifo says wordcount=") + QString::number(wordCount);
    return {};
}
