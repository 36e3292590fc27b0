#pragma once

#include <QFile>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>

// Comparing pictures drawn offscreen with stored ones: the fonts are pinned to the two families
// the program falls back to where Tahoma is missing, and shades may differ by a rounding.
namespace picture_check {

constexpr int channelTolerance = 2;

inline bool renewing() {
    return qEnvironmentVariableIntValue("VYAZ_RENEW_PICTURES") != 0;
}

// Writes a fontconfig file into `folder` and points the process at it; call before the
// application object exists.
inline void pinFonts(const QString& folder) {
    QFile config(folder + QStringLiteral("/fonts.conf"));
    if (!config.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(config.fileName()));
    config.write("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                 "  <dir>/usr/share/fonts/truetype/liberation2</dir>\n"
                 "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                 "  <cachedir>" +
                 folder.toUtf8() +
                 "/cache</cachedir>\n"
                 "  <match target=\"font\">\n"
                 "    <edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit>\n"
                 "    <edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>\n"
                 "    <edit name=\"hintstyle\" mode=\"assign\"><const>hintslight</const></edit>\n"
                 "    <edit name=\"rgba\" mode=\"assign\"><const>none</const></edit>\n"
                 "  </match>\n</fontconfig>\n");
    qputenv("FONTCONFIG_FILE", config.fileName().toUtf8());
}

// Empty when the two pictures agree within the tolerance, else what differs.
inline QString difference(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    int differing = 0;
    int largest = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int channel =
                std::max({std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                          std::abs(qBlue(a[x]) - qBlue(e[x])), std::abs(qAlpha(a[x]) - qAlpha(e[x]))});
            largest = std::max(largest, channel);
            if (channel > channelTolerance)
                ++differing;
        }
    }
    if (differing == 0)
        return QString();
    return QStringLiteral("%1 pixels differ, by up to %2").arg(differing).arg(largest);
}

} // namespace picture_check
