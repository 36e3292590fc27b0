/*
 * Watches the clipboard, and on X11 the mouse selection, and hands a single word found there to
 * the show callback. Two Options flags, declared off, record whether each source is watched; the
 * menu items that addActions creates mirror them, and follow() connects only to the sources that
 * are ticked. Clipboard changes are looked up at once. Selection changes restart a single-shot
 * timer, so the word is read only after the selection has held still for 300 ms. wordIn does the
 * word check for both sources.
 */
#include "ClipboardLookup.h"

#include "Options.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace {
// The keys under which Options keeps the two ticks; both are declared false in the constructor.
const QString clipboardOption = QStringLiteral("LookUpClipboard");
const QString selectionOption = QStringLiteral("LookUpSelection");
// The time the selection must stay unchanged before its word is taken.
constexpr int selectionPauseMilliseconds = 300;
// A word with spaces around it is still a word; a text longer than this is not one.
constexpr qsizetype longestText = 1024;

// Characters stripped from both ends of a copied text: spaces, punctuation and symbols. For
// example, "(word)," becomes "word".
bool edge(QChar c) {
    return c.isSpace() || c.isPunct() || c.isSymbol();
}

// Empty when the clipboard has no data for this mode, or no text in it.
QString textOf(QClipboard::Mode mode) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    if (!data || !data->hasText())
        return QString();
    return data->text();
}
} // namespace

// The items are null until addActions runs, so the loaded handler checks them. It re-ticks them
// from the freshly loaded options and reconnects to match.
ClipboardLookup::ClipboardLookup(Options& options, std::function<void(const QString&)> show, QObject* parent)
    : QObject(parent), options_(options), show_(std::move(show)) {
    options_.declare(clipboardOption, false);
    options_.declare(selectionOption, false);
    selectionPause_.setSingleShot(true);
    selectionPause_.setInterval(selectionPauseMilliseconds);
    connect(&selectionPause_, &QTimer::timeout, this, &ClipboardLookup::selectionSettled);
    connect(&options_, &Options::loaded, this, [this] {
        if (clipboardItem_)
            clipboardItem_->setChecked(options_.flag(clipboardOption));
        if (selectionItem_)
            selectionItem_->setChecked(options_.flag(selectionOption));
        follow();
    });
}

// Strips the edge characters, then refuses words that are empty, longer than 64 characters, or
// hold a space or control character. It also requires at least one letter. For example, "  Hello!
// " gives "Hello", "two words" gives empty, and "42" gives empty.
QString ClipboardLookup::wordIn(const QString& text) {
    // The length first: a copied book is dismissed without being read through.
    if (text.size() > longestText)
        return QString();
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && edge(text[from]))
        ++from;
    while (to > from && edge(text[to - 1]))
        --to;
    const QString word = text.mid(from, to - from);
    if (word.isEmpty() || word.size() > longestWord)
        return QString();
    bool letter = false;
    for (QChar c : word) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return QString();
        letter = letter || c.isLetter();
    }
    return letter ? word : QString();
}

QString ClipboardLookup::clipboardWord() {
    return wordIn(textOf(QClipboard::Clipboard));
}

// Toggling either item stores the new tick in Options and reconnects at once, so the change takes
// effect without a restart.
void ClipboardLookup::addActions(QMenu* menu) {
    clipboardItem_ = menu->addAction(QStringLiteral("Переводить из &буфера обмена"));
    clipboardItem_->setObjectName(QStringLiteral("LookUpClipboard"));
    clipboardItem_->setCheckable(true);
    clipboardItem_->setChecked(options_.flag(clipboardOption));
    connect(clipboardItem_, &QAction::toggled, this, [this](bool on) {
        options_.set(clipboardOption, on);
        follow();
    });
    // Only X11 has a selection apart from the clipboard.
    if (!QGuiApplication::clipboard()->supportsSelection())
        return;
    // Created only where the clipboard supports a selection, so selectionItem() stays null
    // elsewhere.
    selectionItem_ = menu->addAction(QStringLiteral("Переводить в&ыделенный текст"));
    selectionItem_->setObjectName(QStringLiteral("LookUpSelection"));
    selectionItem_->setCheckable(true);
    selectionItem_->setChecked(options_.flag(selectionOption));
    connect(selectionItem_, &QAction::toggled, this, [this](bool on) {
        options_.set(selectionOption, on);
        follow();
    });
}

// Listens to the clipboard only while an item is ticked: off, it costs nothing.
void ClipboardLookup::follow() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Dropping every earlier connection first means repeated calls never connect twice. Stopping
    // the timer keeps a pending selection from being looked up after its item is unticked.
    disconnect(clipboard, nullptr, this, nullptr);
    disconnect(clipboard, nullptr, &selectionPause_, nullptr);
    selectionPause_.stop();
    if (clipboardItem_ && clipboardItem_->isChecked())
        connect(clipboard, &QClipboard::dataChanged, this, &ClipboardLookup::clipboardChanged);
    // Each selection change restarts the single-shot timer, so selectionSettled runs only after
    // 300 ms without change.
    if (selectionItem_ && selectionItem_->isChecked())
        connect(clipboard, &QClipboard::selectionChanged, &selectionPause_, qOverload<>(&QTimer::start));
}

void ClipboardLookup::clipboardChanged() {
    // ownsClipboard is true when this program set the clipboard itself.
    if (QGuiApplication::clipboard()->ownsClipboard())
        return; // copied from the program's own windows
    if (const QString word = clipboardWord(); !word.isEmpty())
        show_(word);
}

void ClipboardLookup::selectionSettled() {
    // The same check for the selection: text selected in the program's own windows is not looked
    // up.
    if (QGuiApplication::clipboard()->ownsSelection())
        return;
    if (const QString word = wordIn(textOf(QClipboard::Selection)); !word.isEmpty())
        show_(word);
}
