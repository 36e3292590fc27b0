/*
 * Tests SkinManager: the eight built-in skins, user skins read from .qss files in the user skin
 * folder, the fallback to the default skin, and the skin menu of radio items. Each built-in sheet
 * is applied to a sample window, a message box and a hint balloon while a message handler collects
 * Qt's style-sheet parse warnings. The resulting colours are then checked for contrast.
 * initTestCase installs the handler and fills the user skin folder once, so every slot sees the
 * same two user skins, one text file and one folder named like a skin. main points the
 * configuration folder at a temporary one before the QApplication exists.
 */
#include "HintBalloon.h"
#include "SkinManager.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <algorithm>

namespace {

// Filled by collectParseWarnings for the whole run. init clears it before each slot and each data
// row, so a check sees only warnings from its own row.
QStringList parseWarnings;
QtMessageHandler previousHandler = nullptr;

// Keeps only messages containing one of the three phrases, then hands every message on to the
// handler installed before, so the normal test output still appears.
void collectParseWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("Could not parse")) ||
        message.contains(QLatin1String("Unknown property")) ||
        message.contains(QLatin1String("skin palette")))
        parseWarnings.append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// QVERIFY2 returns only from writeFile. After a failed open the calling slot carries on, with the
// failure already recorded.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

// Relative luminance after WCAG, for checking that text stays readable on its background.
double luminance(const QColor& colour) {
    // Each channel, from 0 to 1, is made linear: values up to 0.03928 are divided by 12.92, and
    // the rest are shifted, scaled and raised to 2.4. For example, 0.5 gives about 0.214.
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The ratio runs from 1 for equal luminances up to 21 for black on white, that is (1 + 0.05) / (0
// + 0.05). The slots require at least 4.5.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A window with every kind of widget the program's windows use, so that each rule of a skin
// gets parsed and applied.
struct SampleWindow {
    // The object names Memo1 and sWebLabel1 give rules that select by name something to match. The
    // 40 lines overflow the 80 px memo, so its scroll bar is shown as well.
    QMainWindow window;
    SampleWindow() {
        QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Окно"));
        menu->addAction(QStringLiteral("Поверх всех окон"))->setCheckable(true);
        auto* central = new QWidget;
        window.setCentralWidget(central);
        auto* tabs = new QTabWidget(central);
        tabs->addTab(new QWidget, QStringLiteral("Перевод славянских слов"));
        tabs->addTab(new QWidget, QStringLiteral("Словарь пракорней"));
        auto* group = new QGroupBox(QStringLiteral("Слово"), central);
        group->move(0, 40);
        new QLineEdit(group);
        new QCheckBox(QStringLiteral("Добавлять"), group);
        auto* memo = new QPlainTextEdit(central);
        memo->setObjectName(QStringLiteral("Memo1"));
        memo->setPlainText(QString(QStringLiteral("строка\n")).repeated(40));
        memo->setGeometry(0, 100, 200, 80);
        auto* link = new QLabel(QStringLiteral("mail@example.org"), central);
        link->setObjectName(QStringLiteral("sWebLabel1"));
        new QPushButton(QStringLiteral("OK"), central);
        new QSizeGrip(central);
        window.resize(430, 320);
    }
};

} // namespace

class TestSkins : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();

    void internalNamesKeepTheirOrder();
    void namesAreSortedAndIncludeUserSkins();
    void defaultSkinIsActiveAtStart();
    void unknownNameFallsBack_data();
    void unknownNameFallsBack();
    void userSkinApplies();
    void userSkinThatCannotBeReadFallsBack();
    void builtInSkinParses_data();
    void builtInSkinParses();
    void skinKeepsOwnLookWidgets_data();
    void skinKeepsOwnLookWidgets();
    void menuListsSkinsAsRadioItems();
    void choosingFromMenuSwitchesSkin();
    void menuPicksUpNewUserSkin();

  private:
    QString folder_;
};

