/*
 * Checks a dictionary file's bytes for the problems that stop it loading and for warnings that do
 * not. scanDictionaryProblems first looks at the raw bytes for UTF-8 without a byte-order mark,
 * then decodes them and runs a Scan over either one-byte windows-1251 units or UTF-16 units. Scan
 * checks the four header lines and splits the data section into items, which it takes as word and
 * meaning in turn; it checks each word as it comes and records its hash and place. Once every item
 * is taken, findRepeats groups the hashes to report repeated keys and the е spellings of ё words.
 * The problems are then sorted by position and, unless all are wanted, cut to the first.
 */
#include "ProblemScan.h"

#include "Compiler.h"
#include "DictionaryText.h"
#include "LowerCase.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#if VYAZ_SSE2
#include <emmintrin.h>
#endif

namespace {

const QString kBadHeader =
    QStringLiteral("Файл поврежден или не является словарем (первая строка - Vyaznoslov) минимум 4 стоки:) ");
const QString kBadVersion =
    QStringLiteral("В словаре во 2 строке должна быть версия словаря (целое число,больше "
                   "ноля) \nстрока не может быть пустой или отрицательной.");
const QString kBadDelimiter = QStringLiteral("В словаре в 3 строке должен быть один знак - разделитель.\n"
                                             "Так же, строка не может быть пустой.");
const QString kMissingMeaning = QStringLiteral("В словаре не найден ожидаемый перевод, возможно пропущен "
                                               "служебный-разделяющий символ, возможно где то в середине.");

// Pair numbers count from 1: the word of the first pair is item 1 of the data section.
QString emptyWordMessage(qsizetype pair) {
    return QStringLiteral("В словаре присудствует пустое слово удалите его.\nОжидаемое слово по счету - ") +
           QString::number(pair);
}
QString spaceMessage(const QString& word, qsizetype pair) {
    return QStringLiteral("В словаре присудствует слово(") + word +
           QStringLiteral(") содержащее пробелы или переносы - исправте его.\nОжидаемое слово по счету - ") +
           QString::number(pair);
}
QString repeatMessage(const QString& word, qsizetype pair) {
    return QStringLiteral("В словаре присудствует дубликат слова(") + word +
           QStringLiteral(") - удалите его.\nОжидаемое слово по счету - ") + QString::number(pair);
}

constexpr char16_t kYo = 0x0451; // ё
constexpr char16_t kYe = 0x0435; // е

// unicodeOf gives a unit's character and lowerOf its lowered one. A byte goes through the
// windows-1251 tables, and a UTF-16 unit is taken as it stands or through lowerCaseUnit, so the
// Scan template reads either text alike.
inline char16_t unicodeOf(unsigned char unit) {
    return kWindows1251[unit];
}
inline char16_t unicodeOf(char16_t unit) {
    return unit;
}
inline char16_t lowerOf(unsigned char unit) {
    return kWindows1251Lower[unit];
}
inline char16_t lowerOf(char16_t unit) {
    return lowerCaseUnit(unit);
}

// A running hash of a key's lowered units in order. finishHash mixes it so that its top bits,
// which pick a group in findRepeats, depend on every unit. A ё word's е spelling is hashed the
// same way, so a key gives one hash however it was reached.
inline std::uint64_t mixUnit(std::uint64_t hash, char16_t unit) {
    return (hash ^ unit) * 0x9E3779B97F4A7C15ULL;
}
inline std::uint64_t finishHash(std::uint64_t hash) {
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ULL;
    return hash ^ (hash >> 32);
}

// These classes feed addWord's warnings: a word with both a Latin and a Cyrillic letter is
// reported as mixing them.
bool isLatinLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7);
}
bool isCyrillicLetter(char16_t c) {
    return c >= 0x0400 && c <= 0x052F && (c < 0x0482 || c > 0x0489);
}
// Declared ahead because classOf uses it before its definition.
bool isControl(char16_t c);

