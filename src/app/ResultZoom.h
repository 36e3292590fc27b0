#pragma once

#include <QObject>

class Options;
class QMenu;
class QWidget;

// Makes the result area's text larger or smaller, from 50 % to 400 % of the window's font, and
// remembers it: Ctrl+wheel, Ctrl+Plus, Ctrl+Minus and Ctrl+0 on the area, or the menu. The
// area lays its text out again, so the wrapping follows; the skins' colours stay.
class ResultZoom : public QObject {
    Q_OBJECT
  public:
    static constexpr int smallest = 50;
    static constexpr int largest = 400;
    static constexpr int normal = 100;

    ResultZoom(Options& options, QWidget* view, QObject* parent = nullptr);

    int percent() const { return percent_; }
    // Sets the size, held within the limits, and remembers it.
    void setPercent(int percent);
    // The next step up (direction 1) or down (-1) from a size, within the limits.
    static int nextStep(int percent, int direction);

    // Adds the three commands to the menu; their keys act on the area.
    void addActions(QMenu* menu);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void apply();

    Options& options_;
    QWidget* view_;
    int percent_ = normal;
};
