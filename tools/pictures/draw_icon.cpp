// Draws the application icon of Vyaznoslov 2.0: the sprout with its roots from the splash, on a
// linen disc inside a red embroidered ring. The icon is one list of shapes on a 256x256 grid,
// painted into PNGs at the sizes desktops ask for and written out as an SVG, so the bitmaps and
// the scalable icon cannot drift apart. Small sizes get a plainer drawing with thicker lines:
// rootlets, rhombi and gold threads would only blur at 16 to 32 pixels.
//
// Usage: draw_icon <output folder>   (writes vyaznoslov-<size>.png and vyaznoslov.svg)

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <QtMath>

#include <cstdio>
#include <optional>

namespace {
// Palette shared by the PNG painter and the SVG writer, so both outputs use the same colours.
const QColor linenLight(250, 243, 224);
const QColor linenDark(228, 209, 168);
const QColor embroideryRed(166, 30, 30);
const QColor deepRed(112, 16, 16);
const QColor gold(204, 160, 70);
const QColor ink(88, 52, 24);
const QColor leafGreen(92, 138, 50);
const QColor stemGreen(58, 96, 32);

// Side of the square drawing space that every shape is laid out in; paintIcon scales it to each
// pixel size and svgIcon uses it as the viewBox.
constexpr int grid = 256;
// Every PNG size main writes, smallest first; detailFor sends 16 to 32 to Plain, 48 to Medium and
// 64 upwards to Full.
constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Levels of drawing detail: gold ring threads, tip beads and leaf veins appear from Medium on, and
// rhombi and rootlets only at Full.
enum class Detail { Plain, Medium, Full };

// Sizes up to 32 get Plain and 48 gets Medium; 64, for example, fails both tests and falls through
// to Full.
Detail detailFor(int size) {
    if (size <= 32)
        return Detail::Plain;
    return size <= 48 ? Detail::Medium : Detail::Full;
}

// A gradient with its stops, in grid coordinates; radial when radius is set.
struct Gradient {
    // With a radius set, from is the focal point and to is the centre of a radial gradient;
    // without one, a linear gradient runs from from to to.
    QPointF from;
    QPointF to;
    std::optional<qreal> radius;
    // Pairs of position (0 to 1) and colour, handed unchanged to Qt and to the SVG stop elements.
    QList<QPair<qreal, QColor>> stops;
};

// One drawable item: a path painted with at most one brush and an optional round-capped pen.
// gradientFill wins over fill when both are set, and a shape with neither is stroke only.
struct Shape {
    QPainterPath path;
    std::optional<QColor> fill;
    std::optional<Gradient> gradientFill;
    std::optional<QColor> stroke;
    // Pen width in grid units, which scales with the painter: 15 at size 16 becomes 15 * 16 / 256,
    // about 0.94 pixels.
    qreal strokeWidth = 0;
};

QPainterPath circle(QPointF centre, qreal radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// Rhombus with its corners at the top, right, bottom and left, each radius away from centre.
QPainterPath diamond(QPointF centre, qreal radius) {
    QPainterPath path(centre + QPointF(0, -radius));
    path.lineTo(centre + QPointF(radius, 0));
    path.lineTo(centre + QPointF(0, radius));
    path.lineTo(centre + QPointF(-radius, 0));
    path.closeSubpath();
    return path;
}

Shape stroked(const QPainterPath& path, const QColor& colour, qreal width) {
    Shape shape;
    shape.path = path;
    shape.stroke = colour;
    shape.strokeWidth = width;
    return shape;
}

Shape filled(const QPainterPath& path, const QColor& colour) {
    Shape shape;
    shape.path = path;
    shape.fill = colour;
    return shape;
}

// A leaf from its base along a direction (degrees, 0 = to the right, negative = upwards).
QPainterPath leaf(QPointF base, qreal angle, qreal length, qreal width) {
    // along is the unit vector of the leaf axis and across is its perpendicular, so at(a, c) lies
    // a lengths along the axis and c widths to the side. Because y grows downwards, a negative
    // angle points up.
    const qreal radians = qDegreesToRadians(angle);
    const QPointF along(std::cos(radians), std::sin(radians));
    const QPointF across(-along.y(), along.x());
    auto at = [&](qreal a, qreal c) { return base + along * (a * length) + across * (c * width); };
    QPainterPath path(base);
    // The first edge bulges to 0.9 of the width and the second only to 0.75, so the leaf is
    // slightly lopsided. Both curves meet at the tip, at(1, 0).
    path.cubicTo(at(0.25, -0.9), at(0.75, -0.75), at(1, 0));
    path.cubicTo(at(0.75, 0.6), at(0.25, 0.75), base);
    path.closeSubpath();
    return path;
}

// Builds the icon back to front (disc, ring, earth, roots, stem, leaves), so later shapes cover
// earlier ones. paintIcon and svgIcon both walk this list in order.
QList<Shape> iconShapes(Detail detail) {
    const bool plain = detail == Detail::Plain;
    const QPointF centre(128, 128);
    QList<Shape> shapes;

    // Linen disc with a dark red rim, so the icon holds on light and dark panels alike.
    Shape disc;
    disc.path = circle(centre, 121);
    // Radial fill centred on the disc with its focus 24 left and 30 up, so the light spot sits
    // upper left. The radius of 150 reaches past the disc edge at 121.
    disc.gradientFill = Gradient{centre - QPointF(24, 30), centre, 150, {{0, linenLight}, {1, linenDark}}};
    disc.stroke = deepRed;
    // The rim's outer edge is 121 + 5 = 126 for Plain and 121 + 2.5 = 123.5 otherwise, both inside
    // the grid's half width of 128.
    disc.strokeWidth = plain ? 10 : 5;
    shapes << disc;

    // The embroidered ring.
    const qreal ringRadius = plain ? 104 : 106;
    // A red band 17 wide around radius 106 covers 97.5 to 114.5, so the gold threads at plus and
    // minus 11.5 lie just outside its edges. Plain uses a wider band on a smaller radius, covering
    // 93 to 115.
    shapes << stroked(circle(centre, ringRadius), embroideryRed, plain ? 22 : 17);
    if (detail != Detail::Plain) {
        shapes << stroked(circle(centre, ringRadius + 11.5), gold, 2.5);
        shapes << stroked(circle(centre, ringRadius - 11.5), gold, 2.5);
    }
    if (detail == Detail::Full) {
        constexpr int rhombi = 12;
        for (int i = 0; i < rhombi; ++i) {
            // Twelve places 30 degrees apart; sin and minus cos put i = 0 at the top, (128, 22),
            // and go clockwise from there.
            const qreal angle = 2 * M_PI * i / rhombi;
            const QPointF at = centre + QPointF(std::sin(angle), -std::cos(angle)) * ringRadius;
            // Linen rhombus first and the smaller red one on top of it, so this order must stay.
            shapes << filled(diamond(at, 6.5), linenLight);
            shapes << filled(diamond(at, 2.8), embroideryRed);
        }
    }

    // The earth line.
    const QPointF ground(128, plain ? 150 : 148);
    QPainterPath earth(ground - QPointF(plain ? 70 : 66, 0));
    earth.lineTo(ground + QPointF(plain ? 70 : 66, 0));
    shapes << stroked(earth, ink.lighter(125), plain ? 13 : 6);

    // Roots: down first, then out, then down to the tip, as in the splash.
    QList<QPointF> tips;
    // Root tips are symmetric around x = 128; Plain keeps three thick roots and the other levels
    // five.
    if (plain)
        tips = {{80, 204}, {128, 222}, {176, 204}};
    else
        tips = {{74, 192}, {98, 212}, {128, 220}, {158, 212}, {182, 192}};
    for (const QPointF tip : tips) {
        const QPointF reach = tip - ground;
        QPainterPath root(ground);
        // The first control point stays nearly straight below the ground and the second swings
        // out, so each root drops before it turns towards its tip.
        root.cubicTo(ground + QPointF(reach.x() * 0.1, reach.y() * 0.55),
                     ground + QPointF(reach.x() * 0.75, reach.y() * 0.35), tip);
        if (detail == Detail::Full) {
            // Two rootlets off each root.
            for (const qreal at : {0.45, 0.72}) {
                const QPointF from = root.pointAtPercent(at);
                // The rootlet at 0.45 goes to the side facing the middle and the one at 0.72 to
                // the outer side. A root with reach.x of zero, the middle one, counts as going
                // right.
                const qreal side = (reach.x() >= 0 ? 1 : -1) * (at < 0.6 ? -1 : 1);
                QPainterPath rootlet(from);
                rootlet.quadTo(from + QPointF(side * 7, 4), from + QPointF(side * 10, 13));
                // Added before the root so the root's stroke covers the points where the rootlets
                // start.
                shapes << stroked(rootlet, ink, 3);
            }
        }
        shapes << stroked(root, ink, plain ? 15 : 7);
        // Gold bead added after the root so it sits on top of the root's end.
        if (!plain)
            shapes << filled(circle(tip, 6.5), gold);
    }

    // Stem and leaves.
    const QPointF top = ground + QPointF(4, plain ? -96 : -92);
    QPainterPath stem(ground);
    // The stem bows a little left of the ground point, then rises to top, 4 units right of ground.
    stem.cubicTo(ground + QPointF(-8, -34), top + QPointF(-10, 28), top);
    shapes << stroked(stem, stemGreen, plain ? 16 : 9);

    struct LeafPlace {
        QPointF base;
        qreal angle;
        qreal length;
        qreal width;
    };
    // Each entry holds base, angle in degrees, length and width. Angles of -152 and -28 send the
    // leaves up left and up right; the detailed set adds a small bud at the stem top pointing
    // nearly straight up.
    const QList<LeafPlace> leaves = plain ? QList<LeafPlace>{{ground + QPointF(-1, -46), -152, 70, 30},
                                                             {ground + QPointF(2, -66), -28, 74, 30}}
                                          : QList<LeafPlace>{{ground + QPointF(-1, -44), -152, 72, 26},
                                                             {ground + QPointF(2, -62), -28, 76, 27},
                                                             {top, -96, 30, 11}};
    for (const LeafPlace& place : leaves) {
        Shape shape;
        shape.path = leaf(place.base, place.angle, place.length, place.width);
        const QRectF box = shape.path.boundingRect();
        // Vertical gradient over the leaf's own bounding box, lighter at the top and darker at the
        // bottom; with no radius, brushOf makes it linear.
        shape.gradientFill = Gradient{box.topLeft(),
                                      box.bottomLeft(),
                                      std::nullopt,
                                      {{0, leafGreen.lighter(135)}, {1, leafGreen.darker(115)}}};
        shape.stroke = stemGreen;
        shape.strokeWidth = plain ? 6 : 3;
        shapes << shape;
        if (!plain) {
            const qreal radians = qDegreesToRadians(place.angle);
            QPainterPath vein(place.base);
            // The vein follows the leaf axis for 85 percent of its length, stopping short of the
            // tip.
            vein.lineTo(place.base + QPointF(std::cos(radians), std::sin(radians)) * place.length * 0.85);
            shapes << stroked(vein, stemGreen, 2);
        }
    }
    return shapes;
}

// Gradient coordinates stay in grid units; the painter scale in paintIcon shrinks the brush along
// with the shapes.
QBrush brushOf(const Gradient& gradient) {
    if (gradient.radius) {
        QRadialGradient radial(gradient.to, *gradient.radius, gradient.from);
        for (const auto& [at, colour] : gradient.stops)
            radial.setColorAt(at, colour);
        return radial;
    }
    QLinearGradient linear(gradient.from, gradient.to);
    for (const auto& [at, colour] : gradient.stops)
        linear.setColorAt(at, colour);
    return linear;
}

// Premultiplied ARGB cleared to transparent, so everything outside the disc stays see-through.
QImage paintIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 256 grid onto the image, for example by a factor of 0.125 at size 32; strokes and
    // gradients scale along with the paths.
    painter.scale(qreal(size) / grid, qreal(size) / grid);
    for (const Shape& shape : iconShapes(detailFor(size))) {
        // Brush and pen are set anew for every shape, so nothing carries over from the previous
        // one.
        if (shape.gradientFill)
            painter.setBrush(brushOf(*shape.gradientFill));
        else if (shape.fill)
            painter.setBrush(*shape.fill);
        else
            painter.setBrush(Qt::NoBrush);
        if (shape.stroke)
            painter.setPen(
                QPen(*shape.stroke, shape.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        else
            painter.setPen(Qt::NoPen);
        painter.drawPath(shape.path);
    }
    return image;
}

// Six significant digits in 'g' form: enough for grid coordinates while keeping the SVG short.
QString number(qreal value) {
    return QString::number(value, 'g', 6);
}

QString svgColour(const QColor& colour) {
    // Plain #rrggbb with no alpha; every palette colour used here is opaque.
    return colour.name(QColor::HexRgb);
}

QString svgPathData(const QPainterPath& path) {
    QStringList parts;
    // A cubic is stored as a CurveToElement holding the first control point, followed by two
    // CurveToDataElements with the second control point and the end point. They are read ahead
    // here and then skipped with i += 2.
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            parts << QStringLiteral("M%1 %2").arg(number(element.x), number(element.y));
            break;
        case QPainterPath::LineToElement:
            parts << QStringLiteral("L%1 %2").arg(number(element.x), number(element.y));
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element second = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            parts << QStringLiteral("C%1 %2 %3 %4 %5 %6")
                         .arg(number(element.x), number(element.y), number(second.x), number(second.y),
                              number(end.x), number(end.y));
            i += 2;
            break;
        }
        // Reached only by a data element that the curve case did not consume; it writes nothing.
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return parts.join(u' ');
}

// Always uses the Full drawing. Each gradient gets its own id (g1, g2, …) in defs, and the path's
// fill refers to it.
QString svgIcon() {
    QString defs;
    QString body;
    int gradients = 0;
    for (const Shape& shape : iconShapes(Detail::Full)) {
        QString fill = QStringLiteral("none");
        if (shape.gradientFill) {
            const Gradient& gradient = *shape.gradientFill;
            const QString id = QStringLiteral("g%1").arg(++gradients);
            QString stops;
            for (const auto& [at, colour] : gradient.stops)
                stops += QStringLiteral("<stop offset=\"%1\" stop-color=\"%2\"/>")
                             .arg(number(at), svgColour(colour));
            // userSpaceOnUse keeps gradient coordinates in absolute grid units, as the painter
            // uses them, rather than relative to each shape's bounding box.
            if (gradient.radius)
                defs +=
                    QStringLiteral(
                        "<radialGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" cx=\"%2\" cy=\"%3\" "
                        "r=\"%4\" fx=\"%5\" fy=\"%6\">%7</radialGradient>\n")
                        .arg(id, number(gradient.to.x()), number(gradient.to.y()), number(*gradient.radius),
                             number(gradient.from.x()), number(gradient.from.y()), stops);
            else
                defs += QStringLiteral(
                            "<linearGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" x1=\"%2\" y1=\"%3\" "
                            "x2=\"%4\" y2=\"%5\">%6</linearGradient>\n")
                            .arg(id, number(gradient.from.x()), number(gradient.from.y()),
                                 number(gradient.to.x()), number(gradient.to.y()), stops);
            fill = QStringLiteral("url(#%1)").arg(id);
        } else if (shape.fill) {
            fill = svgColour(*shape.fill);
        }
        QString stroke;
        if (shape.stroke)
            stroke =
                QStringLiteral(
                    " stroke=\"%1\" stroke-width=\"%2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"")
                    .arg(svgColour(*shape.stroke), number(shape.strokeWidth));
        // Shapes with no fill get fill="none", and a missing stroke leaves the stroke attributes
        // out.
        body += QStringLiteral("<path d=\"%1\" fill=\"%2\"%3/>\n").arg(svgPathData(shape.path), fill, stroke);
    }
    // The first arg fills every %1 with the grid size; the second fills %2 and %3 with defs and
    // body in a single pass.
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
               "<title>Vyaznoslov</title>\n<defs>\n%2</defs>\n%3</svg>\n")
        .arg(grid)
        .arg(defs, body);
}

// Truncates any existing file. Success needs the open, a non-negative write result and the flush;
// on failure it prints the path and Qt's error text.
bool writeText(const QString& path, const QString& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0 &&
        file.flush())
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
    return false;
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    // Exactly one argument is accepted; anything else prints the usage line and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_icon <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Stops at the first PNG that cannot be saved and returns 1, leaving the files already written
    // in place. The SVG is written only after every PNG has succeeded.
    for (const int size : iconSizes) {
        const QString path = folder + QStringLiteral("/vyaznoslov-%1.png").arg(size);
        if (!paintIcon(size).save(path, "png")) {
            std::fprintf(stderr, "%s: could not be written\n", qPrintable(path));
            return 1;
        }
    }
    return writeText(folder + QStringLiteral("/vyaznoslov.svg"), svgIcon()) ? 0 : 1;
}
