/*
 * Turns a dictionary file's bytes into key-value entries, step by step. decode picks the encoding
 * from the byte-order mark, uses windows-1251 when there is none, and cuts the text at the first
 * NUL. lines splits the text on CR, LF or CR LF. load checks the three header lines, joins the
 * rest with "^" and splits it into items on the file's own delimiter. Items pair off as word and
 * translation, and translationValue turns each "^" in a translation into CR LF. Entries go into
 * the shared words map under lowerCaseKey, so a later load adds to earlier ones. translate and
 * listAll only read that map.
 */
#include "ReferenceDictionary.h"

#include "LowerCase.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <array>

namespace {

// windows-1251 bytes 0x80 to 0xFF as another tool prints them, 0x98 kept as U+0098.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Bytes below 0x80 stay the same code unit. Every other byte indexes the table at byte minus 0x80,
// so each byte gives exactly one unit and decoding never fails.
QString decodeWindows1251(const QByteArray& bytes) {
    QString text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text.append(QChar(byte < 0x80 ? char16_t(byte) : kHighHalf[byte - 0x80u]));
    }
    return text;
}

// Takes two bytes per unit in the order given. A last odd byte is dropped because the loop needs i
// + 1 inside the array. Units are copied as they stand, so a lone surrogate is kept.
QString decodeUtf16(const QByteArray& bytes, bool bigEndian) {
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text.append(QChar(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first)));
    }
    return text;
}

} // namespace

// Inverts the table by linear search. A unit at or above 0x80 becomes its table index plus 0x80,
// and a unit not found stays "?". U+0098 is left out of the search, so it encodes to "?" even
// though the table holds it.
QByteArray ReferenceDictionary::encodeWindows1251(const QString& text) {
    QByteArray bytes;
    for (const QChar unit : text) {
        char byte = '?';
        if (unit.unicode() < 0x80) {
            byte = static_cast<char>(unit.unicode());
        } else if (unit.unicode() != 0x98) {
            for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
                if (kHighHalf[i] == unit.unicode())
                    byte = static_cast<char>(0x80 + i);
            }
        }
        bytes.append(byte);
    }
    return bytes;
}

QString ReferenceDictionary::decode(const QByteArray& bytes) {
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        text = decodeUtf16(bytes.mid(2), false);
    } else if (bytes.startsWith("\xFE\xFF")) {
        text = decodeUtf16(bytes.mid(2), true);
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        // ConvertInitialBom keeps any further byte-order mark as U+FEFF in the text. So a file
        // with two marks no longer starts with the magic word.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        text = utf8.decode(bytes.mid(3));
        // An error anywhere in the bytes empties the whole text, instead of replacing only the bad
        // sequence. load then rejects it for having fewer than four lines.
        if (utf8.hasError())
            text.clear();
    } else {
        text = decodeWindows1251(bytes);
    }
    // Everything from the first NUL on is dropped, whatever the encoding. For example
    // "…;a;b\0;c;d" keeps only the pair a, b.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// Each CR, each LF and each CR LF ends a line, and LF then CR counts as two ends. A last line
// without an end is kept, but a final line end adds no empty line: "a\r\n" gives one line and
// "a\r\n\r\n" gives two, the second empty.
QStringList ReferenceDictionary::lines(const QString& text) {
    QStringList result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        result.append(text.mid(start, i - start));
        // The LF of a CR LF pair is skipped so that it does not end a second, empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        result.append(text.mid(start));
    return result;
}

// Accepts only leading spaces, an optional sign, and then either decimal digits or hex digits
// after "$", "x", "X", "0x" or "0X", with nothing after them. A tab or a trailing space fails the
// match.
std::optional<std::int32_t> ReferenceDictionary::parseVersion(const QString& line) {
    static const QRegularExpression number(
        QStringLiteral(R"(\A *([+-]?)(?:(\$|[xX]|0[xX])([0-9a-fA-F]+)|([0-9]+))\z)"));
    const QRegularExpressionMatch match = number.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const bool negative = match.captured(1) == u"-";
    bool ok = false;
    // Hex is read as 32 raw bits. "$7FFFFFFF" gives 2147483647 and "$80000000" reads as negative.
    // A minus sign negates the bits modulo 2^32, so "-$10" is -16.
    if (match.hasCaptured(3)) {
        const qulonglong value = match.captured(3).toULongLong(&ok, 16);
        if (!ok || value > 0xFFFFFFFFull)
            return std::nullopt;
        const auto bits = static_cast<std::uint32_t>(value);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    const qlonglong value = match.captured(4).toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    // Decimal must fit int32 after the sign. "2147483647" passes and "2147483648" fails;
    // "-2147483648" passes here, but load rejects every negative version.
    const qlonglong signedValue = negative ? -value : value;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(signedValue);
}

// Splits on one separator and honours quotes. An item that begins with a quotation mark runs to
// the next lone mark, a doubled mark gives one mark, and separators inside it are kept. Text after
// a closing mark, up to the next separator, becomes an item of its own on the next pass. A mark
// that is not at an item's start is plain text. Empty text gives no items.
QStringList ReferenceDictionary::splitItems(const QString& text, QChar separator) {
    QStringList items;
    if (text.isEmpty())
        return items;
    const QChar quote = u'"';
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (;;) {
        QString item;
        if (text[i] == quote) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        item.append(quote);
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                item.append(text[i++]);
            }
            items.append(item);
            // An unclosed quote has already taken the rest of the text, so nothing can follow it.
            if (!closed)
                return items;
        } else {
            while (i < n && text[i] != separator)
                item.append(text[i++]);
            items.append(item);
        }
        if (i >= n)
            return items;
        if (text[i] == separator) {
            ++i;
            // A separator at the very end stands before an empty last item. Returning here also
            // keeps the next pass from indexing past the end.
            if (i == n) {
                items.append(QString());
                return items;
            }
        }
    }
}

