// Every built-in skin must keep its look: the main window, both information windows, the hint
// balloon and a message box are drawn offscreen in each skin, at the windows' own sizes, with a
// fixed set of fonts, and compared with the pictures in tests/app/pictures.
//
// A change of look made on purpose renews the pictures:
//     VYAZ_RENEW_PICTURES=1 ctest --test-dir build -R app_skin_pictures
// then look at the new pictures before committing them.

#include "AboutProgramForm.h"
#include "AppTestSupport.h"
#include "HintManager.h"
#include "MainForm.h"
#include "PictureCheck.h"
#include "SkinManager.h"
#include "Unit6.h"
#include "WindowSet.h"
#include "WordEdit.h"

#include <QCheckBox>
#include <QImage>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <memory>

namespace {

// "Calcium (внутренний)" -> "calcium"
QString fileStem(const QString& skinName) {
    return skinName.section(QLatin1Char(' '), 0, 0).toLower();
}

} // namespace

using namespace picture_check;

class SkinPicturesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DictionaryFolder> folder_;
    std::unique_ptr<ModalAnswerer> answerer_;
    std::unique_ptr<WindowSet> windows_;
    QStringList failures_;

    static void settle() {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    static QImage picture(QWidget* window) {
        settle();
        return window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    // The window as the user sees it when it is the active one.
    void checkActive(const QString& skinName, const QString& name, QWidget* window) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        check(skinName, name, picture(window));
    }

    // Compares with the stored picture, or stores it when renewing; a mismatch is collected so
    // that one run names every window that changed.
    void check(const QString& skinName, const QString& window, const QImage& actual) {
        const QString name = fileStem(skinName) + QLatin1Char('-') + window + QStringLiteral(".png");
        const QString reference = QStringLiteral(VYAZ_PICTURES "/") + name;
        if (renewing()) {
            QDir().mkpath(QStringLiteral(VYAZ_PICTURES));
            QVERIFY2(actual.save(reference), qPrintable(reference));
            return;
        }
        const QImage expected(reference);
        if (expected.isNull()) {
            failures_.append(name + QStringLiteral(": no reference picture"));
            return;
        }
        const QString differs = difference(actual, expected.convertToFormat(QImage::Format_ARGB32));
        if (differs.isEmpty())
            return;
        QDir().mkpath(QStringLiteral(VYAZ_PICTURES_OUT));
        const QString saved = QStringLiteral(VYAZ_PICTURES_OUT "/") + name;
        actual.save(saved);
        failures_.append(name + QStringLiteral(": ") + differs + QStringLiteral(" (drawn now: ") + saved +
                         QLatin1Char(')'));
    }

  private slots:
    void initTestCase() {
        if (QSysInfo::kernelType() != u"linux")
            QSKIP("the reference pictures hold Linux's fonts and font rendering");
        folder_ = std::make_unique<DictionaryFolder>(QStringList{QStringLiteral("valid/charrus.vzn"),
                                                                 QStringLiteral("valid/chareng.vzn"),
                                                                 QStringLiteral("valid/charroot.vzn")});
        answerer_ = std::make_unique<ModalAnswerer>();
        windows_ = std::make_unique<WindowSet>();
        // A steady caret instead of a blinking one.
        QApplication::setCursorFlashTime(0);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QTRY_COMPARE(answerer_->otherWindows, 1); // the splash, clicked away
        answerer_.reset();
        Form1->sCheckBox1->setChecked(true);
        Form1->sEdit1->setFocus(Qt::OtherFocusReason);
        typeText(Form1->sEdit1, QStringLiteral("кот"));
    }

    void cleanupTestCase() { windows_.reset(); }

    void skinLooksAsBefore_data() {
        QTest::addColumn<QString>("skin");
        for (const QString& skin : SkinManager::internalSkinNames())
            QTest::newRow(qPrintable(skin)) << skin;
    }
    void skinLooksAsBefore() {
        QFETCH(QString, skin);
        failures_.clear();
        Form1->sSkinManager1->setSkinName(skin);
        QCOMPARE(Form1->sSkinManager1->skinName(), skin);

        checkActive(skin, QStringLiteral("main"), Form1);

        Form1->ShowTimedHint(QStringLiteral("Цифры в слове не нужны"), Form1->sEdit1, 60000);
        QWidget* balloon = Form1->sHintManager1->balloon();
        QVERIFY(balloon);
        QVERIFY(QTest::qWaitForWindowExposed(balloon));
        settle();
        check(skin, QStringLiteral("balloon"), picture(balloon));
        Form1->sHintTimer1Timer(Form1->sHintTimer1);

        Form5->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form5));
        // The credits stand still at their first position.
        Form5->Timer1->stop();
        Form5->sMemo1->move(Form5->sMemo1->x(), TForm5::startTop);
        checkActive(skin, QStringLiteral("about"), Form5);
        Form5->hide();

        Form6->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form6));
        checkActive(skin, QStringLiteral("authors"), Form6);
        Form6->hide();

        QMessageBox box(QMessageBox::NoIcon, Application::title(), QStringLiteral("Файл словаря повреждён"),
                        QMessageBox::Ok, Form1);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        checkActive(skin, QStringLiteral("message"), &box);
        box.close();

        if (renewing())
            qInfo("pictures of %s renewed in %s", qPrintable(skin), VYAZ_PICTURES);
        QVERIFY2(
            failures_.isEmpty(),
            qPrintable(failures_.join(QLatin1Char('\n')) +
                       QStringLiteral("\nIf the new look is meant, renew the pictures: "
                                      "VYAZ_RENEW_PICTURES=1 ctest --test-dir build -R app_skin_pictures")));
    }
};

int main(int argc, char** argv) {
    QTemporaryDir configFolder;
    qputenv("XDG_CONFIG_HOME", configFolder.path().toUtf8());
    pinFonts(configFolder.path());
    Application application(argc, argv);
    SkinPicturesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_skinpictures.moc"
