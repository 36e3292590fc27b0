#include "DesignFont.h"

#include <QFont>
#include <QStringList>

QFont designFont(qreal pointSize, bool bold) {
    QFont font;
    // Tahoma is a narrow humanist sans; these stand-ins come closest in width. The usual fallback
    // (a Verdana-like face such as DejaVu Sans) is wide enough to push labels into each other.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Arial"), QStringLiteral("Nimbus Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
