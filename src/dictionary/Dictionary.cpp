#include "Dictionary.h"

#include "BesideJob.h"
#include "DictionaryText.h"
#include "KeyHash.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#if VYAZ_SSE2
#include <emmintrin.h>
#endif

// Short loops of a fixed count on every pair's path are laid out in full: at a release build's
// optimisation level the compiler keeps them as loops.
#if defined(__clang__)
#define VYAZ_UNROLL(n) _Pragma("unroll")
#elif defined(__GNUC__)
#define VYAZ_UNROLL_TEXT(n) _Pragma(#n)
#define VYAZ_UNROLL(n) VYAZ_UNROLL_TEXT(GCC unroll n)
#else
#define VYAZ_UNROLL(n)
#endif

namespace {

// What a failed load tells the user. The caller adds the file name.
const QString kMissingFile = QStringLiteral("Не найден файл словаря.");
const QString kNotADictionary =
    QStringLiteral("Файл поврежден или не является словарем (первая строка - Vyaznoslov) минимум 4 стоки:) ");
const QString kBadVersion =
    QStringLiteral("В словаре во 2 строке должна быть версия словаря (целое число,больше "
                   "ноля) \nстрока не может быть пустой или отрицательной.");
const QString kBadDelimiter = QStringLiteral(
    "В словаре в 3 строке должен быть один знак - разделитель.\nТак же, строка не может быть пустой.");
const QString kMissingTranslation =
    QStringLiteral("В словаре не найден ожидаемый перевод, возможно пропущен "
                   "служебный-разделяющий символ, возможно где то в середине.");

// Built by concatenation: a word may hold "%1" or "100%", and arg() would read what it had
// inserted as a placeholder again.
QString emptyWordMessage(std::size_t pair) {
    return QStringLiteral("В словаре присудствует пустое слово удалите его.\nОжидаемое слово по счету - ") +
           QString::number(pair);
}

QString badWordMessage(const QString& word, std::size_t pair) {
    return QStringLiteral("В словаре присудствует слово(") + word +
           QStringLiteral(") содержащее пробелы или переносы - исправте его.\nОжидаемое слово по счету - ") +
           QString::number(pair);
}

QString repeatedWordMessage(const QString& word, std::size_t pair) {
    return QStringLiteral("В словаре присудствует дубликат слова(") + word +
           QStringLiteral(") - удалите его.\nОжидаемое слово по счету - ") + QString::number(pair);
}

constexpr char16_t kCaret = u'^';      // a line break inside the data section
constexpr char16_t kQuote = u'"';      // opens a quoted item
constexpr char16_t kLineBreak = u'\n'; // a line break inside a stored value

bool isLineEnd(char16_t unit) {
    return unit == u'\r' || unit == u'\n';
}

// A pair that failed its checks: its number, counted from 0, what failed and the word as
// written. The message is made once the pair's number in the whole file is known.
struct PairFailure {
    enum Kind { EmptyWord, BadWord, MissingTranslation };
    std::size_t pair;
    Kind kind;
    QString word;

    QString message() const {
        switch (kind) {
        case EmptyWord:
            return emptyWordMessage(pair + 1);
        case BadWord:
            return badWordMessage(word, pair + 1);
        case MissingTranslation:
            break;
        }
        return kMissingTranslation;
    }
};

// Reads line 2: optional leading spaces, an optional sign, then decimal digits or a
// hexadecimal number after $, x, X, 0x or 0X (32 bits, read as signed). Nothing may follow.
template <typename Unit> std::optional<std::int32_t> parseVersion(const Unit* text, qsizetype size) {
    qsizetype i = 0;
    while (i < size && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < size && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < size && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == size)
        return std::nullopt;
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 2147483648u : 2147483647u);
    std::uint64_t value = 0;
    for (; i < size; ++i) {
        const char16_t c = text[i];
        std::uint64_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - u'0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - u'a' + 10u;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - u'A' + 10u;
        else
            return std::nullopt;
        value = value * (hex ? 16u : 10u) + digit;
        if (value > limit)
            return std::nullopt;
    }
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

#if VYAZ_SSE2
// Sixteen bytes of code units at once: windows-1251 bytes or UTF-16 units.
template <typename Unit> struct Block {
    static constexpr qsizetype kUnits = 16 / sizeof(Unit);

    static __m128i load(const Unit* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static void store(Unit* at, __m128i units) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), units); }
    static __m128i equal(__m128i a, __m128i b) {
        return sizeof(Unit) == 1 ? _mm_cmpeq_epi8(a, b) : _mm_cmpeq_epi16(a, b);
    }
    static __m128i splat(char16_t unit) {
        return sizeof(Unit) == 1 ? _mm_set1_epi8(static_cast<char>(unit))
                                 : _mm_set1_epi16(static_cast<short>(unit));
    }
};
#endif

