#pragma once

#include "InformationWindow.h"

class QFrame;
class QPlainTextEdit;
class QTimer;

// "О программе": a description of the program that scrolls upward like film credits and stops
// while the pointer rests on it.
class TForm5 : public InformationWindow {
    Q_OBJECT
  public:
    // The text's top when the window shows, and how far above the panel it may go before it
    // starts again below the panel.
    static constexpr int startTop = 40;

    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

    // The description, ten lines each ended by CR LF.
    static QString aboutText();

    // Handlers.
    void FormShow();
    void Timer1Timer();
    void Memo1MouseEnter();
    void Memo1MouseLeave();

    // Components, named as the skins address them.
    QFrame* sPanel1 = nullptr;
    QPlainTextEdit* sMemo2 = nullptr;
    QPlainTextEdit* sMemo1 = nullptr;
    QTimer* Timer1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createPanel();
    void createMemos();
    void createTimer();
    bool pointerOverMemo() const;
};

extern TForm5* Form5;
