#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// The one lower-casing rule of the program: every UTF-16 code unit is replaced by its simple
// one-to-one Unicode lower-case mapping, so the length never changes. Keys are made with it
// and the main window lowers the user's word with it before every lookup.
QString lowerCaseKey(QStringView text);

// The rule for one code unit. Qt's own mapping agrees with Unicode's simple one everywhere in
// the basic plane except at U+0130 (İ), which Qt leaves as it is; Unicode lowers it to "i".
// A surrogate maps to itself.
inline char16_t lowerCaseUnit(char16_t unit) {
    return unit == 0x0130 ? u'i' : static_cast<char16_t>(QChar::toLower(unit));
}