// Splits the data section into items at the delimiter, in place: it reads the text with every
// line end taken as a caret (the final line end of the text is already cut off), and writes
// each item over what it has read, so nothing is written beyond the read position.
// An item that begins with a quotation mark runs to the first lone closing mark, across
// delimiters and lines, with doubled marks standing for one; text after its closing mark
// starts the next item.
template <typename Unit> class ItemScanner {
  public:
    struct Item {
        qsizetype length = 0;
        bool hasSpace = false;     // looked for in words only
        qsizetype firstCaret = -1; // where the item's first caret is, if it has one
    };

    ItemScanner(Unit* text, qsizetype begin, qsizetype end, char16_t delimiter)
        : text_(text), read_(begin), end_(end), delimiter_(delimiter), more_(begin < end) {
#if VYAZ_SSE2
        delimiters_ = B::splat(delimiter);
#endif
    }

    bool hasItem() const {
        return more_;
    }
    qsizetype position() const {
        return read_;
    }
    qsizetype end() const {
        return end_;
    }
    char16_t delimiter() const {
        return delimiter_;
    }
    // Goes on from `at`, the start of a pair that another reader has come to.
    void resumeAt(qsizetype at) {
        read_ = at;
    }

    // Reads the next item and writes its text at `out`; a word is also searched for spaces.
    // (The scan keeps its positions in locals: a store through a byte pointer could otherwise
    // alias every member.)
    template <bool isWord> Item read(qsizetype out) {
        Unit* const text = text_;
        const qsizetype end = end_;
        const char16_t delimiter = delimiter_;
        qsizetype r = read_;
        qsizetype w = out;
        Item item;
        const auto writeCaret = [&] {
            if (item.firstCaret < 0)
                item.firstCaret = w - out;
            text[w++] = kCaret;
        };
        const bool quoted = r < end && text[r] == kQuote;
        bool closed = !quoted;
        if (quoted)
            ++r;
        while (r < end) {
            if (!quoted) {
                moveRun<isWord>(r, w);
                if (r >= end)
                    break;
            }
            const Unit c = text[r];
            if (quoted && c == kQuote) {
                if (r + 1 < end && text[r + 1] == kQuote) {
                    text[w++] = c;
                    r += 2;
                    continue;
                }
                ++r;
                closed = true;
                break;
            }
            if (!quoted && (c == delimiter || (delimiter == kCaret && isLineEnd(c))))
                break; // with a caret for delimiter, a line end is one too
            if (isLineEnd(c)) {
                r = afterLineEnd(text, r, end);
                writeCaret();
            } else if (c == kCaret) {
                writeCaret();
                ++r;
            } else {
                item.hasSpace |= isWord && c == u' ';
                text[w++] = c;
                ++r;
            }
        }
        if (!closed || r >= end) {
            more_ = false; // an item without its closing mark is the rest of the text
        } else if (text[r] == delimiter || (delimiter == kCaret && isLineEnd(text[r]))) {
            r = isLineEnd(text[r]) ? afterLineEnd(text, r, end) : r + 1;
            more_ = true; // after a delimiter that ends the text, one more (empty) item
        } else {
            more_ = true; // text right after a closing quotation mark
        }
        read_ = r;
        item.length = w - out;
        return item;
    }

  private:
    static constexpr qsizetype kBlock = 16 / sizeof(Unit); // units in a block

    template <bool isWord> bool isStop(Unit c) const {
        return c == delimiter_ || c == kCaret || isLineEnd(c) || (isWord && c == u' ');
    }

    // Moves the units from `r` up to the first stop (the delimiter, a line end, a caret or, in
    // a word, a space; or the end) down to `w`, and moves both past them. Sixteen bytes at a
    // time where the write trails the read by at least that much: each block is loaded before
    // it is stored whole, so a store lands only on units already read. The units are moved
    // here rather than by memmove: called for every item, the C library's wide-register copies
    // halved the speed of the scan around them on processors with AVX-512.
    template <bool isWord> void moveRun(qsizetype& r, qsizetype& w) const {
        Unit* const text = text_;
#if VYAZ_SSE2
        if (r == w) { // nothing to move yet, only the stop to find
            for (; r + kBlock <= end_; r += kBlock) {
                if (const int mask = stopMask<isWord>(B::load(text + r))) {
                    r += unitAt(mask);
                    break;
                }
            }
            w = r;
        } else if (r - w >= kBlock) {
            for (; r + kBlock <= end_; r += kBlock, w += kBlock) {
                const __m128i units = B::load(text + r);
                B::store(text + w, units);
                if (const int mask = stopMask<isWord>(units)) {
                    r += unitAt(mask);
                    w += unitAt(mask);
                    return;
                }
            }
        }
#endif
        for (; r < end_ && !isStop<isWord>(text[r]); ++r, ++w)
            text[w] = text[r];
    }

#if VYAZ_SSE2
    using B = Block<Unit>;
    // A byte mask of the stops among sixteen bytes of units.
    template <bool isWord> int stopMask(__m128i units) const {
        __m128i stops = _mm_or_si128(B::equal(units, delimiters_), B::equal(units, kCarets));
        stops = _mm_or_si128(stops, B::equal(units, kLineFeeds));
        stops = _mm_or_si128(stops, B::equal(units, kReturns));
        if constexpr (isWord)
            stops = _mm_or_si128(stops, B::equal(units, kSpaces));
        return _mm_movemask_epi8(stops);
    }
    // The unit at the mask's first set bit.
    static qsizetype unitAt(int mask) {
        return __builtin_ctz(static_cast<unsigned>(mask)) / static_cast<int>(sizeof(Unit));
    }
#endif

    static qsizetype afterLineEnd(const Unit* text, qsizetype at, qsizetype end) {
        return (text[at] == u'\r' && at + 1 < end && text[at + 1] == u'\n') ? at + 2 : at + 1;
    }

    Unit* text_;
    qsizetype read_;
    qsizetype end_;
    char16_t delimiter_;
    bool more_;
#if VYAZ_SSE2
    __m128i delimiters_;
    const __m128i kLineFeeds = B::splat(u'\n');
    const __m128i kReturns = B::splat(u'\r');
    const __m128i kSpaces = B::splat(u' ');
    const __m128i kCarets = B::splat(kCaret);
#endif
};

