// The word map's look in a light and a dark skin, at 100 % and at 200 %, against the pictures in
// tests/app/pictures. A change of look made on purpose renews them:
//     VYAZ_RENEW_PICTURES=1 ctest --test-dir build -R app_wordmap_pictures
// then look at the new pictures before committing them.

#include "Application.h"
#include "PictureCheck.h"
#include "SkinManager.h"
#include "WordMap.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

namespace {
// вязнослов with the lines its analysis gives: the word, вяз, яз, о, слов, о, ов; н unexplained.
std::vector<AnalysisLine> analysis() {
    // Each line is (start, length, text), where the text is the piece cut from the word by mid,
    // then " - ", then its meaning: {1, 2, "язык"} gives "яз - язык". The first line spans all 9
    // letters.
    const QString word = QStringLiteral("вязнослов");
    const struct {
        int start, length;
        const char* meaning;
    } pieces[] = {{0, 9, "тот, кто вяжет слова"},
                  {0, 3, "связь"},
                  {1, 2, "язык"},
                  {4, 1, "око"},
                  {5, 4, "слово"},
                  {7, 1, "око"},
                  {7, 2, "свой"}};
    std::vector<AnalysisLine> lines;
    for (const auto& piece : pieces)
        lines.push_back(
            {piece.start, piece.length,
             word.mid(piece.start, piece.length) + QStringLiteral(" - ") + QString::fromUtf8(piece.meaning)});
    return lines;
}
// WCAG's contrast ratio of two colours: 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b) {
    // Each sRGB channel is made linear (divided by 12.92 up to 0.03928, a power curve above it)
    // and then weighted for luminance.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The brighter luminance goes on top, each with 0.05 added: white 1 and black 0 give 1.05 /
    // 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

class WordMapPicturesTest : public QObject {
    Q_OBJECT
  private slots:
    // Skips the whole test case outside Linux.
    void initTestCase() {
        if (QSysInfo::kernelType() != u"linux")
            QSKIP("the reference pictures hold Linux's fonts and font rendering");
    }

