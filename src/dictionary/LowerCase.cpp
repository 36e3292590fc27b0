#include "LowerCase.h"

#include <QChar>

QString lowerCaseKey(QStringView text) {
    QString lowered(text.size(), Qt::Uninitialized);
    QChar* out = lowered.data();
    for (const QChar unit : text)
        *out++ = QChar(QChar::toLower(unit.unicode())); // a surrogate maps to itself
    return lowered;
}