// Turns a translation item into its value, in place, and returns the value's length: the item
// is split at carets by the same quote-aware rule; the first piece is kept even when empty,
// every later piece that is not empty follows a line break, and empty later pieces vanish.
template <typename Unit> qsizetype joinTranslationPieces(Unit* text, qsizetype size) {
    qsizetype read = 0;
    qsizetype write = 0;
    bool first = true;
    bool more = size > 0;
    while (more) {
        const qsizetype breakAt = write;
        if (!first)
            ++write; // room for the line break, given back if the piece is empty
        const qsizetype pieceStart = write;
        if (read < size && text[read] == kQuote) {
            ++read;
            for (;;) {
                if (read >= size) {
                    more = false;
                    break;
                }
                if (text[read] == kQuote) {
                    if (read + 1 < size && text[read + 1] == kQuote) {
                        text[write++] = kQuote;
                        read += 2;
                        continue;
                    }
                    ++read;
                    break;
                }
                text[write++] = text[read++];
            }
        } else {
            while (read < size && text[read] != kCaret)
                text[write++] = text[read++];
        }
        if (!first) {
            if (write == pieceStart)
                write = breakAt;
            else
                text[breakAt] = kLineBreak;
        }
        first = false;
        if (read >= size)
            more = false;
        else if (text[read] == kCaret)
            ++read;
    }
    return write;
}

template <typename Unit> QString plainText(const Unit* units, qsizetype size) {
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < size; ++i)
        out[i] = plainUnit(units[i]);
    return text;
}

// Where the data section lies, and its delimiter.
struct DataSection {
    qsizetype begin;
    qsizetype end; // without the line end that closes the text
    char16_t delimiter;
};

// Checks the header of a decoded file and sets the version; throws for a bad header.
template <typename Unit> DataSection readHeader(const Unit* text, qsizetype size, std::int32_t& version) {
    // Lines 1 to 3, and where line 4 begins; a text of fewer than four lines is no dictionary.
    std::array<std::pair<qsizetype, qsizetype>, 3> lines{};
    qsizetype at = 0;
    for (auto& line : lines) {
        qsizetype end = at;
        while (end < size && !isLineEnd(text[end]))
            ++end;
        if (end == size)
            throw DictionaryError(kNotADictionary);
        line = {at, end};
        at = (text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n') ? end + 2 : end + 1;
    }
    if (at == size)
        throw DictionaryError(kNotADictionary);
    const QStringView magic = u"Vyaznoslov";
    const auto [magicBegin, magicEnd] = lines[0];
    if (magicEnd - magicBegin != magic.size() ||
        !std::equal(text + magicBegin, text + magicEnd, magic.utf16()))
        throw DictionaryError(kNotADictionary);
    const std::optional<std::int32_t> number =
        parseVersion(text + lines[1].first, lines[1].second - lines[1].first);
    if (!number || *number < 0)
        throw DictionaryError(kBadVersion);
    version = *number;
    if (lines[2].second - lines[2].first != 1)
        throw DictionaryError(kBadDelimiter);

    qsizetype end = size;
    if (text[end - 1] == u'\n')
        --end;
    if (end > at && text[end - 1] == u'\r' && (end == size || text[end] == u'\n'))
        --end;
    return DataSection{at, end, static_cast<char16_t>(text[lines[2].first])};
}

// The KeyHash of a word, or nothing when the word holds a space and `lookForSpace`. A
// windows-1251 word of up to sixteen units, with sixteen units of text from its start, is
// hashed in a fixed number of steps when it holds no byte from 0x80 to 0xBF but Ё and ё: then
// each of its bytes lower-cases to the code that the hash takes in one byte, Latin capitals and
// А to Я by adding 0x20 and Ё by adding 0x10. (A loop over its units would end at a length that
// differs from word to word, where the branch predictor mostly mispredicts.)
template <bool lookForSpace, typename Unit>
std::optional<std::uint32_t> keyHash(const Unit* word, qsizetype length,
                                     [[maybe_unused]] const Unit* textEnd) {
#if VYAZ_SSE2 && (defined(__x86_64__) || defined(_M_X64))
    if constexpr (sizeof(Unit) == 1) {
        if (length <= 16 && textEnd - word >= 16) {
            // The bytes after the word become zeros. Compared as signed, 0x80 to 0xBF are the
            // lowest bytes and 0xC0 to 0xDF come next.
            const auto splat = [](int byte) { return _mm_set1_epi8(static_cast<char>(byte)); };
            const __m128i positions = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            const __m128i inWord = _mm_cmplt_epi8(positions, splat(static_cast<int>(length)));
            const __m128i bytes = _mm_and_si128(Block<Unit>::load(word), inWord);
            if (lookForSpace && _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, splat(' '))) != 0)
                return std::nullopt;
            const __m128i capitalYo = _mm_cmpeq_epi8(bytes, splat(0xA8));
            const __m128i yo = _mm_or_si128(capitalYo, _mm_cmpeq_epi8(bytes, splat(0xB8)));
            if (_mm_movemask_epi8(_mm_andnot_si128(yo, _mm_cmplt_epi8(bytes, splat(0xC0)))) == 0) {
                const __m128i latinCapitals = _mm_and_si128(_mm_cmpgt_epi8(bytes, splat('A' - 1)),
                                                            _mm_cmplt_epi8(bytes, splat('Z' + 1)));
                const __m128i cyrillicCapitals = _mm_andnot_si128(yo, _mm_cmplt_epi8(bytes, splat(0xE0)));
                const __m128i lowering =
                    _mm_or_si128(_mm_and_si128(_mm_or_si128(latinCapitals, cyrillicCapitals), splat(0x20)),
                                 _mm_and_si128(capitalYo, splat(0x10)));
                const __m128i codes = _mm_add_epi8(bytes, lowering);
                return KeyHash::ofCodeBytes(
                           static_cast<std::uint64_t>(_mm_cvtsi128_si64(codes)),
                           static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(codes, codes))),
                           static_cast<unsigned>(length))
                    .value();
            }
        }
    }
