// The application object's face on the desktop: Qt's own texts in the user's language or in
// Russian, and the application icon on every window.
#include "Application.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <memory>

// Checks of the Application object: which Qt translation it loads for a locale and the icon it
// gives every window.
class TestApplication : public QObject {
    Q_OBJECT
  private slots:
    void qtTexts_data();
    void qtTexts();
    void iconOnEveryWindow();
};

// Each row gives the system locale, the language of the Qt texts expected to be loaded, and the
// two texts those texts produce. Only German stays itself; English, C and a language Qt has no
// texts for all end in Russian.
void TestApplication::qtTexts_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QString>("undo");   // first entry of a text field's context menu
    QTest::addColumn<QString>("cancel"); // a standard button
    const QString russianUndo = QStringLiteral("&Отменить действие");
    const QString russianCancel = QStringLiteral("Отмена");
    QTest::newRow("German system keeps German")
        << QLocale(QLocale::German, QLocale::Germany) << QLocale::German << "&Rückgängig"
        << "Abbrechen";
    QTest::newRow("Russian system") << QLocale(QLocale::Russian, QLocale::Russia) << QLocale::Russian
                                    << russianUndo << russianCancel;
    QTest::newRow("English system gets Russian") << QLocale(QLocale::English, QLocale::UnitedStates)
                                                 << QLocale::Russian << russianUndo << russianCancel;
    QTest::newRow("C locale gets Russian")
        << QLocale::c() << QLocale::Russian << russianUndo << russianCancel;
    QTest::newRow("language Qt lacks gets Russian") << QLocale(QLocale::Greenlandic, QLocale::Greenland)
                                                    << QLocale::Russian << russianUndo << russianCancel;
}

void TestApplication::qtTexts() {
    QFETCH(QLocale, locale);
    QFETCH(QLocale::Language, language);
    QFETCH(QString, undo);
    QFETCH(QString, cancel);

    // The value returned by loadQtTranslations is turned into a QLocale so that only its language
    // is compared.
    QCOMPARE(QLocale(Application::instance()->loadQtTranslations(locale)).language(), language);

    QLineEdit field;
    // The caller owns the menu that createStandardContextMenu returns, so unique_ptr deletes it at
    // the end of the test.
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QVERIFY(!menu->actions().isEmpty());
    const QString firstEntry = menu->actions().first()->text();
    // Only the start is compared, since the entry may carry a shortcut after its text.
    QVERIFY2(firstEntry.startsWith(undo), qPrintable(firstEntry));

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), cancel);
}

void TestApplication::iconOnEveryWindow() {
    const QIcon icon = Application::programIcon();
    // The exact set of sizes, in the order availableSizes must report them.
    const QList<QSize> expected{{16, 16}, {22, 22}, {24, 24},   {32, 32},
                                {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    QCOMPARE(icon.availableSizes(), expected);
    for (const QSize size : expected) {
        const QImage image = icon.pixmap(size).toImage();
        QCOMPARE(image.size(), size);
        // Drawn, not blank: a round badge, transparent in the corners, opaque in the middle.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255);
    }

    QWidget window;
    // A new widget that was never given an icon must show the program's icon, so the application
    // must have set it for the whole program.
    QCOMPARE(window.windowIcon().availableSizes(), expected);
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.vyaznoslov.Vyaznoslov"));
}

// Its own main, because the test needs the program's Application rather than a plain QApplication:
// translations and icon come from that object.
int main(int argc, char** argv) {
    Application application(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
