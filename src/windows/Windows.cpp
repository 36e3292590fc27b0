// Placeholder until the information windows and the splash land.
#include "AboutProgramForm.h"
#include "FormPopup.h"
#include "Unit6.h"

TForm5* Form5 = nullptr;
TForm6* Form6 = nullptr;
TForm7* Form7 = nullptr;

TForm5::TForm5(QWidget* parent) : QWidget(parent) {}
TForm5::~TForm5() = default;
TForm6::TForm6(QWidget* parent) : QWidget(parent) {}
TForm6::~TForm6() = default;
TForm7::TForm7(QWidget* parent) : QDialog(parent) {}
TForm7::~TForm7() = default;
int TForm7::ShowModal() { return 1; }