#endif
    KeyHash hash;
    bool space = false;
    for (const Unit unit : std::span(word, static_cast<std::size_t>(length))) {
        hash.addCode(loweredCode(unit));
        space |= lookForSpace && unit == u' ';
    }
    if (space)
        return std::nullopt;
    return hash.value();
}

// The packed pairs of a stretch of the data section: `starts` begins with where the first key
// is packed and gains the end of each pair's value.
struct PackedPairs {
    std::vector<std::uint32_t> starts;
    std::vector<std::uint32_t> keyLengths;
    std::vector<std::uint32_t> hashes;
    std::optional<PairFailure> failure; // with its number counted from the first pair here

    void reserve(std::size_t pairs) {
        starts.reserve(pairs + 1);
        keyLengths.reserve(pairs);
        hashes.reserve(pairs);
    }
    // Adds the pair packed right after the previous one, whose key has the KeyHash `hash`.
    // Always inlined: it is on the path of every pair, where the compiler would rather call it.
    VYAZ_ALWAYS_INLINE void add(std::uint32_t hash, qsizetype wordLength, qsizetype valueLength) {
        keyLengths.push_back(static_cast<std::uint32_t>(wordLength));
        hashes.push_back(hash);
        starts.push_back(starts.back() + static_cast<std::uint32_t>(wordLength + valueLength));
    }
};

