// The program as assistive technology sees it, in process: every control's role, name and
// keyboard activation; the result area read as text by offset, line and selection, with the
// notices a screen reader hears; access keys and shortcuts of the menus; the digit hint announced.
// Runs on a private desktop with the accessibility bus (see tests/app/CMakeLists.txt).

#include "AboutProgramForm.h"
#include "AccessibleInterfaces.h"
#include "AppTestSupport.h"
#include "ClearFieldButton.h"
#include "HintBalloon.h"
#include "HintManager.h"
#include "MainForm.h"
#include "ResultView.h"
#include "Unit6.h"
#include "WebLabel.h"
#include "WindowSet.h"
#include "WordEdit.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <memory>

namespace {
// The three dictionary files handed to the DictionaryFolder in initTestCase, which builds it
// before any window is created.
const QStringList validDictionaries{QStringLiteral("valid/charrus.vzn"), QStringLiteral("valid/chareng.vzn"),
                                    QStringLiteral("valid/charroot.vzn")};
// The exact text the result area must hold once the keyboard picks the Slavic-words listing from
// the File menu: each item ends in CRLF, and the whole listing ends in an extra CRLF, i.e. an
// empty last line.
const QString rusListing =
    QStringLiteral("а - начало\r\nаб - слог\r\nко - к себе\r\nкот - зверь\r\nдомашний\r\nо - око\r\n"
                   "от - прочь\r\nёж - колючий\r\n\r\n");

// What assistive technology was told, in order.
struct Notice {
    // The kind of event that was raised; recordNotice copies it from every event it is given.
    QAccessible::Event type;
    // The object the event was raised for; tests compare it by pointer with a widget to tell the
    // result area's notices from the word field's.
    QObject* object;
    // Set only for TextRemoved events and left empty for every other kind.
    QString removed;
    // Set only for TextInserted events and left empty for every other kind.
    QString inserted;
    // Change offset for insert and remove events; it stays -1 for all other kinds.
    int position;
};
// Shared by all test functions, so init and the tests clear it just before the step they study;
// any count taken afterwards covers only that step.
QList<Notice> notices;

// Installed as the accessibility update handler; appends one Notice per event, in the order Qt
// raises them.
void recordNotice(QAccessibleEvent* event) {
    Notice notice{event->type(), event->object(), QString(), QString(), -1};
    // The static_cast is guarded by the type check: Qt raises TextInserted only through
    // QAccessibleTextInsertEvent, so the text and offset can be read from it.
    if (event->type() == QAccessible::TextInserted) {
        const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        notice.inserted = inserted->textInserted();
        notice.position = inserted->changePosition();
    } else if (event->type() == QAccessible::TextRemoved) {
        // The same holds for TextRemoved and QAccessibleTextRemoveEvent.
        const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        notice.removed = removed->textRemoved();
        notice.position = removed->changePosition();
    }
    notices.append(notice);
}

// Keeps recorded order, so a test can check both the number of notices of one kind and their
// sequence.
QList<Notice> noticesOf(QAccessible::Event type) {
    QList<Notice> found;
    for (const Notice& notice : notices)
        if (notice.type == type)
            found.append(notice);
    return found;
}

// A missing interface stops the whole run with the object's name, so callers may dereference the
// result without checking it.
QAccessibleInterface* accessibleOf(QObject* object) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(object);
    if (!interface)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return interface;
}

// The result-area tests read offsets, lines, the caret and selections through this interface.
QAccessibleTextInterface* textOf(QObject* object) {
    return accessibleOf(object)->textInterface();
}

// Opening links would start a mail program or a browser: the test takes the requests.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // The URLs handed to open, oldest first; init clears the list before each test.
    QList<QUrl> opened;
  public slots:
    // QDesktopServices::setUrlHandler is given this slot by its name "open", and Qt invokes it
    // with the QUrl, so its name and signature must stay as they are.
    void open(const QUrl& url) { opened.append(url); }
};

// Two items, the first of two lines: "кот - зверь\r\nдомашний\r\nо - око\r\n", 32 code units.
void fillSmall(ResultView& view) {
    // Clears first so the view holds exactly these items whatever it showed before.
    view.Lines().Clear();
    // One item with a break inside it. The view adds CRLF after each item, so "кот - зверь\r\n"
    // spans 0..13 and "домашний\r\n" spans 13..23.
    view.Lines().Add(QStringLiteral("кот - зверь\r\nдомашний"));
    // "о - око\r\n" then spans 23..32, giving the 32 code units that readsByOffset expects.
    view.Lines().Add(QStringLiteral("о - око"));
}

// Builds `entries` lines of equal length, so any line's offset is its index times 23.
QString millionLineListing(int entries) {
    QString listing;
    // The product is taken in qsizetype so a large count cannot overflow int. Reserving up front
    // avoids regrowing the string a million times.
    listing.reserve(qsizetype(entries) * 23);
    for (int i = 0; i < entries; ++i)
        listing += QStringLiteral("word%1 - meaning\r\n").arg(i, 7, 10, QLatin1Char('0'));
    return listing;
}
} // namespace

