#pragma once

// CONTRACT FILE: the public API is fixed; the windows owner fills in the rest.

#include <QDialog>

// The splash: a borderless picture that fades in at every start, holds, and closes by itself or
// on a click. Shown modally by the main window's first show.
class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);
    ~TForm7() override;
    // The modal show: returns 1 when the splash ended by its timer or a click, 2 when the
    // program was already ending.
    int ShowModal();
};

extern TForm7* Form7;