// A translation's pieces split on "^" with the same quoting, so a quoted piece may hold "^". The
// first piece is kept even when empty, and later empty pieces are dropped, which removes blank
// lines and a trailing "^". For example "one^two^^three^" gives "one\r\ntwo\r\nthree".
QString ReferenceDictionary::translationValue(const QString& item) {
    const QStringList pieces = splitItems(item, u'^');
    if (pieces.isEmpty())
        return QString();
    QString value = pieces.first();
    for (qsizetype i = 1; i < pieces.size(); ++i)
        if (!pieces[i].isEmpty())
            value += QStringLiteral("\r\n") + pieces[i];
    return value;
}

std::optional<QString> ReferenceDictionary::load(const QByteArray& bytes) {
    const QStringList all = lines(decode(bytes));
    // An empty fourth line still counts. A bare three-line header fails, but the same header
    // followed by one more CR LF passes.
    if (all.size() < 4 || all[0] != u"Vyaznoslov")
        return QStringLiteral(
            "Файл поврежден или не является словарем (первая строка - Vyaznoslov) минимум 4 стоки:) ");
    const std::optional<std::int32_t> number = parseVersion(all[1]);
    if (!number || *number < 0)
        return QStringLiteral("В словаре во 2 строке должна быть версия словаря (целое число,больше ноля) \n"
                              "строка не может быть пустой или отрицательной.");
    // The version is stored before the delimiter line is checked, so a bad third line leaves the
    // new version in place.
    version = *number;
    if (all[2].size() != 1)
        return QStringLiteral("В словаре в 3 строке должен быть один знак - разделитель.\n"
                              "Так же, строка не может быть пустой.");
    // Line breaks in the data become "^" before the split. Words and translations can therefore
    // run across lines, and a word that does is reported with "^" in it.
    QStringList items = splitItems(all.mid(3).join(u'^'), all[2][0]);
    if (items.isEmpty())
        return std::nullopt;
    // Whatever comes before the first separator is discarded. Data without a separator is all that
    // first item, and nothing loads.
    items.removeFirst();
    // k walks the items two at a time, word then translation. pair is the 1-based pair number that
    // every message reports.
    for (qsizetype k = 0, pair = 1; k < items.size(); k += 2, ++pair) {
        const QString& word = items[k];
        const QString count = QString::number(pair);
        // Each pair is checked in this order: empty word, space or "^" in the word, missing
        // translation, repeated key. The first failing check of the first failing pair gives the
        // message, and the pairs before it stay in words.
        if (word.isEmpty())
            return QStringLiteral(
                       "В словаре присудствует пустое слово удалите его.\nОжидаемое слово по счету - ") +
                   count;
        if (word.contains(u' ') || word.contains(u'^'))
            return QStringLiteral("В словаре присудствует слово(") + word +
                   QStringLiteral(
                       ") содержащее пробелы или переносы - исправте его.\nОжидаемое слово по счету - ") +
                   count;
        if (k + 1 >= items.size())
            return QStringLiteral(
                "В словаре не найден ожидаемый перевод, возможно пропущен служебный-разделяющий "
                "символ, возможно где то в середине.");
        const QString value = translationValue(items[k + 1]);
        const QString key = lowerCaseKey(word);
        // The repeat check covers the whole map, keys from earlier loads included, and compares
        // lowered keys, so "Кот" followed by "кОТ" is a repeat.
        if (words.count(key))
            return QStringLiteral("В словаре присудствует дубликат слова(") + word +
                   QStringLiteral(") - удалите его.\nОжидаемое слово по счету - ") + count;
        words[key] = value;
    }
    return std::nullopt;
}

// Looks up the whole word first. With pieces it then looks up every substring by start and then by
// length, skipping only the piece as long as the word, which was already tried. The word is not
// lowered, so a capital matches no key. Entries with an empty value are never listed, and a piece
// found at several starts is listed each time.
QStringList ReferenceDictionary::translate(const QString& word, bool pieces) const {
    QStringList out;
    const auto addIfKnown = [&](const QString& piece) {
        const auto found = words.find(piece);
        if (found != words.end() && !found->second.isEmpty())
            out.append(piece + QStringLiteral(" - ") + found->second);
    };
    addIfKnown(word);
    if (!pieces)
        return out;
    for (qsizetype start = 0; start < word.size(); ++start)
        for (qsizetype length = 1; start + length <= word.size(); ++length)
            if (length != word.size())
                addIfKnown(word.mid(start, length));
    return out;
}

// Builds one text of "key - value\r\n" lines in the map's order. An empty map gives an empty
// string, and an empty value still lists as "key - ".
QString ReferenceDictionary::listAll() const {
    QString text;
    for (const auto& [key, value] : words)
        text += key + QStringLiteral(" - ") + value + QStringLiteral("\r\n");
    return text;
}