// All test functions share one set of program windows, built once in initTestCase and reset to a
// known state by init.
class AccessibilityTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DictionaryFolder> folder_;
    // Created after the dictionary folder and before the windows.
    std::unique_ptr<ModalAnswerer> answerer_;
    // Owns the program's windows. cleanupTestCase resets it after the update handler has been
    // removed.
    std::unique_ptr<WindowSet> windows_;
    // Receives every mailto and https opening, so no mail program or browser starts.
    UrlCatcher urls_;

    // A control by window and object name; "tabs" is the main window's tab bar.
    static QWidget* control(const QString& window, const QString& name) {
        // Any window name other than Form6 or Form5 falls back to the main window, Form1.
        QWidget* owner = window == QLatin1String("Form6")   ? static_cast<QWidget*>(Form6)
                         : window == QLatin1String("Form5") ? static_cast<QWidget*>(Form5)
                                                            : Form1;
        // Lets a data row name the window itself, as the authors and about rows do.
        if (name == window)
            return owner;
        // The tab bar is reached through the tab widget instead of being looked up by an object
        // name.
        if (name == QLatin1String("tabs"))
            return Form1->sPageControl1->tabBar();
        // Searches recursively and yields null if nothing has that name; the caller verifies the
        // result.
        return owner->findChild<QWidget*>(name);
    }

    // Waits for the window itself to have the keyboard, not a window it lends activation to.
    static void activate(QWidget* window) {
        window->activateWindow();
        // Polls until the window's own handle holds the focus, and fails the test if the timeout
        // runs out first.
        QTRY_COMPARE(QGuiApplication::focusWindow(), window->windowHandle());
    }

  private slots:
    void initTestCase() {
        // The program's own accessible interfaces are installed before the windows are built and
        // queried.
        installAccessibleInterfaces();
        // Both link kinds on the authors window, mail addresses and the web page, are routed to
        // urls_.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &urls_, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls_, "open");
        // The dictionary folder and the answerer exist before WindowSet builds the windows.
        folder_ = std::make_unique<DictionaryFolder>(validDictionaries);
        answerer_ = std::make_unique<ModalAnswerer>();
        windows_ = std::make_unique<WindowSet>();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        Form1->activateWindow();
        // Qt tells of changes only while assistive technology listens (scripts/with-desktop.sh --a11y);
        // the recorder then hears them instead of the bus.
        QVERIFY2(QAccessible::isActive(), "no accessibility bus: run on a desktop with one");
        // Installed only after the check, because events reach a handler only while accessibility
        // is active.
        QAccessible::installUpdateHandler(recordNotice);
    }

    void cleanupTestCase() {
        // Removed first, so events raised while the windows are destroyed no longer land in the
        // global notices list.
        QAccessible::installUpdateHandler(nullptr);
        windows_.reset();
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    // Undoes what earlier tests leave behind. The about window disables Form1 while it is open,
    // tests check the box, turn tabs, type words and show the authors window.
    void init() {
        Form6->hide();
        Form1->setEnabled(true);
        Form1->sCheckBox1->setChecked(false);
        Form1->sPageControl1->setCurrentIndex(0);
        Form1->sEdit1->clear();
        Form1->Image1->setVisible(true);
        // Calls the hint timer's handler directly, once, as part of the reset.
        Form1->sHintTimer1Timer(Form1->sHintTimer1);
        // The field can take the keyboard focus only once its window is active, so the focus is
        // set after activation.
        activate(Form1);
        Form1->sEdit1->setFocus(Qt::OtherFocusReason);
        QVERIFY(Form1->sEdit1->hasFocus());
        // Notices and opened URLs are cleared last, so the events raised by the reset itself are
        // not counted.
        notices.clear();
        urls_.opened.clear();
    }

    // --- every control: a role, a name, and the keyboard where the mouse clicks ---

    void controlsHaveRoleNameAndKeys_data() {
        // Names the window the control lives in, passed to control() along with the object name.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("accessibleName");
        // True when the control must carry a non-empty description. Only the authors window's
        // contents need one.
        QTest::addColumn<bool>("described");
        QTest::addColumn<QList<int>>("pressKeys"); // keys that click it once it has the focus

        // Rows with no keys check only the role, name and description.
        const QList<int> none;
        // Key_Return is the main Enter key and Key_Enter the keypad one; a clickable control must
        // answer to both, as well as to Space.
        const QList<int> spaceAndEnter{Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter};
        QTest::newRow("word field") << "Form1"
                                    << "sEdit1" << int(QAccessible::EditableText) << "Слово" << false << none;
        // The check box takes only Space, so it is toggled exactly once by its single key.
        QTest::newRow("pieces box") << "Form1"
                                    << "sCheckBox1" << int(QAccessible::CheckBox)
                                    << "Добавлять к значению слова перевод состовляющих слогов" << false
                                    << QList<int>{Qt::Key_Space};
        QTest::newRow("clear-field button")
            << "Form1"
            << "Image1" << int(QAccessible::Button) << "Очистить поле" << false << spaceAndEnter;
        QTest::newRow("result area") << "Form1"
                                     << "Memo1" << int(QAccessible::EditableText) << "Значение слова" << false
                                     << none;
        QTest::newRow("tabs") << "Form1"
                              << "tabs" << int(QAccessible::PageTabList) << "Перевод славянских слов" << false
                              << none;
        QTest::newRow("word group") << "Form1"
                                    << "sGroupBox2" << int(QAccessible::Grouping) << "Слово" << false << none;
        QTest::newRow("authors picture")
            << "Form6"
            << "Image1" << int(QAccessible::Graphic) << "Эмблема программы" << true << none;
        QTest::newRow("first author")
            << "Form6"
            << "Label6" << int(QAccessible::StaticText) << "А. Программистов" << true << none;
        QTest::newRow("second author")
            << "Form6"
            << "Label8" << int(QAccessible::StaticText) << "Б. Словарёв" << true << none;
        QTest::newRow("first address")
            << "Form6"
            << "sWebLabel1" << int(QAccessible::Link) << "vzn@example.org" << true << spaceAndEnter;
        QTest::newRow("second address")
            << "Form6"
            << "sWebLabel2" << int(QAccessible::Link) << "slovo@example.org" << true << spaceAndEnter;
        QTest::newRow("community link")
            << "Form6"
            << "Label9" << int(QAccessible::Link) << "Вязнослов" << true << spaceAndEnter;
        QTest::newRow("authors window") << "Form6"
                                        << "Form6" << int(QAccessible::Dialog) << "Авторы" << false << none;
        QTest::newRow("about window")
            << "Form5"
            << "Form5" << int(QAccessible::Dialog) << "О программе" << false << none;
        QTest::newRow("about text") << "Form5"
                                    << "sMemo1" << int(QAccessible::EditableText) << "О программе" << false
                                    << none;
    }
    // For each row, reads the role, name and description. For clickable rows it also checks Tab
    // reachability, one signal per key, and one more from the first accessible action.
    void controlsHaveRoleNameAndKeys() {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QList<int>, pressKeys);
        // Only the authors window is shown here. The about window's rows read the role and name
        // without showing it.
        if (window == QLatin1String("Form6")) {
            Form6->show();
            activate(Form6);
        }
        QWidget* widget = control(window, name);
        QVERIFY(widget);
        QAccessibleInterface* interface = accessibleOf(widget);
        QTEST(int(interface->role()), "role");
        QTEST(interface->text(QAccessible::Name), "accessibleName");
        // Only compares whether a description exists; its wording is not checked.
        QTEST(!interface->text(QAccessible::Description).isEmpty(), "described");
        if (pressKeys.isEmpty())
            return;

        // Reached by Tab, and clicked by its keys and by the press action alike.
        QVERIFY(widget->focusPolicy() & Qt::TabFocus);
        widget->setFocus(Qt::TabFocusReason);
        QVERIFY(widget->hasFocus());
        // A clickable control must be either a QAbstractButton or a ClickableLabel; the spy is
        // chosen by which one it is.
        auto* button = qobject_cast<QAbstractButton*>(widget);
        auto* link = qobject_cast<ClickableLabel*>(widget);
        QVERIFY(button || link);
        // A box is toggled, by the keys and by its action; a button or link is clicked.
        const auto clicks =
            button ? std::make_unique<QSignalSpy>(button, button->isCheckable() ? &QAbstractButton::toggled
                                                                                : &QAbstractButton::clicked)
                   : std::make_unique<QSignalSpy>(link, &ClickableLabel::clicked);
        for (int key : pressKeys)
            QTest::keyClick(widget, Qt::Key(key));
        // Each key sent must produce exactly one signal: three keys give three clicks, and one
        // Space gives one toggle for the box.
        QCOMPARE(clicks->count(), pressKeys.size());
        // Its first action is what a screen reader's "activate" does: press, or toggle a box.
        QVERIFY(interface->actionInterface());
        // value(0) gives an empty name when there is no action at all, and the check below then
        // prints that empty name.
        const QString action = interface->actionInterface()->actionNames().value(0);
        QVERIFY2(action == QAccessibleActionInterface::pressAction() ||
                     action == QAccessibleActionInterface::toggleAction(),
                 qPrintable(action));
        interface->actionInterface()->doAction(action);
        // The count is polled because the signal from an animated click arrives after a delay.
        QTRY_COMPARE(clicks->count(), pressKeys.size() + 1); // a button's press is an animated click
    }

    // The visible tab reads as selected, whatever turned it (the word's first letter here); the
    // press action turns to a tab as a click does.
    void tabsTellWhichIsSelected() {
        QTabBar* bar = Form1->sPageControl1->tabBar();
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(row);
        QCOMPARE(row->role(), QAccessible::PageTabList);
        // Collects the names of every child tab whose state says selected, so the comparisons
        // below also prove that exactly one tab is selected.
        const auto selected = [row] {
            QStringList names;
            for (int index = 0; index < row->childCount(); ++index) {
                QAccessibleInterface* child = row->child(index);
                if (child->role() == QAccessible::PageTab && child->state().selected)
                    names << child->text(QAccessible::Name);
            }
            return names;
        };
        QCOMPARE(selected(), QStringList{QStringLiteral("Перевод славянских слов")});
        // The Latin first letter of "cat" turns the tab widget to the English tab without any
        // click on the bar.
        typeText(Form1->sEdit1, QStringLiteral("cat"));
        QCOMPARE(selected(), QStringList{QStringLiteral("Перевод английских слов")});
        // The tab list's own name follows the current tab.
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("Перевод английских слов"));

        // Index 2 is the third tab, the proto-roots dictionary.
        QAccessibleInterface* third = row->child(2);
        QCOMPARE(row->indexOfChild(third), 2);
        QVERIFY(third->rect().isValid());
        // childAt is compared by pointer, so the hit test must return the very interface object
        // that child(2) gave, not an equal copy.
        QCOMPARE(row->childAt(third->rect().center().x(), third->rect().center().y()), third);
        QAccessibleActionInterface* press = third->actionInterface();
        QVERIFY(press);
        press->doAction(QAccessibleActionInterface::pressAction());
        // The press action turns the tab widget itself, not only the bar's highlight.
        QCOMPARE(Form1->sPageControl1->currentIndex(), 2);
        QCOMPARE(selected(), QStringList{QStringLiteral("Словарь пракорней")});
        // Once the bar holds the keyboard focus, the current tab must be reported as both the
        // focus child and focused.
        bar->setFocus(Qt::OtherFocusReason);
        QCOMPARE(row->focusChild(), third);
        QVERIFY(third->state().focused);
    }

    void linksOpenTheirAddressesFromTheKeyboard() {
        Form6->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form6));
        // Return on the first mail label and Space on the community label must each open exactly
        // one URL, in that order.
        QTest::keyClick(Form6->sWebLabel1, Qt::Key_Return);
        QTest::keyClick(Form6->Label9, Qt::Key_Space);
        // The expected mail URL is built with the form's own mailUrl, so the test does not have to
        // repeat how the address is encoded.
        QCOMPARE(urls_.opened,
                 (QList<QUrl>{TForm6::mailUrl(QStringLiteral("vzn@example.org")),
                              QUrl(QStringLiteral("https://community.example.org/vyaznoslov"))}));
    }

    void clearFieldButtonByTheKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void clearFieldButtonByTheKeyboard() {
        // Runs once for Space and once for Return.
        QFETCH(int, key);
        Form1->sEdit1->setFocus(Qt::OtherFocusReason);
        typeText(Form1->sEdit1, QStringLiteral("cat"));
        // The result area must hold text first, so that its clearing can be seen.
        QVERIFY(!Form1->Memo1->text().isEmpty());
        // The button comes right after the word field in the Tab order, and before the box.
        QTest::keyClick(Form1->sEdit1, Qt::Key_Tab);
        QVERIFY(Form1->Image1->hasFocus());
        QTest::keyClick(Form1->Image1, Qt::Key_Tab);
        QVERIFY(Form1->sCheckBox1->hasFocus());
        QTest::keyClick(Form1->sCheckBox1, Qt::Key_Backtab);
        QVERIFY(Form1->Image1->hasFocus());
        // Pressed from the keyboard, it hands the focus back to the field for the next word.
        QTest::keyClick(Form1->Image1, Qt::Key(key));
        QCOMPARE(Form1->sEdit1->text(), QString());
        QCOMPARE(Form1->Memo1->text(), QString());
        QVERIFY(Form1->sEdit1->hasFocus());
        // Typing goes to whatever widget has the focus, which proves the next keys land in the
        // field.
        typeText(QApplication::focusWidget(), QStringLiteral("dog"));
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("dog"));

        // A mouse click still leaves the focus where it was.
        Form1->sEdit1->setFocus(Qt::OtherFocusReason);
        typeText(Form1->sEdit1, QStringLiteral("cat"));
        // The point (6, 6) lies inside the button. A click there clears the field just as the keys
        // do.
        QTest::mouseClick(Form1->Image1, Qt::LeftButton, {}, QPoint(6, 6));
        QCOMPARE(Form1->sEdit1->text(), QString());
        QVERIFY(Form1->sEdit1->hasFocus());
    }

    // --- menus: captions as shown, access keys, shortcuts ---

    void menusHaveAccessKeysAndShortcuts_data() {
        // The object name of a QAction or QMenu that is a child of the main window.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("accessKey");
        QTest::addColumn<QKeySequence>("shortcut");
        // Builds Alt plus the upper-case code point of the letter. QKeySequence::mnemonic builds
        // access keys the same way, so the two compare equal.
        const auto alt = [](char16_t letter) {
            return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(QChar(letter).toUpper().unicode())));
        };
        // Top-level menus have no shortcut. An empty QKeySequence in the shortcut column asserts
        // that none is set.
        QTest::newRow("File") << "ccc1"
                              << "Файл" << alt(u'ф') << QKeySequence();
        QTest::newRow("Slavic listing") << "N01"
                                        << "Словарь русских слов" << alt(u'р') << QKeySequence();
        QTest::newRow("English listing") << "N02"
                                         << "Словарь английских слов" << alt(u'а') << QKeySequence();
        QTest::newRow("proto-roots listing") << "N03"
                                             << "Словарь пракорней" << alt(u'п') << QKeySequence();
        // Exit is the only File item that also has a shortcut, Ctrl+Q.
        QTest::newRow("exit") << "N4"
                              << "Выход" << alt(u'в') << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("Window") << "ggg1"
                                << "Окно" << alt(u'о') << QKeySequence();
        QTest::newRow("stay on top") << "AllOnTop"
                                     << "Поверх всех окон" << alt(u'п') << QKeySequence();
        QTest::newRow("skins") << "SkinMenu"
                               << "Доступные скины" << alt(u'д') << QKeySequence();
        QTest::newRow("Help") << "u1"
                              << "Помощь" << alt(u'п') << QKeySequence();
        // F1 opens the about window; keyboardReachesTheMenuCommands presses it.
        QTest::newRow("about the program") << "N2"
                                           << "О программе" << alt(u'о') << QKeySequence(Qt::Key_F1);
        QTest::newRow("about the authors") << "N3"
                                           << "О разработчиках" << alt(u'р') << QKeySequence();
    }
    void menusHaveAccessKeysAndShortcuts() {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        // A menu's title and access key live on its menuAction, so a found QMenu replaces the
        // QAction lookup.
        QAction* action = Form1->findChild<QAction*>(item);
        if (auto* menu = Form1->findChild<QMenu*>(item))
            action = menu->menuAction();
        QVERIFY(action);
        // mnemonic reads the letter after '&' in the text and gives an empty sequence when there
        // is none.
        QTEST(QKeySequence::mnemonic(action->text()), "accessKey");
        QTEST(action->shortcut(), "shortcut");
        // Shown and read without the access-key mark.
        QCOMPARE(QString(action->text()).remove(QLatin1Char('&')), caption);
        // The first object the action is shown in, a menu or the menu bar, must list the caption
        // without the mark among its accessible children.
        QAccessibleInterface* parent = accessibleOf(action->associatedObjects().constFirst());
        bool read = false;
        for (int i = 0; i < parent->childCount(); ++i)
            read = read || parent->child(i)->text(QAccessible::Name) == caption;
        QVERIFY2(read, qPrintable(caption));
    }

    void keyboardReachesTheMenuCommands() {
        // Alt+Ф opens "Файл"; its item's letter lists the Slavic-words dictionary.
        QTest::sendKeyEvent(QTest::Press, Form1, Qt::Key(QChar(u'Ф').unicode()), QStringLiteral("ф"),
                            Qt::AltModifier);
        QTRY_VERIFY(Form1->ccc1->isVisible());
        // Sent to the open File menu itself; a plain letter chooses the item whose access key it
        // is.
        QTest::sendKeyEvent(QTest::Press, Form1->ccc1, Qt::Key(QChar(u'Р').unicode()), QStringLiteral("р"),
                            Qt::NoModifier);
        // Choosing the item both fills the result area and closes the menu.
        QTRY_COMPARE(Form1->Memo1->text(), rusListing);
        QVERIFY(!Form1->ccc1->isVisible());

        // F1 opens "О программе", which disables the main window until it closes.
        QTest::keyClick(Form1->sEdit1, Qt::Key_F1);
        QVERIFY(Form5->isVisible());
        QVERIFY(!Form1->isEnabled());
        // Closing the about window must enable Form1 again. init also enables it, in case a check
        // above stops the test first.
        Form5->close();
        QTRY_VERIFY(Form1->isEnabled());
    }

    // --- the result area read as text ---

    void readsByOffset_data() {
        // Selects textAtOffset, textBeforeOffset or textAfterOffset.
        QTest::addColumn<QString>("where"); // at, before, after
        QTest::addColumn<int>("boundary");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const int chr = QAccessible::CharBoundary;
        const int word = QAccessible::WordBoundary;
        const int line = QAccessible::LineBoundary;
        // "кот - зверь\r\n" 0..13, "домашний\r\n" 13..23, "о - око\r\n" 23..32, "" 32..32
        QTest::newRow("first character") << "at" << chr << 0 << "к" << 0 << 1;
        // When there is no unit before the offset, the text is empty and start and end are both
        // -1.
        QTest::newRow("no character before the first") << "before" << chr << 0 << "" << -1 << -1;
        QTest::newRow("character after") << "after" << chr << 0 << "о" << 1 << 2;
        // At the end offset the character read is empty, with start and end both at 32.
        QTest::newRow("nothing at the end") << "at" << chr << 32 << "" << 32 << 32;
        QTest::newRow("word around an offset") << "at" << word << 1 << "кот" << 0 << 3;
        QTest::newRow("dash is a word of its own") << "at" << word << 4 << "-" << 4 << 5;
        // The unit after the word at 0 is the space at 3..4, so spaces count as words of their
        // own.
        QTest::newRow("word after the first") << "after" << word << 0 << " " << 3 << 4;
        // The CRLF pair at 11..13 is read as one two-unit word.
        QTest::newRow("line break as a word") << "at" << word << 11 << "\r\n" << 11 << 13;
        QTest::newRow("word before a line's start") << "before" << word << 13 << "\r\n" << 11 << 13;
        QTest::newRow("first line with its break") << "at" << line << 5 << "кот - зверь\r\n" << 0 << 13;
        QTest::newRow("second line of the same item") << "at" << line << 13 << "домашний\r\n" << 13 << 23;
        // Offset 20 lies inside the second line, 13..23, so the line before it is the first line,
        // 0..13.
        QTest::newRow("line before") << "before" << line << 20 << "кот - зверь\r\n" << 0 << 13;
        QTest::newRow("line after") << "after" << line << 0 << "домашний\r\n" << 13 << 23;
        QTest::newRow("no line before the first") << "before" << line << 3 << "" << -1 << -1;
        // The text ends in a break, so an empty last line sits at 32..32.
        QTest::newRow("empty line at the end") << "at" << line << 32 << "" << 32 << 32;
        // With no boundary the whole text comes back, wherever the offset points.
        QTest::newRow("whole text") << "at" << int(QAccessible::NoBoundary) << 7
                                    << "кот - зверь\r\nдомашний\r\nо - око\r\n"
                                    << 0 << 32;
    }
    // Reads one unit through the text interface of a view that is never shown, so no layout is
    // needed for offsets.
    void readsByOffset() {
        QFETCH(QString, where);
        QFETCH(int, boundary);
        QFETCH(int, offset);
        ResultView view;
        fillSmall(view);
        QAccessibleTextInterface* text = textOf(&view);
        QCOMPARE(text->characterCount(), 32);
        // Starts at -2, a value in no expected column, so a method that does not write start or
        // end fails the row.
        int start = -2;
        int end = -2;
        const auto type = QAccessible::TextBoundaryType(boundary);
        const QString read = where == QLatin1String("at") ? text->textAtOffset(offset, type, &start, &end)
                             : where == QLatin1String("before")
                                 ? text->textBeforeOffset(offset, type, &start, &end)
                                 : text->textAfterOffset(offset, type, &start, &end);
        QTEST(read, "text");
        QTEST(start, "start");
        QTEST(end, "end");
    }

    void keyboardSelects_data() {
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("caret");
        const auto shift = [](Qt::Key key) { return QKeyCombination(Qt::ShiftModifier, key); };
        const auto plain = [](Qt::Key key) { return QKeyCombination(key); };
        // Each row starts with the caret at 0 and nothing selected, in a newly filled view.
        QTest::newRow("Shift+Right three times")
            << QList{shift(Qt::Key_Right), shift(Qt::Key_Right), shift(Qt::Key_Right)} << "кот" << 3;
        QTest::newRow("Right alone moves without selecting") << QList{plain(Qt::Key_Right)} << "" << 1;
        QTest::newRow("Shift+Left at the start selects nothing") << QList{shift(Qt::Key_Left)} << "" << 0;
        QTest::newRow("Shift+End to the end of the line") << QList{shift(Qt::Key_End)} << "кот - зверь" << 11;
        // End puts the caret at 11. One Shift+Right steps over the whole CRLF pair to 13, and
        // selectedText shows the pair as "\n".
        QTest::newRow("Shift+Right over the line break")
            << QList{plain(Qt::Key_End), shift(Qt::Key_Right)} << "\n"
            << 13;
        // Shift+Down from 0 lands at the start of the second line, 13, so the first line and its
        // break are selected.
        QTest::newRow("Shift+Down a line") << QList{shift(Qt::Key_Down)} << "кот - зверь\n" << 13;
        QTest::newRow("Shift+Up back from below")
            << QList{plain(Qt::Key_Down), shift(Qt::Key_Up)} << "кот - зверь\n"
            << 0;
        QTest::newRow("End then Shift+Home")
            << QList{plain(Qt::Key_End), shift(Qt::Key_Home)} << "кот - зверь" << 0;
        // Page Down in a view this tall reaches the end, 32, past the last break.
        QTest::newRow("Shift+Page Down to the last line")
            << QList{shift(Qt::Key_PageDown)} << "кот - зверь\nдомашний\nо - око\n"
            << 32;
        QTest::newRow("Shift+Page Up back to the top")
            << QList{plain(Qt::Key_PageDown), shift(Qt::Key_PageUp)} << "кот - зверь\nдомашний\nо - око\n"
            << 0;
        // Right moves the caret to 1, so Ctrl+Shift+End selects 1..32, everything but the first
        // letter.
        QTest::newRow("Ctrl+Shift+End to the end of the text")
            << QList{plain(Qt::Key_Right),
                     QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_End)}
            << "от - зверь\nдомашний\nо - око\n"
            << 32;
        QTest::newRow("Ctrl+A still selects everything")
            << QList{QKeyCombination(Qt::ControlModifier, Qt::Key_A)} << "кот - зверь\nдомашний\nо - око\n"
            << 32;
    }
    // The view is shown, so keys reach it and its line layout exists.
    void keyboardSelects() {
        QFETCH(QList<QKeyCombination>, keys);
        ResultView view;
        view.resize(400, 300); // wide enough that no line wraps
        fillSmall(view);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Keys go one at a time, with their own modifiers, in the order of the row.
        for (QKeyCombination key : keys)
            QTest::keyClick(&view, key.key(), key.keyboardModifiers());
        QTEST(view.selectedText(), "selected");
        QTEST(int(view.cursorPosition()), "caret");
        // The text interface reports the same selection and caret.
        QAccessibleTextInterface* text = textOf(&view);
        QTEST(text->cursorPosition(), "caret");
        QFETCH(QString, selected);
        // A collapsed selection must be reported as no selection at all, not as an empty one.
        QCOMPARE(text->selectionCount(), selected.isEmpty() ? 0 : 1);
        if (!selected.isEmpty()) {
            int start = 0;
            int end = 0;
            text->selection(0, &start, &end);
            // The text interface returns CRLF while selectedText uses "\n", so breaks are folded
            // before the comparison.
            QCOMPARE(text->text(start, end).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), selected);
        }
    }

    // Sets a selection and a caret through the text interface and checks what the view shows and
    // which notices are raised.
    void selectionSetByAssistiveTechnologyIsShownAndAnnounced() {
        ResultView view;
        view.resize(400, 300);
        fillSmall(view);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        notices.clear();
        QAccessibleTextInterface* text = textOf(&view);
        // Offsets 13..21 cover the eight letters of "домашний" without its break.
        text->setSelection(0, 13, 21);
        QCOMPARE(view.selectedText(), QStringLiteral("домашний"));
        // One selection notice and one caret notice, no more, for a single setSelection.
        QCOMPARE(noticesOf(QAccessible::TextSelectionChanged).size(), 1);
        QCOMPARE(noticesOf(QAccessible::TextCaretMoved).size(), 1);
        // Moving the caret through the interface drops the selection as well.
        text->setCursorPosition(2);
        QCOMPARE(view.selectedText(), QString());
        QCOMPARE(text->selectionCount(), 0);
        QCOMPARE(text->cursorPosition(), 2);
        // The collapse of the selection is told too, so a reader stops saying "selected".
        QCOMPARE(noticesOf(QAccessible::TextSelectionChanged).size(), 2);
        // The view is shown, so characters have screen rectangles. The centre of character 14 must
        // map back to offset 14.
        QVERIFY(!text->characterRect(0).isEmpty());
        QCOMPARE(text->offsetAtPoint(text->characterRect(14).center()), 14);
        QVERIFY(accessibleOf(&view)->state().readOnly);
        QVERIFY(accessibleOf(&view)->state().multiLine);
    }

    void typedWordIsReadAndAnnounced() {
        // With the box checked, the analysis also lists the pieces of the word. That is why "ко",
        // "о" and "от" follow "кот" in the expected text.
        Form1->sCheckBox1->setChecked(true);
        // Typing "ко" first fills the area, so the step under study must remove existing text
        // before it inserts.
        typeText(Form1->sEdit1, QStringLiteral("ко"));
        const QString before = Form1->Memo1->text();
        notices.clear();
        typeText(Form1->sEdit1, QStringLiteral("т"));
        const QString analysis = Form1->Memo1->text();
        QCOMPARE(analysis,
                 QStringLiteral("кот - зверь\r\nдомашний\r\nко - к себе\r\nо - око\r\nот - прочь\r\n"));
        QAccessibleTextInterface* text = textOf(Form1->Memo1);
        // Asks from 0 to -1 and must get the whole analysis.
        QCOMPARE(text->text(0, -1), analysis);
        QCOMPARE(text->characterCount(), analysis.size());
        QCOMPARE(accessibleOf(Form1->sEdit1)->textInterface()->text(0, 3), QStringLiteral("кот"));

        // A screen reader hears the old meaning go and the new one come, item by item.
        QStringList removed;
        QString inserted;
        // Goes through the recorded notices, keeping only the result area's removals and
        // insertions.
        for (const Notice& notice : std::as_const(notices)) {
            if (notice.object != Form1->Memo1)
                continue; // the word field tells of its own typing
            if (notice.type == QAccessible::TextRemoved) {
                // Every removal must start at 0.
                QCOMPARE(notice.position, 0);
                removed.append(notice.removed);
            } else if (notice.type == QAccessible::TextInserted) {
                // Every insertion must start where the previous ones ended, so the items arrive in
                // order and concatenate to the full analysis.
                QCOMPARE(notice.position, inserted.size());
                inserted += notice.inserted;
            }
        }
        // Exactly one removal, carrying the whole previous meaning.
        QCOMPARE(removed, QStringList{before});
        QCOMPARE(inserted, analysis);
    }

    // The same text interface, used on a listing of 23,000,000 code units.
    void millionEntryListingIsReadPieceByPiece() {
        const int entries = 1'000'000;
        const QString listing = millionLineListing(entries);
        ResultView view;
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        notices.clear();
        // The whole listing goes in as a single item, which raises one insertion notice.
        view.Lines().Clear();
        view.Lines().Add(listing);
        // The notice carries the start of the listing, not the whole of it.
        const QList<Notice> inserted = noticesOf(QAccessible::TextInserted);
        QCOMPARE(inserted.size(), 1);
        QVERIFY(listing.startsWith(inserted.front().inserted));
        // The notice's text must be under one percent of the listing, fewer than 230,000 units.
        QVERIFY(inserted.front().inserted.size() < listing.size() / 100);

        QAccessibleTextInterface* text = textOf(&view);
        constexpr int lineLength = 23; // "word0000000 - meaning\r\n"
        // The listing's own 1,000,000 × 23 = 23,000,000 units, plus the CRLF the view adds after
        // the item.
        QCOMPARE(text->characterCount(), entries * lineLength + 2);
        int start = 0;
        int end = 0;
        // 765,432 × 23 = 17,604,936, so far is 17,604,941: offset 5 of that line, inside
        // "word0765432".
        const int far = 765'432 * lineLength + 5;
        QCOMPARE(text->textAtOffset(far, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("word0765432 - meaning\r\n"));
        QCOMPARE(start, 765'432 * lineLength);
        // Letters and digits together form one word, which spans the line's first 11 units.
        QCOMPARE(text->textAtOffset(far, QAccessible::WordBoundary, &start, &end),
                 QStringLiteral("word0765432"));
        QCOMPARE(text->textAfterOffset(far, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("word0765433 - meaning\r\n"));
        // The text ends "meaning\r\n\r\n", so before the final empty line comes a line that holds
        // only the added break.
        QCOMPARE(text->textBeforeOffset(text->characterCount(), QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("\r\n"));
        // far − 5 to far + 6 covers the same 11 units as the word.
        QCOMPARE(text->text(far - 5, far + 6), QStringLiteral("word0765432"));

        // Moving the caret there from assistive technology brings the line into view.
        text->setCursorPosition(far);
        // The line must be within the 20 lines that start the view, so it is on screen after the
        // caret moves.
        QVERIFY(view.firstVisibleLine() <= 765'432 && view.firstVisibleLine() > 765'432 - 20);
        QVERIFY(!text->characterRect(far).isEmpty());
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        // Shift+Down from column 5 moves to column 5 of the next line. The selection runs from the
        // rest of this line, over the break, to "word0".
        QCOMPARE(view.selectedText(), QStringLiteral("765432 - meaning\nword0"));
    }

    // --- the digit hint ---

    void digitHintIsAnnounced() {
        // Typing a digit must raise exactly one Alert, whose object is the balloon that the hint
        // manager shows.
        typeText(Form1->sEdit1, QStringLiteral("7"));
        QWidget* balloon = Form1->sHintManager1->balloon();
        QVERIFY(balloon);
        const QList<Notice> alerts = noticesOf(QAccessible::Alert);
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.front().object, balloon);
        QAccessibleInterface* interface = accessibleOf(balloon);
        // The balloon is read as a notification, named by the hint text.
        QCOMPARE(interface->role(), QAccessible::Notification);
        QCOMPARE(interface->text(QAccessible::Name), QStringLiteral("Вводить цыфры бесполезно"));
    }
};

// Both Q_OBJECT classes are declared in this .cpp file, so its moc output is included after them.
VYAZ_APP_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
