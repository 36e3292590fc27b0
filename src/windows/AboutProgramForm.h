#pragma once

// CONTRACT FILE: the public API is fixed; the windows owner fills in the rest.

#include <QWidget>

// "О программе": a description of the program that scrolls upward like film credits.
class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;
};

extern TForm5* Form5;
