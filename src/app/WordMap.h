#pragma once

#include "Dictionary.h"
#include "WordMapLayout.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QStaticText>
#include <vector>

// The word as a picture: its letters in cells and, under them, a bar for each line of the
// analysis, spanning the letters of that line's piece; overlapping bars on separate rows.
// Letters that no piece covers are marked. Pointing at a bar shows its meaning and marks its
// letters; a click, or Enter on the current bar, reports the bar. The arrows move between bars.
// Only the part on screen is painted, so a word of any length scrolls sideways at once.
// Colours come from the skin through the properties below; a skin that leaves them unset gets
// colours made from its palette.
class WordMap : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(QColor cellColor READ cellColor WRITE setCellColor)
    Q_PROPERTY(QColor cellBorderColor READ cellBorderColor WRITE setCellBorderColor)
    Q_PROPERTY(QColor letterColor READ letterColor WRITE setLetterColor)
    Q_PROPERTY(QColor uncoveredColor READ uncoveredColor WRITE setUncoveredColor)
    Q_PROPERTY(QColor barColor READ barColor WRITE setBarColor)
    Q_PROPERTY(QColor wordBarColor READ wordBarColor WRITE setWordBarColor)
    Q_PROPERTY(QColor markColor READ markColor WRITE setMarkColor)
  public:
    explicit WordMap(QWidget* parent = nullptr);
    ~WordMap() override;

    // Shows the word with the bars of its analysis' lines, in the lines' order.
    void setAnalysis(const QString& word, std::vector<AnalysisLine> lines);
    // Shows nothing: no word, no bars.
    void clear();

    const QString& word() const { return word_; }
    int barCount() const { return static_cast<int>(lines_.size()); }
    const AnalysisLine& line(int bar) const { return lines_[static_cast<std::size_t>(bar)]; }
    int rowOf(int bar) const { return layout_.rows[static_cast<std::size_t>(bar)]; }
    const WordMapLayout& layout() const { return layout_; }
    // Tall enough for the letters, three rows of bars and a sideways scroll bar.
    int preferredHeight() const;

    // The bar the keyboard acts on and the map marks, or -1.
    int currentBar() const { return current_; }
    // Makes a bar current, scrolls it into view and marks it; reports nothing.
    void setCurrentBar(int bar);
    // Where a bar, or a letter's cell, is drawn in the viewport's coordinates.
    QRect barRect(int bar) const;
    QRect cellRect(qsizetype letter) const;
    // The bar under a point of the viewport, or -1.
    int barAt(const QPoint& point) const;

    QColor cellColor() const;
    QColor cellBorderColor() const;
    QColor letterColor() const;
    QColor uncoveredColor() const;
    QColor barColor() const;
    QColor wordBarColor() const;
    QColor markColor() const;
    void setCellColor(const QColor& colour);
    void setCellBorderColor(const QColor& colour);
    void setLetterColor(const QColor& colour);
    void setUncoveredColor(const QColor& colour);
    void setBarColor(const QColor& colour);
    void setWordBarColor(const QColor& colour);
    void setMarkColor(const QColor& colour);

  signals:
    // A bar was clicked, or Enter pressed on it.
    void barActivated(int bar);
    void currentBarChanged(int bar);
    // Another word or analysis: earlier bar numbers mean nothing now.
    void barsChanged();

  protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    // Sizes in pixels, from the font.
    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }
    int barHeight() const { return barHeight_; }
    int rowPitch() const { return barHeight_ + 3; }
    void measure();
    void refreshScrollRange();
    // The bars whose starts lie in [from, to), as indexes into the bars sorted by start.
    std::pair<std::size_t, std::size_t> barsStartingIn(qsizetype from, qsizetype to) const;
    // The bars that reach into the letters [from, to), in the order they are painted.
    std::vector<int> barsReaching(qsizetype from, qsizetype to) const;
    void setHovered(int bar);
    // Moves the current bar by the arrow keys: along the reading order, or to the nearest bar
    // in the row above or below.
    int barBeside(int bar, int direction) const;
    int barInRow(int bar, int rowStep) const;
    void announceCurrent();
    // A letter laid out once: a word repeats its letters and is drawn at every keystroke.
    const QStaticText& letterText(QChar letter) const;

    QString word_;
    std::vector<AnalysisLine> lines_;
    WordMapLayout layout_;
    std::vector<int> byStart_; // bars in order of their starts
    int wholeWordBar_ = -1;    // spans the word: it reaches every column
    int current_ = -1;
    int hovered_ = -1;

    int cellWidth_ = 16;
    int cellHeight_ = 18;
    int barHeight_ = 8;
    mutable QHash<QChar, QStaticText> letters_;

    QColor cellColour_;
    QColor cellBorderColour_;
    QColor letterColour_;
    QColor uncoveredColour_;
    QColor barColour_;
    QColor wordBarColour_;
    QColor markColour_;
};
