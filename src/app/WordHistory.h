#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class Options;
class QAction;
class QMenu;
class QWidget;
class WordEdit;

// The words looked up lately, to go back to: each analysed word is recorded once the user pauses
// typing or leaves the word field (not at every keystroke); the last 100 are kept in the options.
// Alt+Left and Alt+Right, the mouse's back and forward buttons and a menu of recent words (also
// in the word field's context menu) bring a word back into the field.
class WordHistory : public QObject {
    Q_OBJECT
  public:
    static constexpr int capacity = 100;
    static constexpr int pauseMilliseconds = 1000;

    explicit WordHistory(Options& options, QObject* parent = nullptr);

    // The words, oldest first, each once; the current one is at position().
    QStringList words() const { return words_; }
    int position() const { return position_; }

    // Makes the word the newest (moving it there when it is known already). An empty word, one
    // with a line break or other control character, or a longer one than a word can be, is not
    // kept; nor is the current word again.
    void record(const QString& word);
    // Records the word field's text now, as after a pause in typing.
    void recordField();
    // The word before or after the current one, which becomes current; empty at either end.
    QString back();
    QString forward();

    // Watches the word field of the window, adds the commands to the menu, and shows a word
    // from the history through show (which puts it into the field).
    void attach(QWidget* window, WordEdit* field, QMenu* menu, std::function<void(const QString&)> show);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void load();
    void save();
    void step(int direction);
    void go(const QString& word);
    void fillRecentMenu(QMenu* menu);
    void showFieldMenu(const QPoint& at);

    Options& options_;
    QStringList words_;
    int position_ = -1;
    QWidget* window_ = nullptr;
    WordEdit* field_ = nullptr;
    std::function<void(const QString&)> show_;
    QTimer pause_;
    bool navigating_ = false;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
};