    // Every built-in skin fills the map's slots, a user's skin that knows nothing of the map gets
    // colours from its palette, and in each the letters read well on their cells.
    void everySkinIsLegible_data() {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("userSheet");
        for (const QString& skin : SkinManager::internalSkinNames())
            QTest::newRow(qPrintable(skin)) << skin << QString();
        QTest::newRow("a user's light skin") << "Paper"
                                             << "QWidget { color: #202020; }";
        QTest::newRow("a user's dark skin") << "Night"
                                            << "QWidget { background-color: #101418; color: #e0e0e0; }";
    }
    void everySkinIsLegible() {
        QFETCH(QString, skin);
        QFETCH(QString, userSheet);
        // A user's skin is written as a .qss file named after the skin in the user skin folder.
        // Each built-in sheet must instead give all seven of the map's colour properties as six
        // lowercase hex digits.
        if (!userSheet.isEmpty()) {
            QDir().mkpath(SkinManager::userSkinFolder());
            QFile file(SkinManager::userSkinFolder() + QLatin1Char('/') + skin + QStringLiteral(".qss"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(userSheet.toUtf8());
        } else {
            for (const char* slot : {"cellColor", "cellBorderColor", "letterColor", "uncoveredColor",
                                     "barColor", "wordBarColor", "markColor"}) {
                const QRegularExpression filled(
                    QStringLiteral("qproperty-%1: #[0-9a-f]{6};").arg(QLatin1String(slot)));
                QVERIFY2(SkinManager::styleSheetOf(skin).contains(filled), slot);
            }
        }
        // The skin must take, read back under its name, before the map is made; ensurePolished
        // applies the style sheet so the colours below come from it.
        SkinManager skins;
        skins.setSkinName(skin);
        QCOMPARE(skins.skinName(), skin);
        WordMap map;
        map.ensurePolished();
        // 4.5 is the WCAG contrast level for normal text; the failing colour's name is the
        // message.
        QVERIFY2(contrast(map.letterColor(), map.cellColor()) >= 4.5, qPrintable(map.cellColor().name()));
        QVERIFY2(contrast(map.letterColor(), map.uncoveredColor()) >= 4.5,
                 qPrintable(map.uncoveredColor().name()));
        QVERIFY(map.uncoveredColor() != map.cellColor());
        QVERIFY(map.barColor() != map.wordBarColor() && map.markColor() != map.barColor());
    }

    void looksAsBefore_data() {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<int>("scale");
        QTest::newRow("light, 100 %") << "Calcium (внутренний)" << 1;
        QTest::newRow("light, 200 %") << "Calcium (внутренний)" << 2;
        QTest::newRow("dark, 100 %") << "Garnet (внутренний)" << 1;
        QTest::newRow("dark, 200 %") << "Garnet (внутренний)" << 2;
    }
    void looksAsBefore() {
        QFETCH(QString, skin);
        QFETCH(int, scale);
        SkinManager skins;
        skins.setSkinName(skin);

        // On a window of the skin, as the main window holds it.
        QDialog window;
        auto* map = new WordMap(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(map);
        // The height is the map's preferred height plus the 4-pixel top and bottom margins.
        // WA_DontShowOnScreen lets the dialog be laid out and shown without appearing, and
        // processEvents lets layout and painting settle before the render.
        window.resize(220, map->preferredHeight() + 8);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        map->setAnalysis(QStringLiteral("вязнослов"), analysis());
        map->setCurrentBar(4); // слов, marked with its letters
        QCoreApplication::processEvents();

        // The image has the window's size times the scale, and its pixel ratio set so the render
        // draws at that scale. The ratio is then reset to 1, so pictures are saved and compared in
        // plain pixels.
        QImage actual(window.size() * scale, QImage::Format_ARGB32);
        actual.setDevicePixelRatio(scale);
        actual.fill(Qt::transparent);
        window.render(&actual);
        actual.setDevicePixelRatio(1);

        // "Calcium (внутренний)" at 2 gives "wordmap-calcium-2x.png".
        const QString name = QStringLiteral("wordmap-%1-%2x.png")
                                 .arg(skin.section(QLatin1Char(' '), 0, 0).toLower())
                                 .arg(scale);
        const QString reference = QStringLiteral(VYAZ_PICTURES "/") + name;
        // When renewing, the picture is written as the new reference and nothing is compared.
        if (picture_check::renewing()) {
            QVERIFY2(actual.save(reference), qPrintable(reference));
            return;
        }
        const QImage expected(reference);
        QVERIFY2(!expected.isNull(), qPrintable(reference + QStringLiteral(": no reference picture")));
        const QString differs =
            picture_check::difference(actual, expected.convertToFormat(QImage::Format_ARGB32));
        // A picture that differs is saved to VYAZ_PICTURES_OUT to be looked at.
        if (!differs.isEmpty()) {
            QDir().mkpath(QStringLiteral(VYAZ_PICTURES_OUT));
            actual.save(QStringLiteral(VYAZ_PICTURES_OUT "/") + name);
        }
        QVERIFY2(differs.isEmpty(),
                 qPrintable(name + QStringLiteral(": ") + differs +
                            QStringLiteral("; if the new look is meant, renew the pictures")));
    }
};

// XDG_CONFIG_HOME is pointed at a temporary folder before Application is made, so on Linux the
// configuration the program reads and writes is held there and removed at exit; the fonts are
// pinned with the same folder.
int main(int argc, char** argv) {
    QTemporaryDir configFolder;
    qputenv("XDG_CONFIG_HOME", configFolder.path().toUtf8());
    picture_check::pinFonts(configFolder.path());
    Application application(argc, argv);
    WordMapPicturesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wordmap_pictures.moc"
