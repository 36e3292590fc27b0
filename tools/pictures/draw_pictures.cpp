// Draws the pictures of Vyaznoslov 2.0: the 400x284 splash and the 225x225 emblem of the Authors
// window. Both use the same motifs: linen with red embroidery, and a sprout whose roots end in old
// Slavic roots of words. Output is progressive JPEG, as the splash is kept in the program.
//
// Usage: draw_pictures <output folder>

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>

#include <cstdio>

namespace {
// Palette for both pictures, close to but not the same as the icon's.
const QColor linenLight(248, 240, 220);
const QColor linenDark(226, 207, 166);
const QColor embroideryRed(158, 27, 27);
const QColor deepRed(110, 14, 14);
const QColor gold(201, 160, 74);
const QColor ink(74, 44, 22);
const QColor leafGreen(86, 124, 52);

// A pixel size keeps the text the same size on any screen density, and no hinting leaves the glyph
// outlines unsnapped. weight is an int cast to QFont::Weight.
QFont fontOf(const QString& family, int pixelSize, int weight = QFont::Normal, bool italic = false) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Linen: a soft light centre, darker edges and a fine weave of faint threads.
void paintLinen(QPainter& painter, const QRect& area, quint32 seed) {
    // The glow radius is 300 on the 400-wide splash, longer than the distance to its corners
    // (about 245), so even the corners stay a little short of linenDark.
    QRadialGradient glow(area.center(), area.width() * 0.75);
    glow.setColorAt(0, linenLight);
    glow.setColorAt(1, linenDark);
    painter.fillRect(area, glow);

    // A fixed seed makes the same weave come out on every run, so the output images are
    // reproducible.
    QRandomGenerator random(seed);
    // One thread per 14 pixels: 400 by 284 gives 8114 threads and 225 by 225 gives 3616.
    for (int i = 0; i < area.width() * area.height() / 14; ++i) {
        const QPointF at(area.left() + random.bounded(area.width()),
                         area.top() + random.bounded(area.height()));
        const bool across = random.bounded(2) == 0;
        // bounded(6) yields 0 to 5, so threads are 2 to 7 pixels long and run either across or
        // along.
        const qreal length = 2 + random.bounded(6);
        const int shade = random.bounded(2) ? 255 : 120;
        // Shade 255 gives a pale thread (255, 229, 178) and 120 a dark one (120, 108, 84); an
        // alpha of 10 to 23 keeps both faint.
        painter.setPen(QPen(QColor(shade, shade * 9 / 10, shade * 7 / 10, 10 + random.bounded(14)), 0.7));
        painter.drawLine(at, at + (across ? QPointF(length, 0) : QPointF(0, length)));
    }
}

// One embroidered rhombus: a red diamond with a linen diamond inside and a red heart, with little
// hooks on its sides, as on a towel's border.
void paintRhombus(QPainter& painter, QPointF centre, qreal radius) {
    // Corners at the top, right, bottom and left of centre, at distance r.
    auto diamond = [&](qreal r) {
        QPolygonF shape;
        shape << centre + QPointF(0, -r) << centre + QPointF(r, 0) << centre + QPointF(0, r)
              << centre + QPointF(-r, 0);
        return shape;
    };
    painter.setPen(Qt::NoPen);
    painter.setBrush(linenLight);
    // Four nested diamonds at 1, 0.72, 0.44 and 0.18 of the radius, alternating linen and red.
    // Each must be drawn after the larger one it sits on.
    painter.drawPolygon(diamond(radius));
    painter.setBrush(embroideryRed);
    painter.drawPolygon(diamond(radius * 0.72));
    painter.setBrush(linenLight);
    painter.drawPolygon(diamond(radius * 0.44));
    painter.setBrush(embroideryRed);
    painter.drawPolygon(diamond(radius * 0.18));
    // Hooks: from just past each side corner a bar runs outward for 0.35 of the radius, ending in
    // a cross bar 0.3 up and down. Pen and brush are left changed for the caller.
    painter.setPen(QPen(linenLight, radius * 0.16, Qt::SolidLine, Qt::SquareCap));
    for (const QPointF side : {QPointF(1, 0), QPointF(-1, 0)}) {
        const QPointF tip = centre + side * radius * 1.05;
        painter.drawLine(tip, tip + side * radius * 0.35);
        painter.drawLine(tip + side * radius * 0.35, tip + side * radius * 0.35 + QPointF(0, -radius * 0.3));
        painter.drawLine(tip + side * radius * 0.35, tip + side * radius * 0.35 + QPointF(0, radius * 0.3));
    }
}

// A red band of rhombi between two gold threads.
void paintBand(QPainter& painter, const QRectF& band) {
    painter.fillRect(band, embroideryRed);
    // Sheen over the red: a white tint at the top, clear in the middle, darkening at the bottom.
    QLinearGradient sheen(band.topLeft(), band.bottomLeft());
    sheen.setColorAt(0, QColor(255, 255, 255, 40));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    sheen.setColorAt(1, QColor(0, 0, 0, 50));
    painter.fillRect(band, sheen);
    // For a band 24 high this gives radius 8.64, step 31.104, 12 rhombi and a first centre at
    // 28.928, so the spare width is split equally on both ends.
    const qreal radius = band.height() * 0.36;
    const qreal step = radius * 3.6;
    const qreal count = std::floor(band.width() / step);
    const qreal start = band.left() + (band.width() - count * step) / 2 + step / 2;
    for (int i = 0; i < int(count); ++i)
        paintRhombus(painter, QPointF(start + i * step, band.center().y()), radius);
    painter.setPen(QPen(gold, 1.2));
    // Gold threads 2 pixels inside the top and bottom edges, drawn last so they lie over the
    // rhombi.
    painter.drawLine(band.topLeft() + QPointF(0, 2), band.topRight() + QPointF(0, 2));
    painter.drawLine(band.bottomLeft() - QPointF(0, 2), band.bottomRight() - QPointF(0, 2));
}

// Text with a soft shadow below and a light edge above, so it sits in the linen.
void paintEngraved(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                   const QColor& colour) {
    // Shadow down right, highlight up left, then the text itself on top; this order leaves the
    // shadow and highlight as thin rims around the letters.
    painter.setFont(font);
    painter.setPen(QColor(60, 30, 10, 70));
    painter.drawText(box.translated(1.5, 2), Qt::AlignCenter, text);
    painter.setPen(QColor(255, 250, 235, 200));
    painter.drawText(box.translated(-0.8, -0.8), Qt::AlignCenter, text);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, text);
}

