#pragma once

#include <QDialog>

class PictureBox;
class QTimer;

// The splash: a borderless picture that fades in at every start, holds, and closes by itself or
// on a click. Shown modally by the main window's first show.
//
// The fade's progress is the window's 8-bit opacity itself; which timer runs tells the phase
// (Timer1: fading, Timer2: holding). The opacity is kept here as well as handed to the window
// system, so the splash runs its course also where windows cannot be blended.
class TForm7 : public QDialog {
    Q_OBJECT
  public:
    // Modal results, as the old platform numbered them.
    static constexpr int ModalOk = 1;
    static constexpr int ModalCancel = 2;

    explicit TForm7(QWidget* parent = nullptr);
    ~TForm7() override;
    // The modal show: returns 1 when the splash ended by its timer or a click, 2 when the
    // program was already ending.
    int ShowModal();

    // 0 (invisible) to 255 (opaque).
    int AlphaBlendValue() const { return alphaBlendValue_; }

    // Handlers.
    void FormShow();
    void Timer1Timer();
    void Image1Click();

    // Components.
    PictureBox* Image1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void createPicture();
    void createTimers();
    void setAlphaBlendValue(int value);
    void closeWith(int modalResult);

    int alphaBlendValue_ = 255;
};

extern TForm7* Form7;
