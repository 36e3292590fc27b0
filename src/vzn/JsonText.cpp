#include "JsonText.h"

namespace {

void appendUnicodeEscape(QByteArray& out, char16_t unit)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    out.append("\\u", 2);
    for (int shift = 12; shift >= 0; shift -= 4)
        out.append(hexDigits[(unit >> shift) & 0xF]);
}

void appendUtf8(QByteArray& out, char32_t codePoint)
{
    if (codePoint < 0x800) {
        out.append(static_cast<char>(0xC0 | (codePoint >> 6)));
    } else if (codePoint < 0x10000) {
        out.append(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.append(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.append(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    }
    out.append(static_cast<char>(0x80 | (codePoint & 0x3F)));
}

} // namespace

void appendJsonString(QByteArray& out, QStringView text)
{
    out.reserve(out.size() + text.size() + text.size() / 2 + 2);
    out.append('"');
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            switch (unit) {
            case u'"': out.append("\\\"", 2); break;
            case u'\\': out.append("\\\\", 2); break;
            case u'\b': out.append("\\b", 2); break;
            case u'\f': out.append("\\f", 2); break;
            case u'\n': out.append("\\n", 2); break;
            case u'\r': out.append("\\r", 2); break;
            case u'\t': out.append("\\t", 2); break;
            default:
                if (unit < 0x20)
                    appendUnicodeEscape(out, unit);
                else
                    out.append(static_cast<char>(unit));
            }
        } else if (QChar::isHighSurrogate(unit) && i + 1 < length
                   && QChar::isLowSurrogate(text[i + 1].unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            appendUnicodeEscape(out, unit);
        } else {
            appendUtf8(out, unit);
        }
    }
    out.append('"');
}