// What the warnings ask of a character, as bits, looked up for a windows-1251 byte; kYoLetter
// marks ё and Ё.
enum : unsigned char { kLatin = 1, kCyrillic = 2, kControl = 4, kYoLetter = 8 };
// The ё test is on the lowered unit, so both ё and Ё get kYoLetter.
unsigned char classOf(char16_t c) {
    return static_cast<unsigned char>((isLatinLetter(c) ? kLatin : 0) |
                                      (isCyrillicLetter(c) ? kCyrillic : 0) | (isControl(c) ? kControl : 0) |
                                      (lowerCaseUnit(c) == kYo ? kYoLetter : 0));
}
// The byte overload reads each class from a table built once from kWindows1251, so a narrow word
// costs one load per unit; UTF-16 units are classed one by one.
inline unsigned char classOf(unsigned char unit) {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> classes{};
        for (std::size_t b = 0; b < 256; ++b)
            classes[b] = classOf(kWindows1251[b]);
        return classes;
    }();
    return table[unit];
}
bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The version rule of line 2; false when the line is no number.
template <typename Unit> bool parseVersion(const Unit* line, qsizetype size, std::int32_t& version) {
    // Accepted: leading spaces, an optional sign, then decimal digits, or hex digits after $, x,
    // X, 0x or 0X, and nothing more; a trailing space fails.
    qsizetype i = 0;
    while (i < size && line[i] == ' ')
        ++i;
    bool negative = false;
    if (i < size && (line[i] == '+' || line[i] == '-'))
        negative = line[i++] == '-';
    bool hex = false;
    if (i < size && (line[i] == '$' || line[i] == 'x' || line[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < size && line[i] == '0' && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // An empty line, or one that ends after its sign or prefix, holds no digits.
    if (i == size)
        return false;
    std::uint64_t value = 0;
    for (; i < size; ++i) {
        const char16_t c = unicodeOf(line[i]);
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return false;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // Checked after every digit, so the 64-bit value cannot overflow. The decimal limit is
        // 2147483648 so that -2147483648 can still parse.
        if (value > (hex ? 0xFFFFFFFFull : 0x80000000ull))
            return false;
    }
    // Hex gives the 32 bits as they stand: $FFFFFFFF is -1, and so is -$1, and run then refuses
    // both as negative.
    if (hex) {
        const auto bits = static_cast<std::uint32_t>(value);
        version = static_cast<std::int32_t>(negative ? 0u - bits : bits);
        return true;
    }
    // Decimal keeps to int32: 2147483648 fails here, while -2147483648 passes.
    if (!negative && value > 0x7FFFFFFFull)
        return false;
    version = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                                 : static_cast<std::int64_t>(value));
    return true;
}

// A word of the file as far as repeats need it.
// 32 bits are enough where the loader's own offsets are 32 bits: a file it reads holds fewer
// than 2^32 units, so fewer lines and pairs too.
struct WordRecord {
    // finishHash of the lowered units, so equal keys always have equal hashes.
    std::uint64_t hash;
    std::uint32_t start; // of the item, its opening quotation mark included
    std::uint32_t line;
    std::uint32_t lineStart;
    // The pair number, counting from 1.
    std::uint32_t pair;
    std::uint32_t length; // units of the item
    // Whether the item opens with a quotation mark, so that itemOf and forEachUnit can read its
    // text back.
    bool quoted;
    bool repeated; // an earlier word has its key
};

// One pass over a decoded dictionary, with Unit as unsigned char for windows-1251 bytes or
// char16_t for UTF-16. It holds the text by pointer and the options and result by reference, so
// all three must outlive it.
template <typename Unit> class Scan {
  public:
    Scan(const Unit* text, qsizetype size, const ProblemScanOptions& options, ProblemScanResult& result)
        : text_(text), size_(size), options_(options), result_(result) {}

    void run() {
        qsizetype lineStarts[4] = {0, 0, 0, 0};
        qsizetype lines = 0;
        qsizetype pos = 0;
        // Line i ends at lineEnds[i]; the next starts after its line end.
        qsizetype lineEnds[3] = {0, 0, 0};
        // Splits off at most four lines, where CR, LF and CR LF each end one line. A fourth line
        // counts only if some unit follows the third line end, so three lines and a final line end
        // leave lines at 3.
        while (lines < 4 && pos < size_) {
            lineStarts[lines] = pos;
            while (pos < size_ && text_[pos] != '\r' && text_[pos] != '\n')
                ++pos;
            if (lines < 3)
                lineEnds[lines] = pos;
            ++lines;
            if (pos < size_)
                pos += (text_[pos] == '\r' && pos + 1 < size_ && text_[pos + 1] == '\n') ? 2 : 1;
        }
        static constexpr char kMagic[] = "Vyaznoslov";
        const qsizetype magicLength = sizeof(kMagic) - 1;
        // The first line must be exactly kMagic. Its ASCII bytes have the same values in
        // windows-1251 and UTF-16, so one comparison serves both texts.
        bool magic = lines >= 1 && lineEnds[0] - lineStarts[0] == magicLength;
        for (qsizetype i = 0; magic && i < magicLength; ++i)
            magic = text_[i] == static_cast<unsigned char>(kMagic[i]);
        if (!magic || lines < 4) {
            add(DictionaryProblem::Kind::BadHeader, magic ? lines + 1 : 1, 1, kBadHeader);
            return;
        }
        std::int32_t version = -1;
        if (!parseVersion(text_ + lineStarts[1], lineEnds[1] - lineStarts[1], version) || version < 0) {
            add(DictionaryProblem::Kind::BadVersion, 2, 1, kBadVersion);
            return;
        }
        // The third line must be exactly one unit, which becomes the delimiter. It can never be CR
        // or LF, since either of those ends the line.
        if (lineEnds[2] - lineStarts[2] != 1) {
            add(DictionaryProblem::Kind::BadDelimiter, 3, 1, kBadDelimiter);
            return;
        }
        delimiter_ = text_[lineStarts[2]];
        delimiterIsCaret_ = delimiter_ == '^';
        // stops_ lists the units below 256 that nextStop halts at: the line ends, so that lines
        // are counted, and the delimiter. A UTF-16 delimiter of 256 or more is compared by stopsAt
        // directly.
        stops_['\r'] = stops_['\n'] = true;
        if (static_cast<std::size_t>(delimiter_) < stops_.size())
            stops_[static_cast<std::size_t>(delimiter_)] = true;
        if (delimiterIsCaret_)
            stops_['^'] = true;
        // A line end at the very end of the text starts no further line: it is no caret.
        end_ = size_;
        // For example, data ending in x followed by CR LF gets an end_ just after the x, so a
        // caret-delimited file takes no empty last item from its final line end.
        if (end_ > lineStarts[3] && (text_[end_ - 1] == '\n' || text_[end_ - 1] == '\r')) {
            end_ -= (text_[end_ - 1] == '\n' && end_ - 2 >= lineStarts[3] && text_[end_ - 2] == '\r') ? 2 : 1;
        }
        if (!options_.knownKey) {
            // Most dictionaries spend some 40 to 60 bytes on an entry.
            const auto expected = static_cast<std::size_t>((end_ - lineStarts[3]) / 48);
            records_.reserve(expected);
        }
        // The data section starts at the fourth line, so line_ counts on from 4.
        pos_ = lineStarts[3];
        line_ = 4;
        lineStart_ = pos_;
        walkItems();
    }

  private:
    // An item's place and size as they stand in the text; its units are read back through
    // forEachUnit.
    struct Item {
        qsizetype start;
        qsizetype line;
        qsizetype lineStart;
        qsizetype length; // units of the item, quotation marks included
        bool quoted;
    };

    bool lineEndAt(qsizetype i) const { return text_[i] == '\r' || text_[i] == '\n'; }
    bool stopsAt(Unit unit) const {
        return static_cast<std::size_t>(unit) < stops_.size() ? stops_[static_cast<std::size_t>(unit)]
                                                              : unit == delimiter_;
    }
    // The first unit from `from` on that may end an unquoted item or a line, or end_.
    qsizetype nextStop(qsizetype from) const {
#if VYAZ_SSE2
        // Sixteen bytes or eight UTF-16 units compared at once with the delimiter, CR and LF (a
        // caret delimiter is the only other stop).
        if constexpr (sizeof(Unit) == 1) {
            // This loop only loads while sixteen units remain before end_, so no load reaches past
            // it; the tail is left to the scalar loop.
            const __m128i delimiter = _mm_set1_epi8(static_cast<char>(delimiter_));
            for (; end_ - from >= 16; from += 16) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + from));
                const int stops =
                    _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(units, delimiter),
                                                                _mm_cmpeq_epi8(units, _mm_set1_epi8('\r'))),
                                                   _mm_cmpeq_epi8(units, _mm_set1_epi8('\n'))));
                // Each set bit of the mask marks a stopping byte, and the lowest set bit marks the
                // first.
                if (stops != 0)
                    return from + std::countr_zero(static_cast<unsigned>(stops));
            }
        } else {
            const __m128i delimiter = _mm_set1_epi16(static_cast<short>(delimiter_));
            for (; end_ - from >= 8; from += 8) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + from));
                const int stops =
                    _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, delimiter),
                                                                _mm_cmpeq_epi16(units, _mm_set1_epi16('\r'))),
                                                   _mm_cmpeq_epi16(units, _mm_set1_epi16('\n'))));
                // _mm_movemask_epi8 gives two bits per 16-bit unit, so the first set bit is halved
                // into a unit count: bit 6 means the fourth unit, at from + 3.
                if (stops != 0)
                    return from + std::countr_zero(static_cast<unsigned>(stops)) / 2;
            }
        }