#if VYAZ_SSE2
// Reads plain pairs, as nearly every pair of a real dictionary is: a word that opens with no
// quotation mark and holds no caret, line break or space, ended by the delimiter, and a value
// whose lines (split at line breaks and carets, eight at most) open with no quotation mark,
// ended by the delimiter or by a line end and the delimiter. It packs exactly what the
// general reader packs, but finds the stops (delimiters, line ends, carets) of 64 units at once
// as a bit mask and moves whole blocks, so it takes few branches that depend on the text. The
// general reader takes one at every item's end, which the processor mostly mispredicts; on a
// dictionary of a million entries this reader takes about a fifth less time for the same
// pairs, and is kept beside it for that. It leaves every other pair, and the first pairs of a
// stretch, where the packed text does not yet trail the scan by three blocks, to the general
// reader.
template <typename Unit> class PlainPairReader {
  public:
    PlainPairReader(Unit* text, qsizetype end, char16_t delimiter)
        : text_(text), end_(end), delimiter_(static_cast<Unit>(delimiter)),
          usable_(delimiter != kCaret && delimiter != kQuote), delimiters_(B::splat(delimiter)) {}

    // Reads plain pairs from `from`, the start of a pair, and adds them to `out`, packing them
    // after its last one, until a pair that is not plain, `stopAt` or the last few blocks of
    // the text. Returns the start of the first pair not read.
    qsizetype read(qsizetype from, qsizetype stopAt, PackedPairs& out) {
        Unit* const text = text_;
        auto packed = static_cast<qsizetype>(out.starts.back());
        qsizetype pair = from;
        if (!usable_ || !seek(from))
            return from;
        while (pair != stopAt && pair - packed >= kGap) {
            const qsizetype wordEnd = nextStop();
            if (wordEnd < 0 || wordEnd == pair || text[wordEnd] != delimiter_ || text[pair] == kQuote)
                break;
            const qsizetype value = wordEnd + 1;
            if (value + kGap > end_ || text[value] == kQuote)
                break;
            std::array<Piece, kMostPieces> pieces;
            std::size_t pieceCount = 0;
            const qsizetype next = readValue(value, stopAt, pieces, pieceCount);
            if (next < 0)
                break;
            const qsizetype wordLength = wordEnd - pair;
            // Hashed where the file has it: the packed copy would be read back right after the
            // stores that make it, which the processor cannot pass on to a load that spans two.
            const std::optional<std::uint32_t> hash = keyHash<true>(text + pair, wordLength, text + end_);
            if (!hash)
                break; // a word with a space
            move<2>(pair, packed, wordLength);
            // The first piece, even when empty, then each later one after a line break.
            qsizetype valueLength = pieces[0].end - pieces[0].begin;
            move<3>(value, packed + wordLength, valueLength);
            for (std::size_t i = 1; i < pieceCount; ++i) {
                text[packed + wordLength + valueLength++] = kLineBreak;
                move<1>(pieces[i].begin, packed + wordLength + valueLength, pieces[i].end - pieces[i].begin);
                valueLength += pieces[i].end - pieces[i].begin;
            }
            out.add(*hash, wordLength, valueLength);
            packed += wordLength + valueLength;
            pair = next;
            if (!seek(next))
                break;
        }
        return pair;
    }

  private:
    static constexpr qsizetype kBlock = 16 / sizeof(Unit); // units in a block
    static constexpr qsizetype kWindow = 64;               // units whose stops make one mask
    static constexpr std::size_t kMostPieces = 8;          // lines of a value read here

    struct Piece {
        qsizetype begin;
        qsizetype end;
    };

    // Finds the pieces of the value at `value` that are kept: the first, and every later
    // non-empty one, split at line breaks and carets (no piece after the first may open with
    // a quotation mark). Returns the start of the next pair, or -1 when the value is not
    // plain or ends too near the end of the text.
    qsizetype readValue(qsizetype value, qsizetype stopAt, std::array<Piece, kMostPieces>& pieces,
                        std::size_t& count) {
        const Unit* const text = text_;
        qsizetype pieceStart = value;
        for (;;) {
            const qsizetype stop = nextStop();
            if (stop < 0 || stop + kBlock > end_)
                return -1; // every piece's last block lies within the text
            if (count == 0 || stop > pieceStart) {
                if (count == kMostPieces)
                    return -1;
                pieces[count++] = Piece{pieceStart, stop};
            }
            qsizetype after = stop + 1; // a block follows the stop: `after + 1` is within the text
            if (text[stop] != delimiter_) {
                if (text[stop] == u'\r' && text[after] == u'\n' && nextStop() == after)
                    ++after;
                if (text[after] != delimiter_) {
                    if (text[after] == kQuote)
                        return -1;
                    pieceStart = after;
                    continue;
                }
                ++after; // a line ends the value where the delimiter opens the next
            }
            if (after >= end_ && after != stopAt)
                return -1; // a delimiter that ends the text opens one more, empty, item
            return after;
        }
    }

    // How far the packed text must trail a pair: the moves store whole blocks, up to three
    // past a value's start, and must land only on units already read.
    static constexpr qsizetype kGap = 3 * kBlock;

    using B = Block<Unit>;
    __m128i stopsIn(__m128i units) const {
        const __m128i breaks =
            _mm_or_si128(B::equal(units, B::splat(u'\r')), B::equal(units, B::splat(u'\n')));
        return _mm_or_si128(_mm_or_si128(B::equal(units, delimiters_), B::equal(units, B::splat(kCaret))),
                            breaks);
    }
    // Bit i is set when the unit at + i is a stop; the window must lie within the text.
    std::uint64_t stopMask(qsizetype at) const {
        std::uint64_t mask = 0;
        VYAZ_UNROLL(4)
        for (int i = 0; i < 4; ++i) {
            const Unit* const units = text_ + at + i * 16;
            std::uint32_t bits = 0;
            if constexpr (sizeof(Unit) == 1)
                bits = static_cast<std::uint32_t>(_mm_movemask_epi8(stopsIn(B::load(units))));
            else
                bits = static_cast<std::uint32_t>(
                    _mm_movemask_epi8(_mm_packs_epi16(stopsIn(B::load(units)), stopsIn(B::load(units + 8)))));
            mask |= std::uint64_t{bits} << (i * 16);
        }
        return mask;
    }
    // Puts the window at `at`, the start of a pair; false when a window there would run past
    // the text. The window is made anew at every pair, even where the last one covers `at`: most
    // pairs then lie within one window, and whether the stops run out before a pair's end, which
    // the processor could rarely foresee, is seldom asked.
    bool seek(qsizetype at) {
        if (at + kWindow > end_)
            return false;
        window_ = at;
        stops_ = stopMask(at);
        return true;
    }
    // The next stop, or -1 when it lies in the last window's worth of the text.
    qsizetype nextStop() {
        while (stops_ == 0) {
            if (window_ + 2 * kWindow > end_)
                return -1;
            window_ += kWindow;
            stops_ = stopMask(window_);
        }
        const qsizetype at = window_ + __builtin_ctzll(stops_);
        stops_ &= stops_ - 1;
        return at;
    }
    // Moves `count` units from `from` down to `to`, kGap or more lower: `blocks` blocks at
    // once, then block by block (what lands past `count` lands on units already read).
    template <int blocks> void move(qsizetype from, qsizetype to, qsizetype count) const {
        Unit* const text = text_;
        VYAZ_UNROLL(3)
        for (int i = 0; i < blocks; ++i)
            B::store(text + to + i * kBlock, B::load(text + from + i * kBlock));
        for (qsizetype done = blocks * kBlock; done < count; done += kBlock)
            B::store(text + to + done, B::load(text + from + done));
    }

    Unit* text_;
    qsizetype end_;
    Unit delimiter_;
    bool usable_;
    __m128i delimiters_;
    // The mask's window: the stops not yet taken in [window_, window_ + 64), set by seek().
    qsizetype window_ = 0;
    std::uint64_t stops_ = 0;
};
#endif

