#include "Application.h"
#include "WindowSet.h"

#include <QLocale>

int main(int argc, char* argv[]) {
    Application application(argc, argv);
    // The program speaks Russian; Qt's own dialog and menu texts follow the system's language.
    application.loadQtTranslations(QLocale::system());
    return runProgram(application);
}
