#include "DesignFont.h"

#include <QFont>
#include <QStringList>

QFont designFont(int pointSize) {
    QFont font(QStringLiteral("Tahoma"), pointSize);
    // Tahoma is a narrow humanist sans; these stand-ins come closest in width, so captions
    // sized for Tahoma still fit. Fontconfig falls back to the default sans-serif after them.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    return font;
}