// Reads pairs from the scanner, which stands at the start of a pair, and packs each at the
// end of the previous one (the first at out.starts.back()), until no item is left or the scan
// reaches `stopAt`, the start of a pair that someone else reads.
template <typename Unit>
void readPairs(Unit* text, ItemScanner<Unit>& items, qsizetype stopAt, PackedPairs& out) {
    auto packed = static_cast<qsizetype>(out.starts.back()); // where the next key goes
#if VYAZ_SSE2
    PlainPairReader<Unit> plainPairs(text, items.end(), items.delimiter());
#endif
    while (items.hasItem() && items.position() != stopAt) {
#if VYAZ_SSE2
        items.resumeAt(plainPairs.read(items.position(), stopAt, out));
        packed = static_cast<qsizetype>(out.starts.back());
        if (items.position() == stopAt)
            break;
#endif
        const std::size_t pair = out.keyLengths.size();
        const auto word = items.template read<true>(packed);
        if (word.length == 0) {
            out.failure = PairFailure{pair, PairFailure::EmptyWord, {}};
            return;
        }
        if (word.hasSpace || word.firstCaret >= 0) {
            out.failure = PairFailure{pair, PairFailure::BadWord, plainText(text + packed, word.length)};
            return;
        }
        if (!items.hasItem()) {
            out.failure = PairFailure{pair, PairFailure::MissingTranslation, {}};
            return;
        }
        const qsizetype wordLength = word.length;
        Unit* value = text + packed + wordLength;
        const auto translation = items.template read<false>(packed + wordLength);
        qsizetype valueLength = translation.length;
        if (valueLength > 0 && value[0] == kQuote) {
            valueLength = joinTranslationPieces(value, valueLength);
        } else if (translation.firstCaret >= 0) {
            // Often the only break is the line end before the next pair: the empty pieces at
            // the end vanish, and that is all there is to do.
            qsizetype kept = valueLength;
            while (kept > translation.firstCaret && value[kept - 1] == kCaret)
                --kept;
            valueLength = kept == translation.firstCaret ? kept : joinTranslationPieces(value, valueLength);
        }
        out.add(*keyHash<false>(text + packed, wordLength, text + items.end()), wordLength, valueLength);
        packed += wordLength + valueLength;
    }
}

// Where a second thread can start reading pairs: just after the delimiter that opens a line at
// or after the middle of the data section. Whether a word opens there is only known once the
// first side has been read up to it: a quoted item may run across it, or the item that the
// line ends may be a word, which the line end makes a faulty one. Nothing when there is no
// such place close after the middle.
template <typename Unit> std::optional<qsizetype> splitPoint(const Unit* text, const DataSection& data) {
    if (data.delimiter == kCaret || data.delimiter == kQuote)
        return std::nullopt; // line ends separate items too, or every item may be quoted
    const qsizetype middle = data.begin + (data.end - data.begin) / 2;
    // A delimiter that ends the text opens one more, empty, item: the second side must not
    // start at the end.
    const qsizetype searchEnd = std::min(data.end - 2, middle + 65536);
    for (qsizetype at = middle; at < searchEnd; ++at) {
        if (isLineEnd(text[at]) && text[at + 1] == data.delimiter)
            return at + 2;
    }
    return std::nullopt;
}