#endif
        // This loop finishes the tail, and it does the whole search where SSE2 is not used.
        while (from < end_ && !stopsAt(text_[from]))
            ++from;
        return from;
    }
    // With a caret delimiter every line end also separates items. With any other delimiter a line
    // end is part of the item it falls in.
    bool separatorAt(qsizetype i) const {
        return delimiterIsCaret_ ? (text_[i] == '^' || lineEndAt(i)) : text_[i] == delimiter_;
    }
    // Called only with pos_ on a line end. A CR LF pair counts as one line end, as does a lone CR
    // or LF.
    void passLineEnd() {
        pos_ += (text_[pos_] == '\r' && pos_ + 1 < end_ && text_[pos_ + 1] == '\n') ? 2 : 1;
        ++line_;
        lineStart_ = pos_;
    }
    void passUnit() {
        if (lineEndAt(pos_))
            passLineEnd();
        else
            ++pos_;
    }

    // Characters from a line's start to a position, plus one.
    qsizetype column(qsizetype lineStart, qsizetype at) const {
        // In UTF-16 the low half of a surrogate pair adds nothing, so the pair counts as one
        // character; in windows-1251 each byte counts as one.
        qsizetype column = 1;
        for (qsizetype i = lineStart; i < at; ++i) {
            if constexpr (sizeof(Unit) == 2) {
                if (QChar::isLowSurrogate(text_[i]) && i > lineStart && QChar::isHighSurrogate(text_[i - 1]))
                    continue;
            }
            ++column;
        }
        return column;
    }

    // The item splitting rule over the joined data section, where every line end is a caret.
    void walkItems() {
        // An empty data section has no items, so it reports nothing and this return skips the
        // repeat search and the sorting.
        if (pos_ >= end_)
            return;
        for (;;) {
            // An item is quoted only when its first unit is a quotation mark; a mark later in an
            // unquoted item is plain text.
            Item item{pos_, line_, lineStart_, 0, text_[pos_] == '"'};
            bool closed = true;
            if (item.quoted) {
                ++pos_;
                // closed stays false if end_ comes first. The item then runs to the end of the
                // data, and the scan stops once it is taken.
                closed = false;
                while (pos_ < end_) {
                    if (text_[pos_] == '"') {
                        // Two marks in a row stand for one mark and do not close the item.
                        // passUnit keeps the line count right across line ends inside the quotes.
                        if (pos_ + 1 < end_ && text_[pos_ + 1] == '"') {
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        closed = true;
                        break;
                    }
                    passUnit();
                }
            } else {
                // Most of a file is meanings: its units are passed by a table lookup each until
                // one that may end the item or a line.
                for (;;) {
                    // A stop that is no separator can only be a line end in a file whose delimiter
                    // is not a caret. It is passed as part of the item and the search goes on.
                    pos_ = nextStop(pos_);
                    if (pos_ >= end_ || separatorAt(pos_))
                        break;
                    passLineEnd();
                }
            }
            item.length = pos_ - item.start;
            // The scan stops when takeItem asks it to, after an unclosed quoted item, or at the
            // end of the data.
            if (!takeItem(item) || !closed || pos_ >= end_)
                break;
            // After a closing quotation mark that no separator follows, the next item starts at
            // that very unit.
            if (separatorAt(pos_)) {
                passUnit();
                // A separator as the last unit of the data leaves one empty item after it. That
                // item is reported as an empty word if it falls on a word, and completes its pair
                // if it falls on a meaning.
                if (pos_ == end_) {
                    takeItem(Item{pos_, line_, lineStart_, 0, false});
                    break;
                }
            }
        }
        // A word whose meaning never came is reported at the word, unless the word already failed
        // its own check.
        if (pendingWord_ && !pendingWordFailed_)
            addAt(DictionaryProblem::Kind::MissingMeaning, pendingItem_, kMissingMeaning);
        if (!options_.knownKey)
            findRepeats();
        // The е/ё warnings wait for findRepeats, which marks the ё words that have a known е form.
        // They are skipped once a problem is found, unless all problems are asked for.
        if (options_.warnings && (options_.all || result_.problems.empty()))
            warnAboutYo();
        // Repeats are found once all words are known.
        std::stable_sort(result_.problems.begin(), result_.problems.end(),
                         [](const DictionaryProblem& a, const DictionaryProblem& b) {
                             return a.line != b.line ? a.line < b.line : a.column < b.column;
                         });
        // Sorting before cutting makes the one problem kept the earliest in the file, whichever
        // check found it, since a repeat found last may stand before a bad word.
        if (!options_.all && result_.problems.size() > 1)
            result_.problems.resize(1);
    }

    // Takes the next item; false when the scan should stop.
    bool takeItem(const Item& item) {
        // Item 0, which comes before the first separator of the data, belongs to no pair. Odd
        // items are words and even items are meanings: items 1 and 2 make pair 1, and items 3 and
        // 4 make pair 2.
        const qsizetype index = items_++;
        if (index == 0)
            return true;
        if (index % 2 == 1) {
            pendingWord_ = true;
            pendingItem_ = item;
            pendingWordFailed_ = !checkWord(item, (index + 1) / 2);
            // A failed word stops the scan unless all problems are wanted. Its meaning is then
            // skipped, neither checked nor added.
            return pendingWordFailed_ ? options_.all : true;
        }
        pendingWord_ = false;
        // A word is added only once its meaning arrives, so a word left without one never counts
        // for repeats.
        if (!pendingWordFailed_)
            return addWord(pendingItem_, index / 2);
        return true;
    }

    // The units of an item's text: without its quotation marks, each doubled one once.
    template <typename Visit> void forEachUnit(const Item& item, Visit visit) const {
        if (!item.quoted) {
            for (qsizetype i = item.start; i < item.start + item.length; ++i)
                visit(i);
            return;
        }
        // Inside a quoted item a quotation mark is either half of a pair or the closing one.
        const qsizetype end = item.start + item.length;
        // A closing mark ends the text, and an unclosed item runs to its end. For the item "a""b"
        // the units visited are a, the second mark of the pair, and b.
        for (qsizetype i = item.start + 1; i < end; ++i) {
            if (text_[i] == '"') {
                if (i + 1 >= end || text_[i + 1] != '"')
                    return;
                ++i;
            }
            visit(i);
        }
    }

    // The word as the file writes it, with a caret for each line end.
    QString wordText(const Item& item) const {
        QString word;
        forEachUnit(item, [&](qsizetype i) {
            // The LF of a CR LF pair is dropped so that the pair shows as a single caret.
            if (text_[i] == '\n' && i > item.start && text_[i - 1] == '\r')
                return;
            word.append(QChar(lineEndAt(i) ? u'^' : unicodeOf(text_[i])));
        });
        return word;
    }
    QString keyText(const Item& item) const {
        QString key;
        // The key is made of the word's units lowered one by one, which makes it comparable with
        // other words' keys and with what knownKey is asked.
        forEachUnit(item, [&](qsizetype i) { key.append(QChar(lowerOf(text_[i]))); });
        return key;
    }

    // The checks of a word before its meaning is known; false when it fails one.
    bool checkWord(const Item& item, qsizetype pair) {
        bool empty = true;
        bool spaced = false;
        forEachUnit(item, [&](qsizetype i) {
            empty = false;
            // A space, a caret or a line end each counts as spacing, whatever the delimiter is.
            spaced = spaced || text_[i] == ' ' || text_[i] == '^' || lineEndAt(i);
        });
        if (empty) {
            addAt(DictionaryProblem::Kind::EmptyWord, item, emptyWordMessage(pair));
            return false;
        }
        if (spaced) {
            addAt(DictionaryProblem::Kind::WordWithSpace, item, spaceMessage(wordText(item), pair));
            return false;
        }
        return true;
    }

    // Adds a word that has its meaning; false when the scan should stop.
    bool addWord(const Item& item, qsizetype pair) {
        // One pass over the word: its letters' classes and, without a loaded index, its hash.
        std::uint64_t hash = 0;
        unsigned classes = 0;
        // Without knownKey the scan keeps records for its own repeat search. With it, the lookups
        // go to knownKey and no hash is needed.
        if (!options_.knownKey)
            forEachUnit(item, [&](qsizetype i) {
                hash = mixUnit(hash, lowerOf(text_[i]));
                classes |= classOf(text_[i]);
            });
        else
            forEachUnit(item, [&](qsizetype i) { classes |= classOf(text_[i]); });
        const bool yo = (classes & kYoLetter) != 0;
        // yo is read before the classes are cleared, so ё words are gathered even with warnings
        // off. Clearing the classes turns off the control and mixed-letter warnings.
        if (!options_.warnings)
            classes = 0;
        // Records hold 32-bit offsets, so they are made only for texts whose size fits in them.
        if (!options_.knownKey && size_ <= qsizetype{0xFFFFFFFF})
            records_.push_back(WordRecord{finishHash(hash), static_cast<std::uint32_t>(item.start),
                                          static_cast<std::uint32_t>(item.line),
                                          static_cast<std::uint32_t>(item.lineStart),
                                          static_cast<std::uint32_t>(pair),
                                          static_cast<std::uint32_t>(item.length), item.quoted, false});
        qsizetype control = -1;
        // The first control unit is searched for only when the classes show there is one, and its
        // column is the one reported.
        if (classes & kControl)
            forEachUnit(item, [&](qsizetype i) {
                if (control < 0 && (classOf(text_[i]) & kControl))
                    control = i;
            });
        if (control >= 0)
            warn(item.line, column(item.lineStart, control),
                 QStringLiteral("the word (") + wordText(item) +
                     QStringLiteral(") holds a control character (U+") +
                     QString::number(unicodeOf(text_[control]), 16).toUpper().rightJustified(4, u'0') +
                     QStringLiteral("), which no one can type"));
        // Both bits are set when the word has at least one Latin and one Cyrillic letter, such as
        // a Cyrillic word with one Latin o.
        if ((classes & (kLatin | kCyrillic)) == (kLatin | kCyrillic))
            warn(item.line, column(item.lineStart, item.start),
                 QStringLiteral("the word (") + wordText(item) +
                     QStringLiteral(") mixes Latin and Cyrillic letters, which no one can type"));
        if (yo)
            yoWords_.push_back(
                YoWord{item, options_.knownKey ? -1 : static_cast<qsizetype>(records_.size()) - 1});
        return true;
    }

    // Finds the words whose key an earlier word has, and the ё words whose spelling with е is a
    // word. The hashes are first put in groups by their top bits, in file order, so that each
    // group's table fits the cache: a table of all the words would miss it at every word.
    void findRepeats() {
        const std::size_t count = records_.size();
        int bits = 0;
        // bits becomes the least number, at most 24, with 256 << bits at least the count, so a
        // group holds on average 128 to 256 words. For example, 100,000 words give bits 9: 512
        // groups of about 195 words each.
        while (bits < 24 && (std::size_t{256} << bits) < count)
            ++bits;
        const auto groupOf = [bits](std::uint64_t hash) {
            return bits == 0 ? std::size_t{0} : static_cast<std::size_t>(hash >> (64 - bits));
        };
        const std::size_t groups = std::size_t{1} << bits;
        std::vector<std::uint32_t> wordStarts(groups + 1, 0);
        std::vector<std::uint32_t> yoStarts(groups + 1, 0);
        std::vector<std::uint64_t> yoHashes(yoWords_.size());
        std::vector<QString> yoKeys(yoWords_.size());
        // Counting sort: each group's count goes one slot up, so that the running sums below leave
        // each group's start in wordStarts[g] and its end in wordStarts[g + 1].
        for (const WordRecord& record : records_)
            ++wordStarts[groupOf(record.hash) + 1];
        for (std::size_t i = 0; i < yoWords_.size(); ++i) {
            yoKeys[i] = keyText(yoWords_[i].item);
            // The ё word's key with every ё made е, hashed like a word's key so that it lands in
            // the group where such a word would be.
            yoKeys[i].replace(QChar(kYo), QChar(kYe));
            std::uint64_t hash = 0;
            for (const QChar c : std::as_const(yoKeys[i]))
                hash = mixUnit(hash, c.unicode());
            yoHashes[i] = finishHash(hash);
            ++yoStarts[groupOf(yoHashes[i]) + 1];
        }
        std::size_t largest = 0;
        for (std::size_t g = 0; g < groups; ++g) {
            // Read before the running sum is added, so largest ends as the count of the biggest
            // single group.
            largest = std::max<std::size_t>(largest, wordStarts[g + 1]);
            wordStarts[g + 1] += wordStarts[g];
            yoStarts[g + 1] += yoStarts[g];
        }
        std::vector<std::uint32_t> words(count);
        std::vector<std::uint32_t> yos(yoWords_.size());
        {
            // next moves each group's start forward. Records are placed in file order, so within a
            // group the first of any equal keys comes first.
            std::vector<std::uint32_t> next(wordStarts.begin(), wordStarts.end() - 1);
            for (std::size_t i = 0; i < count; ++i)
                words[next[groupOf(records_[i].hash)]++] = static_cast<std::uint32_t>(i);
            next.assign(yoStarts.begin(), yoStarts.end() - 1);
            for (std::size_t i = 0; i < yoWords_.size(); ++i)
                yos[next[groupOf(yoHashes[i])]++] = static_cast<std::uint32_t>(i);
        }
        // One table serves every group. It is at least twice the largest group, so each group
        // fills at most half of its part and every probe meets an empty slot.
        std::size_t tableSize = 16;
        while (tableSize < largest * 2)
            tableSize *= 2;
        std::vector<std::uint32_t> table(tableSize, 0); // a record's number plus one
        for (std::size_t g = 0; g < groups; ++g) {
            // Each group uses only the first size slots, a power of two. Its first slot comes from
            // the hash's low bits, while the top bits chose the group.
            const std::size_t size =
                std::max<std::size_t>(16, std::bit_ceil((wordStarts[g + 1] - wordStarts[g]) * 2));
            const std::size_t mask = size - 1;
            // Linear probing: find returns the record whose hash and key both match, or -1, and
            // leaves s at the empty slot where the search ended.
            const auto find = [&](std::uint64_t hash, const auto& equal, std::size_t& s) -> qsizetype {
                for (s = static_cast<std::size_t>(hash) & mask; table[s] != 0; s = (s + 1) & mask) {
                    const std::uint32_t other = table[s] - 1;
                    // Keys are compared only when hashes match, and keyText builds both strings on
                    // each comparison.
                    if (records_[other].hash == hash && equal(other))
                        return other;
                }
                return -1;
            };
            for (std::uint32_t k = wordStarts[g]; k < wordStarts[g + 1]; ++k) {
                WordRecord& record = records_[words[k]];
                std::size_t s = 0;
                const qsizetype earlier = find(
                    record.hash,
                    [&](std::uint32_t other) {
                        return keyText(itemOf(records_[other])) == keyText(itemOf(record));
                    },
                    s);
                // Only first occurrences enter the table, so every repeat is compared with, and
                // points back to, the first word with its key.
                if (earlier < 0) {
                    table[s] = words[k] + 1;
                    continue;
                }
                record.repeated = true;
                const WordRecord& first = records_[static_cast<std::size_t>(earlier)];
                const Item item = itemOf(record);
                // The reference from addAt is valid only until the next problem is added, so it is
                // filled at once.
                DictionaryProblem& problem = addAt(DictionaryProblem::Kind::RepeatedWord, item,
                                                   repeatMessage(wordText(item), record.pair));
                problem.firstLine = first.line;
                problem.firstColumn = column(first.lineStart, first.start);
            }
            // ё words are looked up once all of the group's words are in; one that finds its е
            // spelling is marked known.
            for (std::uint32_t k = yoStarts[g]; k < yoStarts[g + 1]; ++k) {
                std::size_t s = 0;
                const std::uint32_t y = yos[k];
                if (find(
                        yoHashes[y],
                        [&](std::uint32_t other) { return keyText(itemOf(records_[other])) == yoKeys[y]; },
                        s) >= 0)
                    yoWords_[y].known = true;
            }
            // Only the slots this group used are cleared for the next group.
            std::fill(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(size), 0);
        }
    }

    // A word with ё whose spelling with е is a word too. Asked once the whole file is known.
    void warnAboutYo() {
        for (const YoWord& yo : yoWords_) {
            if (yo.record >= 0 && records_[static_cast<std::size_t>(yo.record)].repeated)
                continue; // reported as a repeat already
            QString other = keyText(yo.item);
            other.replace(QChar(kYo), QChar(kYe));
            // With an index loaded, knownKey gives the answer; without one, the mark that
            // findRepeats set does.
            if (options_.knownKey ? options_.knownKey(other) : yo.known)
                warn(yo.item.line, column(yo.item.lineStart, yo.item.start),
                     QStringLiteral("the word (") + wordText(yo.item) +
                         QStringLiteral(") differs only by е/ё from (") + other +
                         QStringLiteral("), which the dictionary holds too"));
        }
    }

    // Rebuilds an item from its record, which keeps everything forEachUnit, wordText and column
    // need.
    static Item itemOf(const WordRecord& record) {
        return Item{record.start, record.line, record.lineStart, record.length, record.quoted};
    }

    DictionaryProblem& add(DictionaryProblem::Kind kind, qsizetype line, qsizetype column,
                           const QString& message) {
        // firstLine and firstColumn stay 0 except in repeats, which set them to the first word's
        // place.
        DictionaryProblem problem{kind, line, column, message, 0, 0};
        result_.problems.push_back(problem);
        return result_.problems.back();
    }
    DictionaryProblem& addAt(DictionaryProblem::Kind kind, const Item& item, const QString& message) {
        return add(kind, item.line, column(item.lineStart, item.start), message);
    }
    void warn(qsizetype line, qsizetype column, const QString& text) {
        result_.warnings.push_back(DictionaryWarning{line, column, text});
    }

    const Unit* text_;
    qsizetype size_;
    const ProblemScanOptions& options_;
    ProblemScanResult& result_;

    Unit delimiter_ = 0;
    bool delimiterIsCaret_ = false;
    std::array<bool, 256> stops_{}; // the units below 256 that may end an unquoted item or a line
    qsizetype end_ = 0;
    qsizetype pos_ = 0;
    qsizetype line_ = 1;
    qsizetype lineStart_ = 0;

    // Items taken so far, item 0 included; takeItem reads this count to tell words from meanings.
    qsizetype items_ = 0;
    // The last word taken, waiting for its meaning, and whether it failed checkWord.
    bool pendingWord_ = false;
    bool pendingWordFailed_ = false;
    Item pendingItem_{};
    std::vector<WordRecord> records_;
    struct YoWord {
        Item item;
        qsizetype record; // its record when the scan keeps them, else -1
        bool known = false;
    };
    std::vector<YoWord> yoWords_;
};

