#include "MainForm.h"
#include "Registry.h"
#include "SettingsTestSupport.h"
#include "SkinManager.h"
#include "WordEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QWindow>

namespace {
const QString wood = QStringLiteral("Wood (внутренний)");

// A working folder with three small dictionaries, so the main window starts as in normal use.
class DictionaryFolder {
  public:
    DictionaryFolder() : previous_(QDir::currentPath()) {
        write("charrus.vzn", "|дом|жилище");
        write("chareng.vzn", "|house|дом");
        write("charroot.vzn", "|до|предел");
        QDir::setCurrent(folder_.path());
    }
    ~DictionaryFolder() { QDir::setCurrent(previous_); }
    DictionaryFolder(const DictionaryFolder&) = delete;
    DictionaryFolder& operator=(const DictionaryFolder&) = delete;

  private:
    void write(const char* name, const char* data) {
        QFile file(folder_.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", name);
        file.write(QByteArray("\xef\xbb\xbfVyaznoslov\r\n1\r\n|\r\n") + data + "\r\n");
    }
    QTemporaryDir folder_;
    QString previous_;
};

bool onDesktop() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// One start of the program up to normal use: creation (which loads the settings), then showing.
void start(TForm1& form) {
    Application::setMainForm(&form);
    form.FormCreate();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
}

QString stateOf(const TForm1& form) {
    return QStringLiteral("%1 tab %2 box %3 skin %4 mark %5 style %6")
        .arg(form.sEdit1->text())
        .arg(form.sPageControl1->currentIndex())
        .arg(form.sCheckBox1->isChecked())
        .arg(form.sSkinManager1->skinName())
        .arg(form.AllOnTop->isChecked())
        .arg(form.FormStyle());
}
} // namespace

class SettingsMainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { removeSettings(); }

    // Closing and starting again brings back word, tab, check box, skin, mark, style and bounds,
    // and closing once more stores the very same file.
    void restartBringsBackTheWindow() {
        DictionaryFolder dictionaries;
        QRect bounds;
        QByteArray firstClose;
        {
            TForm1 form;
            start(form);
            form.sPageControl1->setCurrentIndex(2);
            form.sEdit1->setText(QStringLiteral("House"));
            form.sCheckBox1->setChecked(true);
            form.sSkinManager1->setSkinName(wood);
            form.AllOnTop->trigger();
            QTRY_VERIFY(!form.windowHandle()->frameMargins().isNull());
            const QMargins frame = form.windowHandle()->frameMargins();
            // On the screen to the left where there is one.
            const QPoint place = onDesktop() ? QPoint(137, 91) : QPoint(-700, 40);
            form.move(place);
            form.resize(QSize(520, 410).shrunkBy(frame));
            QTRY_COMPARE(form.frameGeometry(), QRect(place, QSize(520, 410)));
            bounds = form.frameGeometry();
            QCOMPARE(stateOf(form),
                     QStringLiteral("house tab 2 box 1 skin Wood (внутренний) mark 1 style 3"));
            QVERIFY(form.close());
            firstClose = readSettingsFile();
        }
        QCOMPARE(storedValue(QStringLiteral("sEdit1")), RegistryValue::fromString(QStringLiteral("house")));
        QCOMPARE(storedValue(QStringLiteral("Form1-Left")),
                 RegistryValue::fromDword(static_cast<quint32>(bounds.left())));

        TForm1 form;
        start(form);
        QCOMPARE(stateOf(form), QStringLiteral("house tab 2 box 1 skin Wood (внутренний) mark 1 style 3"));
        QTRY_COMPARE(form.frameGeometry(), bounds);
        QVERIFY(form.close());
        QCOMPARE(readSettingsFile(), firstClose);
    }

    // A key holding a wrong type: the error leaves creation, the window keeps its design, and
    // the next close repairs the key.
    void wrongTypeAtStart() {
        DictionaryFolder dictionaries;
        QVERIFY(writeSettingsFile(exportedKey(
            {QStringLiteral("\"AllOnTop\"=dword:00000001"), QStringLiteral("\"sPageControl1\"=\"12\"")})));
        TForm1 form;
        Application::setMainForm(&form);
        QVERIFY_THROWS_EXCEPTION(RegistryError, form.FormCreate());
        QCOMPARE(stateOf(form), QStringLiteral(" tab 0 box 0 skin Calcium (внутренний) mark 0 style 0"));
        form.show();
        // The design place too, not wherever the window manager puts a window nobody placed.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.windowHandle()->frameMargins().isNull());
        QTRY_COMPARE(form.frameGeometry().topLeft(), QPoint(0, 0));
        QVERIFY(form.close());
        QCOMPARE(storedValue(QStringLiteral("sPageControl1")), RegistryValue::fromDword(0));
        QCOMPARE(storedValue(QStringLiteral("AllOnTop")), RegistryValue::fromDword(0));
    }

    // Settings that cannot be written are reported, and the program still ends.
    void unwritableFolderStillCloses() {
        if (!StoredSettings::isAFile())
            QSKIP("no file here to block");
        DictionaryFolder dictionaries;
        QFile blocker(settingsFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TForm1 form;
        start(form);
        MessageRecorder messages;
        form.close();
        QCOMPARE(messages.texts, QStringList{QStringLiteral("Failed to set data for 'AllOnTop'")});
        QVERIFY(!form.isVisible());
        QVERIFY(Application::terminated());
    }
};

VYAZ_SETTINGS_TEST_MAIN(SettingsMainWindowTest)
#include "tst_settings_mainwindow.moc"
