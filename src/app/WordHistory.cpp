/*
 * Keeps the looked-up words oldest first, without repeats and capped at capacity, with a cursor on
 * the current one, stored in the options as one string joined by a control character. Typing
 * restarts a one-second single-shot timer whose timeout, like the field losing focus, passes the
 * field's text to record, which moves the word to the end, trims the oldest and saves. Back,
 * forward, the recent-words menus and the mouse's side buttons move the cursor and hand its word
 * to the show callback.
 */
#include "WordHistory.h"

#include "CommandLine.h"
#include "Options.h"
#include "WordEdit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>

namespace {
const QString historyOption = QStringLiteral("History");
// Between the words of the kept history: a control character, which no recorded word holds.
constexpr QChar separator(0x1f);
// The recent-words menu lists the newest this many.
constexpr int listedWords = 20;

// A word holding any character below 0x20, DEL or a Unicode line or paragraph separator is
// refused, so the separator never occurs inside a stored word.
bool recordable(const QString& word) {
    if (word.isEmpty() || word.size() > CommandLine::maximumWordLength)
        return false;
    for (QChar c : word)
        if (c.unicode() < 0x20 || c == QChar(0x7f) || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    return true;
}
} // namespace

WordHistory::WordHistory(Options& options, QObject* parent) : QObject(parent), options_(options) {
    options_.declare(historyOption, QString());
    connect(&options_, &Options::loaded, this, &WordHistory::load);
    pause_.setSingleShot(true);
    pause_.setInterval(pauseMilliseconds);
    connect(&pause_, &QTimer::timeout, this, [this] {
        if (field_)
            record(field_->text());
    });
}

void WordHistory::load() {
    words_.clear();
    // Empty parts, unrecordable words and repeats are dropped; of a repeated word the earliest
    // copy is kept.
    for (const QString& word : options_.text(historyOption).split(separator, Qt::SkipEmptyParts))
        if (recordable(word) && !words_.contains(word))
            words_.append(word);
    while (words_.size() > capacity)
        words_.removeFirst();
    position_ = static_cast<int>(words_.size()) - 1;
}

void WordHistory::save() {
    options_.set(historyOption, words_.join(separator));
}

void WordHistory::record(const QString& word) {
    // The current-word check keeps a word brought back from the history from moving to the end
    // when the timer or the focus leaving records it again.
    if (!recordable(word) || (position_ >= 0 && words_[position_] == word))
        return;
    words_.removeOne(word);
    // Later words are not dropped: with [a, b, c] and the cursor on b, recording d gives [a, b, c,
    // d] with the cursor on d.
    words_.append(word);
    while (words_.size() > capacity)
        words_.removeFirst();
    position_ = static_cast<int>(words_.size()) - 1;
    save();
}

void WordHistory::recordField() {
    pause_.stop();
    // Nothing is recorded while go is showing a history word.
    if (field_ && !navigating_)
        record(field_->text());
}

QString WordHistory::back() {
    // A cursor of -1 (empty) or 0 (oldest) has nothing before it.
    if (position_ <= 0)
        return QString();
    return words_[--position_];
}

QString WordHistory::forward() {
    if (position_ < 0 || position_ + 1 >= words_.size())
        return QString();
    return words_[++position_];
}

void WordHistory::attach(QWidget* window, WordEdit* field, QMenu* menu,
                         std::function<void(const QString&)> show) {
    window_ = window;
    field_ = field;
    show_ = std::move(show);
    // Typing restarts the pause; a word set while the window is still hidden (the restored one)
    // is not the user's look-up.
    connect(field, &QLineEdit::textChanged, this, [this] {
        if (window_->isVisible())
            pause_.start();
    });
    connect(field, &WordEdit::OnExit, this, &WordHistory::recordField);

    back_ = menu->addAction(QStringLiteral("&Назад"), this, [this] { step(-1); });
    back_->setObjectName(QStringLiteral("HistoryBack"));
    back_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    forward_ = menu->addAction(QStringLiteral("Вп&ерёд"), this, [this] { step(1); });
    forward_->setObjectName(QStringLiteral("HistoryForward"));
    forward_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    QMenu* recent = menu->addMenu(QStringLiteral("Неда&вние слова"));
    recent->setObjectName(QStringLiteral("RecentWords"));
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { fillRecentMenu(recent); });

    field->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(field, &QWidget::customContextMenuRequested, this, &WordHistory::showFieldMenu);
    // The mouse's back and forward buttons anywhere over the window.
    qApp->installEventFilter(this);
}

void WordHistory::step(int direction) {
    // A word typed but not yet recorded is where the user comes back to.
    recordField();
    go(direction < 0 ? back() : forward());
}

void WordHistory::go(const QString& word) {
    if (word.isEmpty())
        return;
    pause_.stop();
    // The word shown is the current one now; neither it nor the one it replaces is recorded.
    const QScopedValueRollback navigating(navigating_, true);
    show_(word);
}

void WordHistory::fillRecentMenu(QMenu* menu) {
    menu->clear();
    if (words_.isEmpty()) {
        menu->addAction(QStringLiteral("(пусто)"))->setEnabled(false);
        return;
    }
    // With 30 words, first is 10: the items run from index 29 down to 10, newest at the top.
    const int first = std::max(0, static_cast<int>(words_.size()) - listedWords);
    for (int i = static_cast<int>(words_.size()) - 1; i >= first; --i) {
        const QString word = words_[i];
        // A word's "&" is shown, not taken for an access key.
        QAction* item = menu->addAction(QString(word).replace(u'&', QStringLiteral("&&")));
        item->setCheckable(true);
        item->setChecked(i == position_);
        connect(item, &QAction::triggered, this, [this, i, word] {
            // The history can change between filling the menu and picking an item; an index that
            // no longer holds its word does nothing.
            if (i >= words_.size() || words_[i] != word)
                return;
            position_ = i;
            go(word);
        });
    }
}

void WordHistory::showFieldMenu(const QPoint& at) {
    // exec blocks until the menu closes, after which the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(field_->createStandardContextMenu());
    menu->addSeparator();
    QMenu* recent = menu->addMenu(QStringLiteral("Недавние слова"));
    fillRecentMenu(recent);
    menu->exec(field_->mapToGlobal(at));
}

bool WordHistory::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the events of every object in the application; only mouse presses on widgets
    // go further.
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::BackButton && press->button() != Qt::ForwardButton)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Presses in other windows, or while the main window is disabled, are left to their widgets; a
    // handled press is swallowed.
    if (widget->window() != window_ || !window_->isEnabled())
        return false;
    step(press->button() == Qt::BackButton ? -1 : 1);
    return true;
}
