#pragma once

// CONTRACT FILE: the public API is fixed; the windows owner fills in the rest.

#include <QWidget>

// "Авторы": the authors with their pseudonyms, contact addresses and the community link.
class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);
    ~TForm6() override;
};

extern TForm6* Form6;
