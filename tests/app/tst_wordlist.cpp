// The word list beside the main window, driven as a user drives it: it follows the word field
// and the active dictionary, hands a chosen word to the word field, and searches the words and
// the meanings off the user-interface thread.
#include "AppTestSupport.h"
#include "MainForm.h"
#include "ResultView.h"
#include "WindowSet.h"
#include "WordEdit.h"
#include "WordList.h"
#include "WordListWindow.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QTabWidget>
#include <memory>

namespace {
const QStringList validDictionaries{QStringLiteral("valid/charrus.vzn"), QStringLiteral("valid/chareng.vzn"),
                                    QStringLiteral("valid/charroot.vzn")};

// Returns null until the list is first opened, as closedOnAFirstStart checks, so a caller that can
// run before that must test the pointer, as init does.
WordListWindow* listWindow() {
    return Form1->wordList->window();
}
// Reads the first column of every row of whatever model the list view holds at the moment: the
// words that follow the word field, or the results of a search.
QStringList shownRows() {
    QStringList rows;
    const QAbstractItemModel* model = listWindow()->listView()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    return rows;
}
// The label named WordListStatus reports a search's outcome; because the search ends later, off
// the user-interface thread, the tests poll it with QTRY_COMPARE before reading the rows.
QString status() {
    return listWindow()->findChild<QLabel*>(QStringLiteral("WordListStatus"))->text();
}
} // namespace