// A thin divider with a small rhombus in the middle.
void paintDivider(QPainter& painter, QPointF centre, qreal halfWidth) {
    painter.setPen(QPen(gold, 1.2));
    // The lines stop 9 pixels short of the centre, leaving a gap around the diamond of radius 5.
    painter.drawLine(centre - QPointF(halfWidth, 0), centre - QPointF(9, 0));
    painter.drawLine(centre + QPointF(9, 0), centre + QPointF(halfWidth, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(embroideryRed);
    QPolygonF diamond;
    diamond << centre + QPointF(0, -5) << centre + QPointF(5, 0) << centre + QPointF(0, 5)
            << centre + QPointF(-5, 0);
    painter.drawPolygon(diamond);
    painter.setBrush(gold);
    // Gold dots at both line ends; the painter is left with a gold brush and no pen.
    for (const qreal side : {-1.0, 1.0})
        painter.drawEllipse(centre + QPointF(side * halfWidth, 0), 1.8, 1.8);
}

// A root's tip and the text under it; an empty syllable draws the root without a label.
struct Root {
    QPointF tip;
    QString syllable;
};

// A sprout on a line of earth; its roots spread below and end in the syllables they carry.
void paintSprout(QPainter& painter, QPointF ground, qreal scale, const QList<Root>& roots,
                 const QFont& rootFont) {
    // The earth line.
    QLinearGradient earth(ground - QPointF(150 * scale, 0), ground + QPointF(150 * scale, 0));
    // Transparent at both ends and most opaque in the middle, so the line, 300 times scale long,
    // fades out at its ends.
    earth.setColorAt(0, QColor(120, 80, 40, 0));
    earth.setColorAt(0.5, QColor(120, 80, 40, 160));
    earth.setColorAt(1, QColor(120, 80, 40, 0));
    painter.setPen(QPen(QBrush(earth), 1.4 * scale));
    painter.drawLine(ground - QPointF(150 * scale, 0), ground + QPointF(150 * scale, 0));

    // Roots: curves that thin out towards their tips.
    painter.setBrush(Qt::NoBrush);
    for (const Root& root : roots) {
        // Down first, then out, then down to the tip: roots hang rather than fan out like a rake.
        const QPointF reach = root.tip - ground;
        QPainterPath path(ground);
        // The same curve as the icon's roots: first near vertical, then swinging out towards the
        // tip.
        path.cubicTo(ground + QPointF(reach.x() * 0.1, reach.y() * 0.55),
                     ground + QPointF(reach.x() * 0.75, reach.y() * 0.35), root.tip);
        // Two rootlets off each root.
        QPainterPath rootlets;
        for (const qreal at : {0.45, 0.72}) {
            const QPointF from = path.pointAtPercent(at);
            // The rootlet at 0.45 goes to the side facing the middle and the one at 0.72 outward;
            // a zero reach.x counts as going right.
            const qreal side = (reach.x() >= 0 ? 1 : -1) * (at < 0.6 ? -1 : 1);
            rootlets.moveTo(from);
            rootlets.quadTo(from + QPointF(side * 5 * scale, 3 * scale),
                            from + QPointF(side * 7 * scale, 9 * scale));
        }
        painter.setPen(
            QPen(QColor(ink.red(), ink.green(), ink.blue(), 150), 0.9 * scale, Qt::SolidLine, Qt::RoundCap));
        // Rootlets are drawn before the root strokes so the root covers their bases.
        painter.drawPath(rootlets);
        // Three passes over the same curve, with widths 2.6, 1.8 and 1.0 times scale and alphas
        // 80, 140 and 200. A wide, faint stroke under narrower, darker ones softens the root's
        // edge.
        for (int layer = 0; layer < 3; ++layer) {
            painter.setPen(QPen(QColor(ink.red(), ink.green(), ink.blue(), 80 + layer * 60),
                                (2.6 - layer * 0.8) * scale, Qt::SolidLine, Qt::RoundCap));
            painter.drawPath(path);
        }
        painter.setBrush(gold);
        painter.setPen(Qt::NoPen);
        // Gold bead of radius 1.9 times scale at the tip; the brush is reset afterwards so later
        // paths are not filled.
        painter.drawEllipse(root.tip, 1.9 * scale, 1.9 * scale);
        painter.setBrush(Qt::NoBrush);
        if (!root.syllable.isEmpty()) {
            painter.setFont(rootFont);
            painter.setPen(QColor(deepRed.red(), deepRed.green(), deepRed.blue(), 210));
            // An 80-wide box centred on the tip, starting 2 times scale below it and 1.4 font
            // heights tall.
            const QRectF label(root.tip.x() - 40, root.tip.y() + 2 * scale, 80, rootFont.pixelSize() * 1.4);
            painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, root.syllable);
        }
    }

    // Stem and two leaves.
    QPainterPath stem(ground);
    // top lies 34 times scale above the ground and 2 times scale to the right.
    const QPointF top = ground + QPointF(2 * scale, -34 * scale);
    stem.cubicTo(ground + QPointF(-3 * scale, -12 * scale), top + QPointF(-4 * scale, 10 * scale), top);
    painter.setPen(QPen(leafGreen.darker(130), 2.2 * scale, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(stem);
    // Draws a leaf in its own frame, with the origin at the base and the x axis along the leaf
    // after rotating by angle degrees. Positive angles turn clockwise, so negative ones point up;
    // save and restore undo the transform, pen and brush.
    auto leaf = [&](QPointF base, qreal angle, qreal length) {
        painter.save();
        painter.translate(base);
        painter.rotate(angle);
        QPainterPath shape(QPointF(0, 0));
        shape.cubicTo(QPointF(length * 0.3, -length * 0.32), QPointF(length * 0.8, -length * 0.25),
                      QPointF(length, 0));
        shape.cubicTo(QPointF(length * 0.8, length * 0.22), QPointF(length * 0.3, length * 0.28),
                      QPointF(0, 0));
        QLinearGradient green(QPointF(0, -length * 0.3), QPointF(0, length * 0.3));
        green.setColorAt(0, leafGreen.lighter(135));
        green.setColorAt(1, leafGreen.darker(120));
        painter.setBrush(green);
        painter.setPen(QPen(leafGreen.darker(160), 0.8 * scale));
        painter.drawPath(shape);
        painter.setPen(QPen(leafGreen.darker(170), 0.6 * scale));
        painter.drawLine(QPointF(0, 0), QPointF(length * 0.85, 0));
        painter.restore();
    };
    // Leaves at -150 and -25 go up left and up right, and the last is a small bud at the stem top.
    // They are drawn after the stem so they cover it.
    leaf(ground + QPointF(0, -20 * scale), -150, 22 * scale);
    leaf(ground + QPointF(1 * scale, -26 * scale), -25, 25 * scale);
    leaf(top, -95, 12 * scale);
}

QImage drawSplash() {
    // RGB32 has no alpha; paintLinen then covers every pixel before anything else is drawn.
    QImage image(400, 284, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintLinen(painter, image.rect(), 2024);

    // The bands fill rows 0 to 24 and 260 to 284, leaving linen in between.
    paintBand(painter, QRectF(0, 0, 400, 24));
    paintBand(painter, QRectF(0, 260, 400, 24));

    paintEngraved(painter, QRectF(0, 34, 400, 62), QStringLiteral("Вязнослов"),
                  fontOf(QStringLiteral("P052"), 54, QFont::Bold), deepRed);
    paintDivider(painter, QPointF(200, 103), 118);
    paintEngraved(painter, QRectF(0, 108, 400, 22), QStringLiteral("версия 2.0"),
                  fontOf(QStringLiteral("P052"), 17), ink);
    paintEngraved(painter, QRectF(0, 130, 400, 20), QStringLiteral("образ, заложенный в слове"),
                  fontOf(QStringLiteral("P052"), 14, QFont::Normal, true), ink.lighter(130));

    // Root tips are symmetric around x = 200, spaced 52 apart and sitting higher towards the
    // sides.
    const QPointF ground(200, 196);
    paintSprout(painter, ground, 1.0,
                {{QPointF(96, 226), QStringLiteral("род")},
                 {QPointF(148, 236), QStringLiteral("лад")},
                 {QPointF(200, 238), QStringLiteral("вед")},
                 {QPointF(252, 236), QStringLiteral("свет")},
                 {QPointF(304, 226), QStringLiteral("мир")}},
                fontOf(QStringLiteral("P052"), 11, QFont::Bold));

    // A fine frame inside the linen.
    painter.setPen(QPen(QColor(gold.red(), gold.green(), gold.blue(), 150), 1));
    painter.setBrush(Qt::NoBrush);
    // Half-pixel coordinates put the 1-pixel line on whole pixel rows. The rectangle spans 6.5 to
    // 393.5 across and 29.5 to 254.5 down, between the two bands.
    painter.drawRect(QRectF(6.5, 29.5, 387, 225));
    return image;
}

QImage drawEmblem() {
    QImage image(225, 225, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintLinen(painter, image.rect(), 1962);

    const QPointF centre(112.5, 112.5);
    // The embroidered ring: red, with rhombi around it and gold threads on both edges.
    painter.setPen(QPen(embroideryRed, 22));
    painter.setBrush(Qt::NoBrush);
    // A red band 22 wide at radius 96 covers 85 to 107, and the gold threads at 84 and 108 trace
    // its edges.
    painter.drawEllipse(centre, 96, 96);
    painter.setPen(QPen(gold, 1.4));
    painter.drawEllipse(centre, 108, 108);
    painter.drawEllipse(centre, 84, 84);
    constexpr int rhombi = 16;
    for (int i = 0; i < rhombi; ++i) {
        painter.save();
        painter.translate(centre);
        // Sixteen places 22.5 degrees apart, starting at the top. Each rhombus turns with its
        // place, so its hooks lie along the ring.
        painter.rotate(360.0 * i / rhombi);
        painter.translate(0, -96);
        paintRhombus(painter, QPointF(0, 0), 7.5);
        painter.restore();
    }
    // Inside: linen disc, the first letter, and the sprout with its roots.
    QRadialGradient inner(centre, 84);
    inner.setColorAt(0, linenLight);
    inner.setColorAt(1, QColor(236, 222, 190));
    painter.setPen(Qt::NoPen);
    painter.setBrush(inner);
    // A disc of radius 83 reaches to just inside the inner gold thread and covers the linen weave
    // there with a smooth gradient.
    painter.drawEllipse(centre, 83, 83);

    paintEngraved(painter, QRectF(0, 30, 225, 78), QStringLiteral("В"),
                  fontOf(QStringLiteral("P052"), 72, QFont::Bold), deepRed);
    const QPointF ground(112.5, 142);
    // Scale 0.8 shrinks the sprout; its earth line becomes 240 long, wider than the image, and
    // fades at its ends.
    paintSprout(painter, ground, 0.8,
                {{QPointF(72, 162), QStringLiteral("род")},
                 {QPointF(112.5, 170), QStringLiteral("лад")},
                 {QPointF(153, 162), QStringLiteral("вед")}},
                fontOf(QStringLiteral("P052"), 10, QFont::Bold));
    return image;
}

bool writeProgressiveJpeg(const QImage& image, const QString& path) {
    // Quality 92 with progressive scans and optimized encoding.
    QImageWriter writer(path, "jpeg");
    writer.setQuality(92);
    writer.setProgressiveScanWrite(true);
    writer.setOptimizedWrite(true);
    if (writer.write(image))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
    return false;
}
} // namespace

// The QGuiApplication has to exist before any font is used.
int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // && stops after a failed splash, so the emblem is then neither drawn nor written.
    const bool written = writeProgressiveJpeg(drawSplash(), folder + QStringLiteral("/splash.jpg")) &&
                         writeProgressiveJpeg(drawEmblem(), folder + QStringLiteral("/authors.jpg"));
    return written ? 0 : 1;
}
