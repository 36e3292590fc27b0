#pragma once

#include <QObject>
#include <functional>
#include <vector>

class Dictionary;
class LineList;
class Options;
class QAction;
class QMenu;
class QWidget;
class ResultView;
class WordMap;

// The word map in the main window: the menu item «Карта слова» that turns it on and its option,
// its place between the word box and the result box (made only once it is first turned on; the
// result box gives up the height it takes and gets it back when it is off), and the links between
// its bars and the result area's lines.
class WordMapBinding : public QObject {
    Q_OBJECT
  public:
    // `reanalyse` runs the window's analysis again: the map, turned on, shows the word at once.
    WordMapBinding(Options& options, QMenu* menu, QWidget* resultBox, ResultView* resultArea,
                   std::function<void()> reanalyse);

    bool isOn() const { return on_; }
    void setOn(bool on);
    QAction* action() const { return action_; }
    // Null until the map is first turned on.
    WordMap* map() const { return map_; }

    // With the map on, runs the analysis into `out` as Translate does and draws it; with the
    // map off, returns false and does nothing, and the caller analyses as ever.
    bool showAnalysis(const Dictionary& dictionary, const QString& word, LineList& out, bool pieces);
    // No word in the field: the map shows nothing.
    void clear();
    // A listing in the result area: the map shows nothing, and shows no word when it is turned
    // on until the next analysis.
    void listingShown();

    // Scrolls the result area to a bar's line and selects it.
    void selectLineOf(int bar);
    // Marks the bar of the result area's line under its caret.
    void markBarAtCaret();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createMap();

    Options& options_;
    QAction* action_;
    QWidget* resultBox_;
    ResultView* resultArea_;
    QObject* resultViewport_ = nullptr;
    std::function<void()> reanalyse_;
    bool listing_ = false;
    WordMap* map_ = nullptr; // a child of the window, as the result box is
    bool on_ = false;
    int takenHeight_ = 0; // what the result box gave up for the map
    // Where each bar's line starts in the result area's text.
    std::vector<qsizetype> lineStarts_;
};