// A file without a byte-order mark whose bytes are UTF-8 with something beyond ASCII: the
// program reads it as windows-1251. Returns where its first such character stands.
bool looksLikeUtf8(const QByteArray& bytes, qsizetype& firstHigh) {
    // The text ends at a NUL, as the loader reads it.
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArrayView text = QByteArrayView(bytes).first(nul < 0 ? bytes.size() : nul);
    // A text with no high byte is plain ASCII and reads the same either way, so it gets no
    // warning.
    const auto high = std::find_if(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
    firstHigh = high == text.end() ? -1 : high - text.begin();
    return firstHigh >= 0 && text.isValidUtf8();
}

void warnAboutUtf8(const QByteArray& bytes, ProblemScanResult& result) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xEF\xBB\xBF"))
        return;
    qsizetype firstHigh = -1;
    if (!looksLikeUtf8(bytes, firstHigh))
        return;
    qsizetype line = 1;
    qsizetype lineStart = 0;
    // Every byte before firstHigh is ASCII, so counting bytes counts characters. An LF, or a CR
    // with no LF after it, starts a line. bytes[i + 1] is at most at firstHigh, so it stays in
    // range.
    for (qsizetype i = 0; i < firstHigh; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && bytes[i + 1] != '\n')) {
            ++line;
            lineStart = i + 1;
        }
    }
    result.warnings.push_back(DictionaryWarning{
        line, firstHigh - lineStart + 1,
        QStringLiteral("the file has no byte-order mark, so the program reads it as windows-1251, but its "
                       "bytes are UTF-8: every letter outside ASCII turns into other letters. Save it as "
                       "UTF-8 with a byte-order mark (BOM), or as windows-1251.")});
}

} // namespace

ProblemScanResult scanDictionaryProblems(QByteArray bytes, const ProblemScanOptions& options) {
    ProblemScanResult result;
    // The UTF-8 check needs the raw bytes, so it runs before they are moved into decoding.
    if (options.warnings)
        warnAboutUtf8(bytes, result);
    const DictionaryText text = decodeDictionaryBytes(std::move(bytes));
    if (text.isWide) {
        Scan<char16_t>(reinterpret_cast<const char16_t*>(text.wide.constData()), text.wide.size(), options,
                       result)
            .run();
    } else {
        Scan<unsigned char>(reinterpret_cast<const unsigned char*>(text.narrow.constData()),
                            text.narrow.size(), options, result)
            .run();
    }
    // The byte check and the scan add warnings in different orders. The stable sort orders them by
    // position and keeps the order of those at the same place.
    std::stable_sort(result.warnings.begin(), result.warnings.end(),
                     [](const DictionaryWarning& a, const DictionaryWarning& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
    return result;
}