// Reads the data section's pairs into `pairs`, packing them over the text from its start. A
// long section is split at a line in its middle: this thread reads the second side while a
// second thread reads the first, and the second side's pairs are then moved down to follow
// the first side's. The first side goes to whichever thread comes to it first, so that on a
// busy machine, where the second thread may not run for a while, nobody waits for it.
// Returns false, with the text read no further than the first side, when the second side
// turns out not to begin with a word: the text has to be read again, from the file, on one
// side. (Counting the items of the first half beforehand made every large file wait for a
// pass over half its text.)
template <typename Unit>
[[nodiscard]] bool readDataSection(Unit* text, const DataSection& data, qsizetype twoThreadMinimum,
                                   PackedPairs& pairs) {
    // Found before anything is written over the text.
    const std::optional<qsizetype> split =
        data.end - data.begin >= twoThreadMinimum ? splitPoint(text, data) : std::nullopt;
    ItemScanner<Unit> items(text, data.begin, data.end, data.delimiter);
    if (!items.hasItem())
        return true;               // one empty line: nothing to discard, no entries
    items.template read<false>(0); // the first item is discarded
    if (!split || !items.hasItem() || items.position() >= *split) {
        readPairs(text, items, -1, pairs);
        return true;
    }
    // The first side's scan ends with the delimiter at the split point, so it reads nothing
    // that the second side writes; the second side packs its pairs from just after it.
    const qsizetype firstBegin = items.position();
    const qsizetype secondBegin = *split;

    // Whichever side is done first prefaults the pages of the first side's lists that the
    // second side's are to be copied to, while the other side reads on, and stops when it is
    // done: a page fault on the first write to a page costs microseconds, and the copies would
    // meet a thousand such pages at once (benchmark Load). Each side knows its own count of pairs
    // and reckons the other's from the two sides' lengths, a little short, so that no page is
    // faulted in for nothing. Should the first side's lists grow meanwhile, the pages asked for are in memory
    // they have let go: no harm, since asking never changes what a page holds. A side that
    // fails counts as done.
    const double secondPerFirst =
        static_cast<double>(data.end - secondBegin) / static_cast<double>(secondBegin - firstBegin);
    const std::array<std::uint32_t*, 3> firstLists = {pairs.starts.data() + 1, pairs.keyLengths.data(),
                                                      pairs.hashes.data()};
    const std::size_t firstRoom =
        std::min({pairs.starts.capacity() - 1, pairs.keyLengths.capacity(), pairs.hashes.capacity()});
    std::atomic<int> sidesDone{0};
    const auto prepareJoin = [&](double firstPairs, double secondPairs) {
        if (sidesDone.fetch_add(1) != 0)
            return;                                         // the other side is done: the copies come now
        constexpr std::size_t kStep = std::size_t{1} << 16; // entries of each list at a time
        const auto from = static_cast<std::size_t>(firstPairs);
        const std::size_t to = std::min(from + static_cast<std::size_t>(secondPairs), firstRoom);
        for (std::size_t at = from; at < to && sidesDone.load() == 1; at += kStep) {
            for (std::uint32_t* list : firstLists)
                prefaultPages(list + at, std::min(kStep, to - at) * sizeof(std::uint32_t));
        }
    };
    constexpr double kShort = 0.98;

    std::atomic<bool> firstTaken{false};
    std::exception_ptr firstFailed;
    // Whether the first side's scan stopped at the split point with an item ended by the
    // delimiter there: then everything it read is as a scan of the whole text reads it, faults
    // included. Without a fault, that item was a translation, and a word opens the second
    // side. Otherwise the scan ran into the split point within an item (a word, or a quoted
    // item that goes on past it).
    bool firstExact = false;
    const auto readFirstSide = [&] {
        if (firstTaken.exchange(true))
            return;
        try {
            ItemScanner<Unit> firstItems(text, firstBegin, secondBegin, data.delimiter);
            readPairs(text, firstItems, secondBegin, pairs);
            firstExact = firstItems.hasItem();
            const auto firstPairs = static_cast<double>(pairs.keyLengths.size());
            prepareJoin(firstPairs, firstPairs * secondPerFirst * kShort);
        } catch (...) {
            firstFailed = std::current_exception();
            sidesDone.fetch_add(1);
        }
    };
    std::thread reader;
    try {
        reader = std::thread(readFirstSide);
    } catch (const std::system_error&) {
        // No second thread: this one reads both sides.
    }
    PackedPairs second;
    std::exception_ptr secondFailed;
    try {
        second.starts.push_back(static_cast<std::uint32_t>(secondBegin));
        second.reserve(static_cast<std::size_t>((data.end - secondBegin) / 16 + 1024));
        ItemScanner<Unit> secondItems(text, secondBegin, data.end, data.delimiter);
        readPairs(text, secondItems, -1, second);
        const auto secondPairs = static_cast<double>(second.keyLengths.size());
        prepareJoin(secondPairs / secondPerFirst * kShort, secondPairs);
    } catch (...) {
        secondFailed = std::current_exception();
        sidesDone.fetch_add(1);
    }
    readFirstSide(); // unless the second thread has begun it
    if (reader.joinable())
        reader.join();
    if (firstFailed)
        std::rethrow_exception(firstFailed);
    if (firstExact && pairs.failure)
        return true; // the first fault in file order wins
    if (secondFailed)
        std::rethrow_exception(secondFailed);
    if (!firstExact)
        return false; // no word opens the second side

    // The second side's text moves down to follow the first side's, and its hashes join the
    // first side's, beside the joining of the other lists.
    const std::uint32_t firstEnd = pairs.starts.back();
    const std::uint32_t shift = static_cast<std::uint32_t>(secondBegin) - firstEnd;
    BesideJob mover([&] {
        std::memmove(text + firstEnd, text + secondBegin,
                     (second.starts.back() - firstEnd - shift) * sizeof(Unit));
        pairs.hashes.insert(pairs.hashes.end(), second.hashes.begin(), second.hashes.end());
    });
    const std::size_t firstPairs = pairs.keyLengths.size();
    std::transform(second.starts.begin() + 1, second.starts.end(), std::back_inserter(pairs.starts),
                   [shift](std::uint32_t start) { return start - shift; });
    pairs.keyLengths.insert(pairs.keyLengths.end(), second.keyLengths.begin(), second.keyLengths.end());
    mover.wait();
    if (second.failure) {
        pairs.failure = std::move(second.failure);
        pairs.failure->pair += firstPairs;
    }
    return true;
}

} // namespace

