#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class Options;
class QAction;
class QMenu;

// Looks up what the user copies in another program (and, on X11, what they select there) while
// its menu items are ticked: text that is one word of at most 64 characters goes to the window as
// if typed. Both items are off on a first start and remembered; what the program's own windows
// copy is ignored.
class ClipboardLookup : public QObject {
    Q_OBJECT
  public:
    static constexpr int longestWord = 64;

    // show puts a word into the word field and brings the window forward without the focus.
    ClipboardLookup(Options& options, std::function<void(const QString&)> show, QObject* parent = nullptr);

    // The one word the copied text holds, trimmed of spaces and of punctuation at its ends; empty
    // when it holds none, several, or a longer one. Looks at no more than a short text's length.
    static QString wordIn(const QString& text);
    // The clipboard's word now (for a look-up asked for from outside); empty when it has none.
    static QString clipboardWord();

    // Adds the items to the menu.
    void addActions(QMenu* menu);

    QAction* clipboardItem() const { return clipboardItem_; }
    QAction* selectionItem() const { return selectionItem_; }

  private:
    void clipboardChanged();
    void selectionSettled();
    void follow();

    Options& options_;
    std::function<void(const QString&)> show_;
    QAction* clipboardItem_ = nullptr;
    QAction* selectionItem_ = nullptr;
    // A selection changes with every move of the mouse while the user drags; its word is taken
    // once it holds still.
    QTimer selectionPause_;
};