void TestSkins::initTestCase() {
    // The handler goes in before SkinManager is first used, so warnings from that one-time read
    // are caught. The earlier handler is kept so messages can be passed on to it.
    previousHandler = qInstallMessageHandler(collectParseWarnings);
    // The palettes are read once, on first use: a key no slot knows or a reference to nothing
    // shows up here.
    QCOMPARE(SkinManager::internalSkinNames().size(), 8);
    QVERIFY2(parseWarnings.isEmpty(), qPrintable(parseWarnings.join(QLatin1Char('\n'))));
    folder_ = SkinManager::userSkinFolder();
    // Never the user's own skins: the temporary configuration folder, or where that variable
    // means nothing (Windows) Qt's folder for tests.
    QVERIFY2(folder_.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")) ||
                 folder_.contains(QStringLiteral("/qttest/")),
             qPrintable(folder_));
    // The folder is emptied first, so files left by an earlier run cannot change the expected name
    // lists.
    QDir(folder_).removeRecursively();
    QVERIFY(QDir().mkpath(folder_));
    // There are two user skins, one named in Cyrillic with a space in the name. notes.txt and the
    // folder folder.qss must not be taken for skins.
    writeFile(folder_ + QStringLiteral("/aqua.qss"), "QLineEdit { background-color: #00ffff; }\n");
    writeFile(folder_ + QStringLiteral("/Мой скин.qss"), "QMenu { color: #123456; }\n");
    writeFile(folder_ + QStringLiteral("/notes.txt"), "not a skin\n");
    QVERIFY(QDir(folder_).mkpath(QStringLiteral("folder.qss")));
}

void TestSkins::init() {
    parseWarnings.clear();
}

void TestSkins::internalNamesKeepTheirOrder() {
    const QStringList expected{
        QStringLiteral("Calcium (внутренний)"),    QStringLiteral("Air (внутренний)"),
        QStringLiteral("Winter2011 (внутренний)"), QStringLiteral("Beijing (внутренний)"),
        QStringLiteral("MacOS2 (внутренний)"),     QStringLiteral("HeroesStyle (внутренний)"),
        QStringLiteral("Wood (внутренний)"),       QStringLiteral("Garnet (внутренний)")};
    // The list is compared in its given order, not sorted, and its first entry must be the
    // default.
    QCOMPARE(SkinManager::internalSkinNames(), expected);
    QCOMPARE(SkinManager::defaultSkinName(), expected.first());
}

void TestSkins::namesAreSortedAndIncludeUserSkins() {
    SkinManager skins;
    // Sorted without regard to case; the text file and the folder named like a skin are not skins.
    const QStringList expected{
        QStringLiteral("Air (внутренний)"),     QStringLiteral("aqua"),
        QStringLiteral("Beijing (внутренний)"), QStringLiteral("Calcium (внутренний)"),
        QStringLiteral("Garnet (внутренний)"),  QStringLiteral("HeroesStyle (внутренний)"),
        QStringLiteral("MacOS2 (внутренний)"),  QStringLiteral("Winter2011 (внутренний)"),
        QStringLiteral("Wood (внутренний)"),    QStringLiteral("Мой скин")};
    // Case is ignored, so "aqua" falls between Air and Beijing, and the Cyrillic name comes last.
    QCOMPARE(skins.skinNames(), expected);
}

void TestSkins::defaultSkinIsActiveAtStart() {
    SkinManager skins;
    QCOMPARE(skins.skinName(), SkinManager::defaultSkinName());
    // Constructing a SkinManager is enough to apply the default sheet to the whole application.
    QCOMPARE(qApp->styleSheet(), SkinManager::styleSheetOf(SkinManager::defaultSkinName()));
}

void TestSkins::unknownNameFallsBack_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("unknown") << QStringLiteral("Nonexistent");
    QTest::newRow("other case") << QStringLiteral("calcium (внутренний)");
    QTest::newRow("without suffix") << QStringLiteral("Wood");
    QTest::newRow("user file with extension") << QStringLiteral("aqua.qss");
    QTest::newRow("path out of the folder") << QStringLiteral("../../skins/aqua");
    QTest::newRow("not a skin file") << QStringLiteral("notes");
    QTest::newRow("folder") << QStringLiteral("folder");
}

void TestSkins::unknownNameFallsBack() {
    QFETCH(QString, name);
    SkinManager skins;
    // Garnet is set first so that the fallback is a real change. Exactly one skinChanged carrying
    // the default name is then expected for every row: empty, unknown, wrong case, missing suffix,
    // extension, path out of the folder, a non-skin file or a folder.
    skins.setSkinName(QStringLiteral("Garnet (внутренний)"));
    QSignalSpy changed(&skins, &SkinManager::skinChanged);
    skins.setSkinName(name);
    QCOMPARE(skins.skinName(), SkinManager::defaultSkinName());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), SkinManager::defaultSkinName());
    QCOMPARE(qApp->styleSheet(), SkinManager::styleSheetOf(SkinManager::defaultSkinName()));
}

