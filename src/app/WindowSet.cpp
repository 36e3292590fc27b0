#include "WindowSet.h"

#include "AboutProgramForm.h"
#include "Application.h"
#include "ClipboardLookup.h"
#include "FormPopup.h"
#include "GuardedHandler.h"
#include "InstanceLink.h"
#include "MainForm.h"
#include "Unit6.h"
#include "WordEdit.h"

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

namespace {
// True when the instance already running has taken the command line's request.
bool handedOver(const CommandLine& commandLine) {
    if (commandLine.action == CommandLine::LookUp)
        return InstanceLink::handOver(InstanceLink::Request::Word, commandLine.word);
    if (commandLine.action == CommandLine::LookUpClipboard)
        return InstanceLink::handOver(InstanceLink::Request::ClipboardWord);
    return false;
}

void serveLaterStarts(InstanceLink& link) {
    if (!link.listen())
        return; // another instance serves them, or the system offers no socket: a start as before
    QObject::connect(&link, &InstanceLink::wordArrived, Form1,
                     [](const QString& word) { runGuarded([&] { Form1->lookUpFromOutside(word, true); }); });
    QObject::connect(&link, &InstanceLink::clipboardWordRequested, Form1, guarded([] {
        // No word on the clipboard: the window comes forward with the word it shows.
        const QString word = ClipboardLookup::clipboardWord();
        Form1->lookUpFromOutside(word.isEmpty() ? Form1->sEdit1->text() : word, true);
    }));
}
} // namespace

int runProgram(Application& application, const CommandLine& commandLine) {
    try {
        if (handedOver(commandLine))
            return 0;
        InstanceLink link;
        WindowSet windows;
        serveLaterStarts(link);
        // In place of the restored word; the analysis shows once the dictionaries are loaded.
        QString word = commandLine.word;
        if (commandLine.action == CommandLine::LookUpClipboard)
            word = ClipboardLookup::clipboardWord();
        if (!word.isEmpty())
            Form1->lookUpFromOutside(word, false);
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
