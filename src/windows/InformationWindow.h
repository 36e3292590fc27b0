#pragma once

#include <QWidget>

// What the two information windows share: a fixed single frame with the close button only,
// centred on the screen, frame included, the first time and left where the user put it
// afterwards, Esc closing it as it closes a dialog, and the main window taken out of use while
// one is open.
//
// The main window disables itself before it shows one of these; hiding the window enables it
// again and makes it the active window. The windows are top-level windows without a parent
// widget (a disabled parent would disable them too); they are only stacked above the main window.
class InformationWindow : public QWidget {
    Q_OBJECT
  public:
    InformationWindow(const QString& caption, QSize clientSize, QWidget* parent = nullptr);

    void setVisible(bool visible) override;

    // Runs before the window disappears: the main window takes input again and becomes active.
    void FormHide();

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Puts the window with a frame of these margins in the middle of the screen; false when it
    // had to be moved there.
    bool centreOnScreen(QMargins frame);
    // Centres the window again once its own frame is known, the first time it is shown.
    void centreInFrame();

    bool placed_ = false;
    bool centringFrame_ = false;
    int centringMoves_ = 0;
};