// Drives the real Form1 through its word list. The fixtures made in initTestCase live through
// every test function, and init puts the tab, the word field, the search box and the focus back
// before each one, so rows and selections do not carry over.
class WordListTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DictionaryFolder> folder_;
    std::unique_ptr<ModalAnswerer> answerer_;
    // Released in cleanupTestCase, ahead of the destruction of the other two members.
    std::unique_ptr<WindowSet> windows_;

  private slots:
    void initTestCase() {
        folder_ = std::make_unique<DictionaryFolder>(validDictionaries);
        answerer_ = std::make_unique<ModalAnswerer>();
        windows_ = std::make_unique<WindowSet>();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }
    void cleanupTestCase() { windows_.reset(); }

    // The list window may not exist yet if no earlier test opened it, hence the check. Focus
    // returns to the word field so that key clicks in the tests land there.
    void init() {
        Form1->sPageControl1->setCurrentIndex(0);
        Form1->sEdit1->clear();
        if (listWindow())
            listWindow()->searchBox()->clear();
        Form1->sEdit1->setFocus(Qt::OtherFocusReason);
    }

    // Closed on a first start, and not even made: the main window is as it was.
    void closedOnAFirstStart() {
        // QtTest runs the slots in the order declared, so this runs before any test has opened the
        // list and can check its state on a first start.
        QAction* item = Form1->findChild<QAction*>(QStringLiteral("WordListItem"));
        QVERIFY(item);
        QVERIFY(!item->isChecked());
        QVERIFY(!listWindow());
        QCOMPARE(Form1->ggg1->actions().first(), Form1->AllOnTop);
        // After the window menu's own items, the search right after the list.
        const QList<QAction*> items = Form1->ggg1->actions();
        // The list's item is placed after the skin submenu's action, with the search item
        // immediately after it.
        QVERIFY(items.indexOf(item) > items.indexOf(Form1->SkinMenu->menuAction()));
        QCOMPARE(items.value(items.indexOf(item) + 1),
                 Form1->findChild<QAction*>(QStringLiteral("WordSearchItem")));
        QCOMPARE(item->text(), QStringLiteral("&Список слов"));
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QVERIFY(!Form1->options.flag(QStringLiteral("WordListOpen")));
        // Triggering both makes and shows the window and records WordListOpen in the options,
        // which was false before.
        item->trigger();
        QVERIFY(listWindow());
        QTRY_VERIFY(listWindow()->isVisible());
        QVERIFY(Form1->options.flag(QStringLiteral("WordListOpen")));
        QVERIFY(!listWindow()->accessibleName().isEmpty());
        QVERIFY(!listWindow()->listView()->accessibleName().isEmpty());
        QVERIFY(!listWindow()->searchBox()->accessibleName().isEmpty());
    }

    // "all" is the whole list in its order, with ё after я. The selected word is the first row
    // that sorts at or after the typed text, case ignored: "кош" sorts after "кот", so "о" is
    // selected; "я" sorts after "от" but before "ёж"; 100000 letters ж sort before "ко". Unknown
    // text keeps every word in view.
    void followsTheWordField_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("selected");
        const QStringList all{"а", "аб", "ко", "кот", "о", "от", "ёж"};
        QTest::newRow("nothing typed: every word") << QString() << all << QStringLiteral("а");
        QTest::newRow("the words it begins")
            << QStringLiteral("К") << QStringList{"ко", "кот"} << QStringLiteral("ко");
        QTest::newRow("a whole word") << QStringLiteral("кот") << QStringList{"кот"} << QStringLiteral("кот");
        QTest::newRow("е finds ё") << QStringLiteral("е") << QStringList{"ёж"} << QStringLiteral("ёж");
        QTest::newRow("unknown: where it would stand") << QStringLiteral("кош") << all << QStringLiteral("о");
        QTest::newRow("unknown, past the last but ё") << QStringLiteral("я") << all << QStringLiteral("ёж");
        QTest::newRow("a long pasted text") << QString(100000, u'ж') << all << QStringLiteral("ко");
    }
    // The text is set in one go rather than typed, so the list follows any change of the field,
    // not only keystrokes.
    void followsTheWordField() {
        QFETCH(QString, typed);
        Form1->wordList->setOpen(true);
        Form1->sEdit1->setText(typed);
        QTEST(shownRows(), "rows");
        QTEST(listWindow()->selectedWord(), "selected");
    }

    // Up and Down in the word field move the selection; Enter takes the word, as a click does.
    void choosingAWord() {
        // Down moves the selection from "ко" to "кот" without touching the field's "к". Return
        // then writes the word into the field, and the result area shows its article with \r\n
        // line ends.
        Form1->wordList->setOpen(true);
        typeText(Form1->sEdit1, QStringLiteral("к"));
        QCOMPARE(listWindow()->selectedWord(), QStringLiteral("ко"));
        QTest::keyClick(Form1->sEdit1, Qt::Key_Down);
        QCOMPARE(listWindow()->selectedWord(), QStringLiteral("кот"));
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("к"));
        QTest::keyClick(Form1->sEdit1, Qt::Key_Return);
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("кот"));
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("кот - зверь\r\nдомашний\r\n"));

        Form1->sEdit1->clear();
        QListView* view = listWindow()->listView();
        QTRY_VERIFY(view->isVisible());
        // Row 4 of the seven (а, аб, ко, кот, о, …) is "о".
        const QRect row = view->visualRect(view->model()->index(4, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("о"));
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("о - око\r\n"));
        // After the click the keyboard goes back to the word field; the focus change is polled
        // because it may arrive later.
        QTRY_VERIFY(Form1->sEdit1->hasFocus());

        // Ctrl+F puts the keyboard in the search box; Escape sends it back to the word field.
        Form1->findChild<QAction*>(QStringLiteral("WordSearchItem"))->trigger();
        QTRY_VERIFY(listWindow()->searchBox()->hasFocus());
        QTest::keyClick(listWindow()->searchBox(), Qt::Key_Escape);
        QTRY_VERIFY(Form1->sEdit1->hasFocus());
        // Escape moves only the focus; the word field keeps its text.
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("о"));
    }

    // The list shows the active tab's dictionary, and the one a listing command lists.
    void followsTheDictionary() {
        // Tab 1 shows another dictionary, and N03 switches the list to the dictionary that command
        // lists. N02, triggered while the list is closed, is still followed: reopened, the list
        // shows its words.
        Form1->wordList->setOpen(true);
        Form1->sPageControl1->setCurrentIndex(1);
        QCOMPARE(shownRows(), (QStringList{"a", "at", "cat"}));
        Form1->N03->trigger();
        QCOMPARE(shownRows(), (QStringList{"ар", "ра"}));
        // Followed while closed as well.
        Form1->wordList->setOpen(false);
        Form1->N02->trigger();
        Form1->wordList->setOpen(true);
        QCOMPARE(shownRows(), (QStringList{"a", "at", "cat"}));
    }

    // Scope 0 searches the meanings and 1 the words. A row is "word — meaning" with the meaning's
    // line breaks joined by " / ", and "said" is the status text. Case is ignored and a search may
    // span a line break: "ЗВЕРЬ\nдом" finds "зверь\r\nдомашний". In the meanings "ко" finds "око"
    // and "колючий" but not the word "кот".
    void search_data() {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("said");
        QTest::newRow("meanings, over two lines")
            << 0 << QStringLiteral("ЗВЕРЬ\nдом") << QStringList{QStringLiteral("кот — зверь / домашний")}
            << QStringLiteral("Найдено: 1");
        QTest::newRow("meanings, part of a word")
            << 0 << QStringLiteral("ко")
            << QStringList{QStringLiteral("о — око"), QStringLiteral("ёж — колючий")}
            << QStringLiteral("Найдено: 2");
        QTest::newRow("words containing")
            << 1 << QStringLiteral("Т")
            << QStringList{QStringLiteral("кот — зверь / домашний"), QStringLiteral("от — прочь")}
            << QStringLiteral("Найдено: 2");
        QTest::newRow("words, е finds ё")
            << 1 << QStringLiteral("еж") << QStringList{QStringLiteral("ёж — колючий")}
            << QStringLiteral("Найдено: 1");
        QTest::newRow("nothing") << 0 << QString(30000, u'я') << QStringList()
                                 << QStringLiteral("Ничего не найдено");
    }
    // The status is waited for first, because only once it matches are the rows the search's
    // result. With no rows, Return would have nothing to take.
    void search() {
        QFETCH(int, scope);
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QFETCH(QString, said);
        Form1->wordList->setOpen(true);
        listWindow()->setSearchScope(scope);
        listWindow()->searchBox()->setText(text);
        QTRY_COMPARE(status(), said);
        QCOMPARE(shownRows(), rows);
        if (rows.isEmpty())
            return;
        // Enter in the search box takes the selected word, the first.
        QTest::keyClick(listWindow()->searchBox(), Qt::Key_Return);
        // The text before " — " in a row is the word itself.
        QCOMPARE(Form1->sEdit1->text(), rows.first().section(QStringLiteral(" — "), 0, 0));
    }

    // The next keystroke cancels a search: only the last text's result is shown.
    void aNewTextReplacesTheSearch() {
        // The two texts are set back to back, so the search for "зверь" has no chance to show
        // before "прочь" replaces it.
        Form1->wordList->setOpen(true);
        listWindow()->setSearchScope(0);
        listWindow()->searchBox()->setText(QStringLiteral("зверь"));
        listWindow()->searchBox()->setText(QStringLiteral("прочь"));
        QTRY_COMPARE(status(), QStringLiteral("Найдено: 1"));
        QCOMPARE(shownRows(), QStringList{QStringLiteral("от — прочь")});
        // An empty search box shows the words that follow the word field again.
        listWindow()->searchBox()->clear();
        // Seven is the whole list: after init the word field is empty, so every word is shown.
        QCOMPARE(shownRows().size(), 7);
    }

    // Made on its own with no parent over a default Dictionary. Following a word leaves no rows, a
    // search says nothing was found, and moving the selection leaves it empty, not failing.
    void anEmptyDictionary() {
        const Dictionary empty;
        WordListWindow window(nullptr);
        window.setDictionary(&empty);
        window.followWord(QStringLiteral("а"));
        QCOMPARE(window.listView()->model()->rowCount(), 0);
        window.searchBox()->setText(QStringLiteral("а"));
        QTRY_COMPARE(window.findChild<QLabel*>(QStringLiteral("WordListStatus"))->text(),
                     QStringLiteral("Ничего не найдено"));
        window.moveSelection(1);
        QCOMPARE(window.selectedWord(), QString());
    }

    // Open or not, its place and where it searches are kept in the options.
    void stateInTheOptions() {
        // The search scope is written to the options at once, while the place is written after the
        // resize and so is polled. Closing the window clears WordListOpen and unchecks the menu
        // action.
        Form1->wordList->setOpen(true);
        QTRY_VERIFY(listWindow()->isVisible());
        listWindow()->setSearchScope(1);
        QCOMPARE(Form1->options.number(QStringLiteral("WordListSearchIn")), 1);
        listWindow()->resize(listWindow()->width() + 10, listWindow()->height());
        QTRY_VERIFY(!Form1->options.text(QStringLiteral("WordListPlace")).isEmpty());
        listWindow()->close();
        QVERIFY(!Form1->options.flag(QStringLiteral("WordListOpen")));
        QVERIFY(!Form1->wordList->action->isChecked());
        // Closed, Up and Down in the word field do what they did.
        Form1->sEdit1->setText(QStringLiteral("кот"));
        // With the list closed, Down leaves the field's "кот" as it was.
        QTest::keyClick(Form1->sEdit1, Qt::Key_Down);
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("кот"));
    }
};

VYAZ_APP_TEST_MAIN(WordListTest)
#include "tst_wordlist.moc"