void TestSkins::userSkinApplies() {
    SkinManager skins;
    skins.setSkinName(QStringLiteral("aqua"));
    QCOMPARE(skins.skinName(), QStringLiteral("aqua"));
    // A user skin's sheet reaches the application exactly as the file holds it.
    QCOMPARE(qApp->styleSheet(), QStringLiteral("QLineEdit { background-color: #00ffff; }\n"));
    QLineEdit edit;
    // ensurePolished applies the style sheet now, so the background-color rule is visible as the
    // edit's Base colour.
    edit.ensurePolished();
    QCOMPARE(edit.palette().color(QPalette::Base), QColor(0, 255, 255));
}

void TestSkins::userSkinThatCannotBeReadFallsBack() {
    const QString path = folder_ + QStringLiteral("/vanishing.qss");
    writeFile(path, "QLabel { color: red; }\n");
    SkinManager skins;
    skins.setSkinName(QStringLiteral("Wood (внутренний)"));
    // The name is listed while the file exists. Once the file is removed, choosing it falls back
    // to the default, not to the Wood set just before.
    QVERIFY(skins.skinNames().contains(QStringLiteral("vanishing")));
    // Listed in the menu, gone by the time it is chosen.
    QVERIFY(QFile::remove(path));
    skins.setSkinName(QStringLiteral("vanishing"));
    QCOMPARE(skins.skinName(), SkinManager::defaultSkinName());
}