Dictionary::Dictionary() = default;
Dictionary::~Dictionary() = default;

void Dictionary::Load(QString fileName, const LoadOptions& options) {
    load([&fileName] { return readDictionaryFile(fileName, kMissingFile); }, options);
}

void Dictionary::LoadBytes(const QByteArray& bytes, const LoadOptions& options) {
    load([&bytes] { return decodeDictionaryBytes(bytes); }, options);
}

void Dictionary::load(const std::function<DictionaryText()>& readText, const LoadOptions& options) {
    DictionaryText text;
    PackedPairs pairs;
    // Reads the file and its pairs; false when the text has to be read again on one side.
    const auto readFile = [&](qsizetype twoThreadSize) {
        text = readText();
        // Room for a pair every sixteen units, more than real dictionaries hold (their lines
        // run to forty or fifty), so that the lists need not grow; pages never used are never
        // touched.
        pairs = PackedPairs();
        pairs.starts.push_back(0);
        pairs.reserve(static_cast<std::size_t>(text.size() / 16 + 1024));
        const auto read = [&](auto* units, qsizetype size) {
            const DataSection data = readHeader(units, size, version);
            return readDataSection(units, data, twoThreadSize, pairs);
        };
        if (text.isWide)
            return read(reinterpret_cast<char16_t*>(text.wide.data()), text.wide.size());
        return read(reinterpret_cast<std::uint8_t*>(text.narrow.data()), text.narrow.size());
    };
    if (!readFile(options.twoThreadMinimum)) {
        text = DictionaryText(); // let go of the first reading before the second
        pairs = PackedPairs();
        readFile(std::numeric_limits<qsizetype>::max());
    }
    // A repeated key fails at its own pair, which may come before a pair that failed its checks.
    const std::optional<WordIndex::RepeatedKey> repeated =
        words.append(std::move(text), std::move(pairs.starts), std::move(pairs.keyLengths),
                     std::move(pairs.hashes), options.secondThreadMinimum);
    if (repeated && (!pairs.failure || repeated->pair < pairs.failure->pair))
        throw DictionaryError(repeatedWordMessage(repeated->word, repeated->pair + 1));
    if (pairs.failure)
        throw DictionaryError(pairs.failure->message());
}

void Dictionary::Translate(QString word, LineList& out, bool pieces) const {
    out.Clear();
    const QStringView text(word);
    const qsizetype longest = words.longestKey();
    // The line of a piece that the dictionary knows, for `add`.
    const auto addIfKnown = [this](QStringView piece, std::uint32_t entry, const auto& add) {
        if (entry == WordIndex::kNoEntry || words.hasEmptyValue(entry))
            return;
        QString line;
        line.append(piece).append(u" - ");
        words.appendValue(entry, line);
        add(std::move(line));
    };
    const auto addToOut = [&out](QString&& line) { out.Add(line); };
    if (!text.isEmpty() && text.size() <= longest) {
        KeyHash hash;
        for (const QChar unit : text)
            hash.add(unit.unicode());
        addIfKnown(text, words.find(text, hash.value()), addToOut);
    }
    if (!pieces)
        return;
    // Every piece by start, then by length; none longer than the longest key can be known.
    std::vector<char16_t> codes(static_cast<std::size_t>(text.size()));
    std::transform(text.begin(), text.end(), codes.begin(),
                   [](QChar unit) { return KeyHash::code(unit.unicode()); });
    const auto addPiecesFrom = [&](qsizetype fromStart, qsizetype toStart, const auto& add) {
        std::vector<std::uint32_t> entries(static_cast<std::size_t>(std::min(text.size(), longest)));
        for (qsizetype start = fromStart; start < toStart; ++start) {
            const auto found =
                std::span(entries).first(static_cast<std::size_t>(std::min(text.size() - start, longest)));
            words.findPrefixes(text.sliced(start), codes.data() + start, found);
            for (std::size_t i = 0; i < found.size(); ++i) {
                const auto length = static_cast<qsizetype>(i) + 1;
                if (length != text.size()) // the word itself is not a piece
                    addIfKnown(text.sliced(start, length), found[i], add);
            }
        }
    };
    // A long text, as a pasted one is, is read in two halves by start, the second beside this
    // thread into lines of its own that follow the first half's.
    const qsizetype half = text.size() / 2;
    std::vector<QString> secondLines;
    BesideJob second(static_cast<std::size_t>(text.size() - half) * static_cast<std::size_t>(longest),
                     words.secondThreadMinimum(), [&] {
                         addPiecesFrom(half, text.size(), [&secondLines](QString&& line) {
                             secondLines.push_back(std::move(line));
                         });
                     });
    addPiecesFrom(0, half, addToOut);
    second.wait();
    for (const QString& line : secondLines)
        out.Add(line);
}

void Dictionary::ListAll(LineList& out) const {
    QString listing;
    words.appendEntries(listing, u" - ", u"\r\n");
    out.Clear();
    out.Add(listing);
}
