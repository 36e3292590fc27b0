/*
 * Folds text one UTF-16 unit at a time, and finds an already folded needle in unfolded text by
 * folding each haystack unit as it is compared, without building a folded copy.
 */
#include "SearchFold.h"

QString searchFold(QStringView text) {
    QString folded(text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    for (const QChar unit : text)
        *out++ = searchFoldUnit(unit.unicode());
    return folded;
}

qsizetype indexOfFolded(QStringView haystack, QStringView foldedNeedle) {
    const qsizetype length = foldedNeedle.size();
    if (length == 0)
        return -1;
    // Start positions run from 0 to haystack.size() - length; a haystack of 5 units and a needle
    // of 2 tries 0 through 3.
    for (qsizetype at = 0; at + length <= haystack.size(); ++at) {
        qsizetype i = 0;
        while (i < length && searchFoldUnit(haystack[at + i].unicode()) == foldedNeedle[i].unicode())
            ++i;
        if (i == length)
            return at;
    }
    return -1;
}