void TestSkins::builtInSkinParses_data() {
    QTest::addColumn<QString>("name");
    // One row per internal name, titled with that name. skinKeepsOwnLookWidgets reuses these rows.
    for (const QString& name : SkinManager::internalSkinNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestSkins::builtInSkinParses() {
    QFETCH(QString, name);
    const QString sheet = SkinManager::styleSheetOf(name);
    // A length over 1000 characters rules out an empty or near-empty sheet.
    QVERIFY(sheet.size() > 1000);
    // Every slot of the sheet filled from the skin's palette.
    QVERIFY2(!sheet.contains(QLatin1Char('@')), qPrintable(sheet));
    QVERIFY2(parseWarnings.isEmpty(), qPrintable(parseWarnings.join(QLatin1Char('\n'))));
    // No two built-in skins may produce the same sheet.
    for (const QString& other : SkinManager::internalSkinNames()) {
        if (other != name)
            QVERIFY2(SkinManager::styleSheetOf(other) != sheet, qPrintable(other));
    }

    SkinManager skins;
    skins.setSkinName(name);
    QCOMPARE(skins.skinName(), name);
    // A parse warning may first come up when the sheet is applied to each kind of widget, so the
    // warnings are checked again after the sample window and the message box are shown.
    SampleWindow sample;
    sample.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sample.window));
    QMessageBox box(QMessageBox::Information, QStringLiteral("Вязнослов"), QStringLiteral("Текст"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY2(parseWarnings.isEmpty(), qPrintable(parseWarnings.join(QLatin1Char('\n'))));

    // The balloon takes its colours from the skin and stays readable on them.
    HintBalloon balloon(QStringLiteral("Вводить цыфры бесполезно"), nullptr);
    balloon.ensurePolished();
    QVERIFY2(parseWarnings.isEmpty(), qPrintable(parseWarnings.join(QLatin1Char('\n'))));
    // Reaching 4.5 against both ends of the gradient keeps the text readable at every point
    // between them.
    QVERIFY(contrast(balloon.textColor(), balloon.gradientTop()) >= 4.5);
    QVERIFY(contrast(balloon.textColor(), balloon.gradientBottom()) >= 4.5);
    // The main window's text on its window colour too.
    const QPalette palette = QApplication::palette();
    // Both pairs are taken from the application palette while the skin is active, and each must
    // reach 4.5.
    QVERIFY(contrast(palette.color(QPalette::WindowText), palette.color(QPalette::Window)) >= 4.5);
    QVERIFY(contrast(palette.color(QPalette::Text), palette.color(QPalette::Base)) >= 4.5);
}

void TestSkins::skinKeepsOwnLookWidgets_data() {
    builtInSkinParses_data();
}

void TestSkins::skinKeepsOwnLookWidgets() {
    QFETCH(QString, name);
    SkinManager skins;
    skins.setSkinName(name);

    // The About window's memos: button-face grey, black text, whatever the skin.
    const QColor own(236, 233, 216);
    QWidget window;
    window.resize(200, 120);
    auto* plain = new QPlainTextEdit(&window);
    auto* rich = new QTextEdit(&window);
    rich->move(0, 60);
    for (QAbstractScrollArea* memo :
         {static_cast<QAbstractScrollArea*>(plain), static_cast<QAbstractScrollArea*>(rich)}) {
        // The property is set together with a hand-made palette. The checks below expect no skin
        // to override either the text or the background of widgets that carry it.
        memo->setProperty("keepsOwnLook", true);
        // Without a frame and at 200 by 60, the grab's centre pixel, (100, 30), falls on the
        // viewport and shows the Base colour.
        memo->setFrameShape(QFrame::NoFrame);
        memo->resize(200, 60);
        QPalette palette = memo->palette();
        palette.setColor(QPalette::Base, own);
        palette.setColor(QPalette::Text, Qt::black);
        memo->setPalette(palette);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (QAbstractScrollArea* memo :
         {static_cast<QAbstractScrollArea*>(plain), static_cast<QAbstractScrollArea*>(rich)}) {
        QCOMPARE(memo->palette().color(QPalette::Text), QColor(Qt::black));
        const QImage image = memo->grab().toImage();
        // Finding the same grey there shows that no rule of the skin painted over the palette.
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), own);
    }
}

void TestSkins::menuListsSkinsAsRadioItems() {
    SkinManager skins;
    skins.setSkinName(QStringLiteral("Beijing (внутренний)"));
    QMenu menu(QStringLiteral("Доступные скины"));
    // populateSkinMenu must add one checkable action per name, in skinNames order, all in one
    // exclusive group, with only the current skin checked.
    skins.populateSkinMenu(&menu);

    const auto actions = menu.actions();
    QStringList texts;
    for (QAction* action : actions) {
        texts.append(action->text());
        QVERIFY(action->isCheckable());
        QVERIFY(action->actionGroup() && action->actionGroup()->isExclusive());
        QCOMPARE(action->isChecked(), action->text() == QStringLiteral("Beijing (внутренний)"));
    }
    QCOMPARE(texts, skins.skinNames());

    // A skin set from elsewhere (the settings store) moves the mark too.
    skins.setSkinName(QStringLiteral("Air (внутренний)"));
    for (QAction* action : actions)
        QCOMPARE(action->isChecked(), action->text() == QStringLiteral("Air (внутренний)"));
}

void TestSkins::choosingFromMenuSwitchesSkin() {
    SkinManager skins;
    QMenu menu;
    skins.populateSkinMenu(&menu);
    QSignalSpy changed(&skins, &SkinManager::skinChanged);
    const auto actions = menu.actions();
    const auto wood = std::find_if(actions.begin(), actions.end(), [](QAction* action) {
        return action->text() == QStringLiteral("Wood (внутренний)");
    });
    QVERIFY(wood != actions.end());
    (*wood)->trigger();
    QTRY_COMPARE(skins.skinName(), QStringLiteral("Wood (внутренний)"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(qApp->styleSheet(), SkinManager::styleSheetOf(QStringLiteral("Wood (внутренний)")));
    QVERIFY((*wood)->isChecked());
    // The exclusive group must leave exactly one action checked, and that action is Wood.
    QCOMPARE(
        std::count_if(actions.begin(), actions.end(), [](QAction* action) { return action->isChecked(); }),
        1);
}

void TestSkins::menuPicksUpNewUserSkin() {
    SkinManager skins;
    QMenu menu;
    skins.populateSkinMenu(&menu);
    const QString path = folder_ + QStringLiteral("/late.qss");
    // late.qss is written after the menu was filled. Opening the menu must rebuild its items for
    // the new skin to appear.
    writeFile(path, "QLabel { color: navy; }\n");
    menu.popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QStringList texts;
    for (QAction* action : menu.actions())
        texts.append(action->text());
    menu.hide();
    QFile::remove(path);
    QVERIFY(texts.contains(QStringLiteral("late")));
    // skinNames is read again after late.qss has been removed, which is why the menu shown earlier
    // held one item more.
    QCOMPARE(texts.size(), skins.skinNames().size() + 1);
}

int main(int argc, char** argv) {
    // The user skin folder lives under the configuration folder, which must be set before
    // anything asks for it.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // "winnt" is the kernel type Qt reports on Windows. There the XDG variable has no effect, so
    // Qt's test mode moves the standard folders away from the user's instead.
    if (QSysInfo::kernelType() == u"winnt")
        QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    TestSkins test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_skins.moc"
