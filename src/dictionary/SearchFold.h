#pragma once

#include "LowerCase.h"

#include <QString>
#include <QStringView>

// How the searches and the word list compare text: by the program's lower-casing rule, and with
// ё taken for е, since most people type е for ё. The analysis never folds: it stays exact.
inline char16_t searchFoldUnit(char16_t unit) {
    const char16_t lowered = lowerCaseUnit(unit);
    return lowered == u'ё' ? u'е' : lowered;
}
QString searchFold(QStringView text);
// Where the folded `needle` first stands in `haystack` folded, or -1; an empty needle is not
// found.
qsizetype indexOfFolded(QStringView haystack, QStringView foldedNeedle);
