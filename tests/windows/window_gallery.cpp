// Shows the splash (held opaque) and both information windows side by side in a given skin, for
// looking at them on a real or virtual screen: window_gallery [skin name]. Not a test.
#include "AboutProgramForm.h"
#include "Application.h"
#include "FormPopup.h"
#include "SkinManager.h"
#include "Unit6.h"

#include <QPlainTextEdit>
#include <QTimer>

int main(int argc, char** argv) {
    Application app(argc, argv);
    SkinManager skins;
    skins.setSkinName(argc > 1 ? QString::fromLocal8Bit(argv[1]) : SkinManager::defaultSkinName());
    QWidget mainForm;
    Application::setMainForm(&mainForm);

    TForm7 splash;
    TForm5 about;
    TForm6 authors;
    splash.show();
    splash.Timer1->stop();
    splash.move(20, 20);
    about.show();
    about.move(440, 20);
    about.Timer1->stop();
    about.sMemo1->move(8, 0);
    authors.show();
    authors.move(440, 240);
    authors.Label8MouseEnter();
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
