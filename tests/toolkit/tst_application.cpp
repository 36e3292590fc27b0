// The application object's face on the desktop: Qt's own texts in the user's language or in
// Russian, the application icon on every window, and the central error box's words.
#include "Application.h"
#include "GuardedHandler.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <new>
#include <stdexcept>

// Each slot with a _data twin runs once per row that the twin adds. main builds the Application
// before qExec, so every slot and row works on that one object and on whatever it has installed.
class TestApplication : public QObject {
    Q_OBJECT
  private slots:
    void qtTexts_data();
    void qtTexts();
    void iconOnEveryWindow();
    void errorBoxText_data();
    void errorBoxText();
};

void TestApplication::qtTexts_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QString>("undo");   // first entry of a text field's context menu
    QTest::addColumn<QString>("cancel"); // a standard button
    const QString russianUndo = QStringLiteral("&Отменить действие");
    const QString russianCancel = QStringLiteral("Отмена");
    // Only the German row keeps the locale's own language. English, the C locale and a language
    // without Qt translations all expect Russian, so the language checked is the one returned, not
    // the one asked for.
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

    // The result of loadQtTranslations, turned into a QLocale, must carry the row's language. For
    // example, the English row passes an en_US locale and expects Russian back.
    QCOMPARE(QLocale(Application::instance()->loadQtTranslations(locale)).language(), language);

    QLineEdit field;
    // createStandardContextMenu leaves the menu to its caller, so the unique_ptr deletes it when
    // the slot ends.
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QVERIFY(!menu->actions().isEmpty());
    const QString firstEntry = menu->actions().first()->text();
    // The match is on the start only, because Qt appends a tab and the shortcut to the undo entry.
    // The failure message prints the entry as it was found.
    QVERIFY2(firstEntry.startsWith(undo), qPrintable(firstEntry));

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), cancel);
}

void TestApplication::iconOnEveryWindow() {
    const QIcon icon = Application::programIcon();
    const QList<QSize> expected{{16, 16}, {22, 22}, {24, 24},   {32, 32},
                                {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    // The list must match exactly: an extra, missing or reordered size fails.
    QCOMPARE(icon.availableSizes(), expected);
    for (const QSize size : expected) {
        const QImage image = icon.pixmap(size).toImage();
        QCOMPARE(image.size(), size);
        // Drawn, not blank: a round badge, transparent in the corners, opaque in the middle.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        // For the 16 by 16 image, pixel (0, 0) must have alpha 0 and pixel (8, 8) alpha 255.
        QCOMPARE(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255);
    }

    QWidget window;
    // A new widget that was never given an icon already reports all eight sizes, which shows the
    // icon is set for the whole application.
    QCOMPARE(window.windowIcon().availableSizes(), expected);
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.vyaznoslov.Vyaznoslov"));
}

void TestApplication::errorBoxText_data() {
    QTest::addColumn<bool>("outOfMemory");
    QTest::addColumn<QString>("expected");
    QTest::newRow("out of memory, in Russian")
        << true
        << QStringLiteral("Недостаточно памяти для выполнения операции. Закройте другие программы и "
                          "попробуйте снова.");
    QTest::newRow("the program's own error, as it stands")
        << false << QStringLiteral("Не найден файл словаря.");
}

void TestApplication::errorBoxText() {
    QFETCH(bool, outOfMemory);
    QFETCH(QString, expected);
    QString shown;
    QTimer closer;
    closer.setInterval(10);
    // Every 10 ms the timer looks for a modal message box while runGuarded runs. It keeps the
    // box's text and accepts the box, so the box's own event loop ends and control comes back
    // here.
    connect(&closer, &QTimer::timeout, this, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    closer.start();
    // The lambda always throws. The rows expect bad_alloc to become the fixed out-of-memory text,
    // and a runtime_error's message to be shown unchanged.
    runGuarded([outOfMemory] {
        if (outOfMemory)
            throw std::bad_alloc();
        throw std::runtime_error("Не найден файл словаря.");
    });
    // If no message box ever became modal, shown stays empty and the comparison fails.
    QCOMPARE(shown, expected);
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
