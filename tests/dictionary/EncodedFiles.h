#pragma once

#include "ReferenceDictionary.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

// The bytes of a dictionary file in each encoding the loader reads, for tests to write.

// windows-1251; what the code page cannot hold becomes "?". Qt's converter where Qt has the code
// page (through ICU); a Qt without ICU, as on Windows, has only Unicode ones.
inline QByteArray windows1251File(const QString& text) {
    QStringEncoder encoder("windows-1251");
    return encoder.isValid() ? encoder.encode(text) : ReferenceDictionary::encodeWindows1251(text);
}

// UTF-8 after its byte-order mark.
inline QByteArray utf8File(const QString& text) {
    return "\xEF\xBB\xBF" + text.toUtf8();
}

// UTF-16 after its byte-order mark, in either byte order.
inline QByteArray utf16File(const QString& text, bool bigEndian) {
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar unit : text) {
        const char high = static_cast<char>(unit.unicode() >> 8);
        const char low = static_cast<char>(unit.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}
