/*
 * Appends a string to a byte array as a quoted JSON literal in UTF-8, working through the text in
 * chunks of chunkUnits UTF-16 units. Each chunk first resizes the array to the worst case of six
 * bytes per unit. It then writes through a raw pointer with small helpers that each return the
 * advanced pointer, and truncates back to the bytes actually used.
 */
#include "JsonText.h"

#include <algorithm>

namespace {

// Writes go through a raw pointer into room reserved ahead, a chunk at a time: a whole listing
// is one string of tens of megabytes, and a size check per byte shows in its timing.
constexpr qsizetype chunkUnits = 8192;
constexpr qsizetype widestUnit = 6; // "\uXXXX"

char* writeUnicodeEscape(char* p, char16_t unit) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    *p++ = '\\';
    *p++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *p++ = hexDigits[(unit >> shift) & 0xF];
    return p;
}

// Only code points of 0x80 and up arrive here, so the result is two to four bytes; U+0416 gives
// 0xC0|0x10 = 0xD0, then 0x80|0x16 = 0x96.
char* writeUtf8(char* p, char32_t codePoint) {
    if (codePoint < 0x800) {
        *p++ = static_cast<char>(0xC0 | (codePoint >> 6));
    } else if (codePoint < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (codePoint >> 12));
        *p++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (codePoint >> 18));
        *p++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    }
    *p++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    return p;
}

char* writeShortEscape(char* p, char letter) {
    *p++ = '\\';
    *p++ = letter;
    return p;
}

} // namespace

// A do-while runs the body at least once, so empty text still gets both quotes: needed is used + 6
// + 2, and the loop writes "\"\"".
void appendJsonString(QByteArray& out, QStringView text) {
    qsizetype used = out.size();
    const qsizetype length = text.size();
    qsizetype i = 0;
    do {
        const qsizetype chunkEnd = std::min(length, i + chunkUnits);
        // Room for the chunk, one more unit (a pair may straddle its end) and both quotes.
        const qsizetype needed = used + (chunkEnd - i + 1) * widestUnit + 2;
        if (needed > out.capacity())
            out.reserve(std::max(needed, out.capacity() * 2));
        out.resize(needed);
        char* const start = out.data();
        char* p = start + used;
        // The opening quote goes only into the first chunk.
        if (i == 0)
            *p++ = '"';
        for (; i < chunkEnd; ++i) {
            const char16_t unit = text[i].unicode();
            if (unit >= 0x80) {
                // A valid pair becomes one four-byte UTF-8 sequence and uses up both units; the
                // lookahead is bounded by length, not chunkEnd, so a pair may end one unit past
                // the chunk.
                if (QChar::isHighSurrogate(unit) && i + 1 < length &&
                    QChar::isLowSurrogate(text[i + 1].unicode())) {
                    p = writeUtf8(p, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
                    ++i;
                } else if (QChar::isSurrogate(unit)) {
                    p = writeUnicodeEscape(p, unit);
                } else {
                    p = writeUtf8(p, unit);
                }
                continue;
            }
            switch (unit) {
            case u'"':
                p = writeShortEscape(p, '"');
                break;
            case u'\\':
                p = writeShortEscape(p, '\\');
                break;
            case u'\b':
                p = writeShortEscape(p, 'b');
                break;
            case u'\f':
                p = writeShortEscape(p, 'f');
                break;
            case u'\n':
                p = writeShortEscape(p, 'n');
                break;
            case u'\r':
                p = writeShortEscape(p, 'r');
                break;
            case u'\t':
                p = writeShortEscape(p, 't');
                break;
            default:
                if (unit < 0x20)
                    p = writeUnicodeEscape(p, unit);
                else
                    *p++ = static_cast<char>(unit);
            }
        }
        // The closing quote is written only after the last unit.
        if (i >= length)
            *p++ = '"';
        used = p - start;
        out.truncate(used);
    } while (i < length);
}
