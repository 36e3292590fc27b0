/*
 * Owns the word list's two menu actions, its state in the options and its window, created on first
 * opening and only hidden on closing. Edits of the word field, tab changes and three listing
 * actions update the followed word and dictionary, which reach the window only while it is open.
 * While open, a key filter on the word field hands Up, Down and Enter to the list, and a chosen
 * word is written back into the field.
 */
#include "WordList.h"

#include "MainForm.h"
#include "WordEdit.h"
#include "WordListWindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

namespace {
const QString kOpen = QStringLiteral("WordListOpen");
const QString kPlace = QStringLiteral("WordListPlace");
const QString kScope = QStringLiteral("WordListSearchIn");
} // namespace

WordList::WordList(TForm1& form) : QObject(&form), form_(form) {
    form_.options.declare(kOpen, false);
    form_.options.declare(kPlace, QString());
    form_.options.declare(kScope, qint32{0});

    action = form_.ggg1->addAction(QStringLiteral("&Список слов"));
    action->setObjectName(QStringLiteral("WordListItem"));
    action->setCheckable(true);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // From the list's own window as well as from the main window.
    action->setShortcutContext(Qt::ApplicationShortcut);
    connect(action, &QAction::triggered, this, [this](bool open) { setOpen(open); });
    searchAction = form_.ggg1->addAction(QStringLiteral("Най&ти в словаре"));
    searchAction->setObjectName(QStringLiteral("WordSearchItem"));
    searchAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    searchAction->setShortcutContext(Qt::ApplicationShortcut);
    connect(searchAction, &QAction::triggered, this, [this] {
        setOpen(true);
        // The list window shows without activating, so it is activated here for the search box to
        // take the keyboard.
        window_->activateWindow();
        window_->searchBox()->setFocus(Qt::ShortcutFocusReason);
        window_->searchBox()->selectAll();
    });

    connect(form_.sEdit1, &QLineEdit::textChanged, this, [this] { follow(); });
    connect(form_.sPageControl1, &QTabWidget::currentChanged, this, [this](int tab) { followTab(tab); });
    // Each of these three actions points the list at a fixed dictionary index, 0 to 2.
    connect(form_.N01, &QAction::triggered, this, [this] { followTab(0); });
    connect(form_.N02, &QAction::triggered, this, [this] { followTab(1); });
    connect(form_.N03, &QAction::triggered, this, [this] { followTab(2); });
}

WordList::~WordList() = default;

void WordList::restore() {
    // A hidden main window never gets the list opened beside it.
    if (form_.options.flag(kOpen) && form_.isVisible())
        setOpen(true);
}

bool WordList::isOpen() const {
    return open_;
}

void WordList::setOpen(bool open) {
    // setChecked emits no triggered signal, so syncing the item does not call back into setOpen.
    action->setChecked(open);
    open_ = open;
    form_.options.set(kOpen, open);
    if (!open) {
        // Closing only hides the window; the next opening reuses it with its search text and
        // scope.
        if (window_)
            window_->hide();
        form_.sEdit1->removeEventFilter(this);
        return;
    }
    if (!window_)
        createWindow();
    // The active tab's dictionary, or the one a listing command listed since.
    window_->setDictionary(&form_.dictionaries[static_cast<std::size_t>(dictionaryIndex_)]);
    window_->followWord(form_.sEdit1->text());
    window_->show();
    form_.sEdit1->installEventFilter(this);
}

void WordList::createWindow() {
    window_ = std::make_unique<WordListWindow>(&form_);
    const QByteArray place = QByteArray::fromBase64(form_.options.text(kPlace).toLatin1());
    if (place.isEmpty() || !window_->restoreGeometry(place)) {
        // Beside the main window, on its right, as tall as it.
        window_->resize(window_->width(), form_.frameGeometry().height());
        window_->move(form_.frameGeometry().topRight() + QPoint(8, 0));
    }
    window_->setSearchScope(form_.options.number(kScope));
    connect(window_.get(), &WordListWindow::wordChosen, this, [this](const QString& word) { choose(word); });
    // Closing the window by hand goes through setOpen(false), which unchecks the item and saves
    // the list as closed.
    connect(window_.get(), &WordListWindow::closedByUser, this, [this] { setOpen(false); });
    connect(window_.get(), &WordListWindow::placeChanged, this, [this] { keepPlace(); });
    connect(window_.get(), &WordListWindow::scopeChanged, this,
            [this](int scope) { form_.options.set(kScope, static_cast<qint32>(scope)); });
}

void WordList::follow() {
    // window_ exists whenever open_ is true, since opening creates it first.
    if (isOpen())
        window_->followWord(form_.sEdit1->text());
}

void WordList::followTab(int tab) {
    dictionaryIndex_ = tab;
    if (isOpen()) {
        window_->setDictionary(&form_.dictionaries[static_cast<std::size_t>(tab)]);
        window_->followWord(form_.sEdit1->text());
    }
}

// The word goes into the word field, whose change runs the ordinary analysis.
void WordList::choose(const QString& word) {
    // An empty word, as the list window sends on Escape, only returns the focus to the field.
    if (!word.isEmpty())
        form_.sEdit1->setText(word);
    form_.activateWindow();
    form_.sEdit1->setFocus(Qt::OtherFocusReason);
}

void WordList::keepPlace() {
    // The geometry is stored as Base64 text, the form that createWindow decodes.
    form_.options.set(kPlace, QString::fromLatin1(window_->saveGeometry().toBase64()));
}

// Up and Down in the word field move the list's selection while the list is open, and Enter
// takes the selected word.
bool WordList::eventFilter(QObject* watched, QEvent* event) {
    // Only while open; every other key, and every key while closed, reaches the field as usual.
    if (watched == form_.sEdit1 && event->type() == QEvent::KeyPress && isOpen()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            window_->moveSelection(key == Qt::Key_Up ? -1 : 1);
            // Consumed, so the field's cursor does not move as well.
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose(window_->selectedWord());
            // Consumed, so the field does not handle the Enter too.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
