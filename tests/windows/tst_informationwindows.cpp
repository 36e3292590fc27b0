/*
 * Checks what TForm5 and TForm6 have in common: a fixed-size top-level frame with only a close
 * button, re-enabling the main window when hidden, and being centred on the first show and then
 * reappearing where they were left. Each test is driven by the row's "about" or "authors", which
 * window() maps to the built instance; two of the tests reuse frame_data's rows. A real main
 * window is registered, shown and made active before either form is built, because the input test
 * checks that activation returns to it. cleanup hides both forms and re-enables mainForm, so a
 * failing test cannot leave the main window disabled.
 */
#include "AboutProgramForm.h"
#include "Application.h"
#include "Unit6.h"

#include <QScreen>
#include <QTest>
#include <QWindow>

// What both information windows do the same way: frame, first placement, and the main window
// taken out of use while one is open.
class InformationWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void frame_data();
    void frame();
    // Reuses frame_data's rows so the same two windows are covered.
    void mainWindowTakesInputAgainOnHide_data() { frame_data(); }
    void mainWindowTakesInputAgainOnHide();
    void centredFirstThenWhereLeft_data() { frame_data(); }
    void centredFirstThenWhereLeft();

  private:
    QWidget* window(const QString& which) const {
        // Any string other than "about" gives the authors window.
        return which == "about" ? static_cast<QWidget*>(about) : authors;
    }

    QWidget mainForm;
    TForm5* about = nullptr;
    TForm6* authors = nullptr;
};

void InformationWindowsTest::initTestCase() {
    Application::setMainForm(&mainForm);
    mainForm.setWindowTitle(QStringLiteral("main"));
    mainForm.setGeometry(40, 40, 300, 200);
    mainForm.show();
    mainForm.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mainForm));
    about = new TForm5;
    authors = new TForm6;
}

void InformationWindowsTest::cleanupTestCase() {
    delete about;
    delete authors;
}

void InformationWindowsTest::cleanup() {
    about->hide();
    authors->hide();
    mainForm.setEnabled(true);
}

void InformationWindowsTest::frame_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("clientSize");
    QTest::newRow("about the program") << "about"
                                       << "О программе" << QSize(460, 149);
    QTest::newRow("authors") << "authors"
                             << "Авторы" << QSize(460, 150);
}

void InformationWindowsTest::frame() {
    QFETCH(QString, which);
    QFETCH(QString, caption);
    QFETCH(QSize, clientSize);
    QWidget* shown = window(which);
    QCOMPARE(shown->windowTitle(), caption);
    QCOMPARE(shown->size(), clientSize);
    // The minimum and maximum both equal the size, so the window cannot be resized.
    QCOMPARE(shown->minimumSize(), clientSize);
    QCOMPARE(shown->maximumSize(), clientSize);
    const Qt::WindowFlags flags = shown->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Having no parent, the form is not disabled along with the main window.
    QVERIFY(!shown->parentWidget());
}

void InformationWindowsTest::mainWindowTakesInputAgainOnHide() {
    QFETCH(QString, which);
    QWidget* shown = window(which);
    // As the main window's menu command does it.
    mainForm.setEnabled(false);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // The form stays usable even while the main window is disabled.
    QVERIFY(shown->isEnabled());
    shown->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), shown);

    // close returns true only when the close was accepted.
    QVERIFY(shown->close());
    QVERIFY(!shown->isVisible());
    // The main window is enabled again at once when the form hides, while the change of active
    // window arrives later.
    QVERIFY(mainForm.isEnabled());
    QTRY_COMPARE(QApplication::activeWindow(), &mainForm);
}

void InformationWindowsTest::centredFirstThenWhereLeft() {
    QFETCH(QString, which);
    QWidget* shown = window(which);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // The whole window, frame included, once the window manager has framed it.
    QTRY_VERIFY(!shown->windowHandle()->frameMargins().isNull());
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Allows 2 px in total for rounding when the frame or the screen has an odd size.
    QTRY_VERIFY2((shown->frameGeometry().center() - screenCentre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                .arg(shown->frameGeometry().x())
                                .arg(shown->frameGeometry().y())
                                .arg(shown->frameGeometry().width())
                                .arg(shown->frameGeometry().height())));

    // Any offset from the centre works here. What matters is that the position is kept.
    const QPoint movedTo(shown->x() + 37, shown->y() - 21);
    shown->move(movedTo);
    QTRY_COMPARE(shown->pos(), movedTo);
    shown->close();
    shown->show();
    // Reopening puts the window back where it was moved, not at the centre again.
    QTRY_COMPARE(shown->pos(), movedTo);
}

int main(int argc, char** argv) {
    Application app(argc, argv);
    InformationWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_informationwindows.moc"
