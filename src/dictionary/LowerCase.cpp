/*
 * Lowers a key unit by unit with lowerCaseUnit, so the copy keeps the key's length.
 */
#include "LowerCase.h"

QString lowerCaseKey(QStringView text) {
    QString lowered(text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(lowered.data());
    for (const QChar unit : text)
        *out++ = lowerCaseUnit(unit.unicode());
    return lowered;
}
