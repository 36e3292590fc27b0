#include "WindowSet.h"

#include "AboutProgramForm.h"
#include "Application.h"
#include "FormPopup.h"
#include "GuardedHandler.h"
#include "MainForm.h"
#include "Unit6.h"

WindowSet::WindowSet() {
    form1_ = std::make_unique<TForm1>();
    Form1 = form1_.get();
    Application::setMainForm(Form1);
    runGuarded([] { Form1->FormCreate(); });

    form5_ = std::make_unique<TForm5>();
    Form5 = form5_.get();
    form7_ = std::make_unique<TForm7>();
    Form7 = form7_.get();
    form6_ = std::make_unique<TForm6>();
    Form6 = form6_.get();
}

WindowSet::~WindowSet() {
    Form6 = nullptr;
    form6_.reset();
    Form7 = nullptr;
    form7_.reset();
    Form5 = nullptr;
    form5_.reset();
    Application::setMainForm(nullptr);
    Form1 = nullptr;
    form1_.reset();
}

int runProgram(Application& application) {
    try {
        WindowSet windows;
        Form1->show();
        // A dictionary failure has closed the window while it was being shown.
        if (!Application::terminated())
            application.exec();
    } catch (const std::exception& error) {
        Application::showException(error);
    } catch (...) {
        Application::showException(QString());
    }
    return 0;
}
