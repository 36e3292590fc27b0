/*
 * Keeps a file-wide pointer to the live Application, set on construction and cleared on
 * destruction, so the static accessors need no instance and give null or false outside that span.
 * notify() wraps each event delivery, shows any escaping exception in a modal critical box
 * captioned by title(), and lets the loop continue. terminate() sets a flag and quits the loop.
 */
#include "Application.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

namespace {
// A second construction overwrites this pointer, and destroying either instance clears it.
Application* running = nullptr;

// Every platform error of the program derives from std::exception and carries UTF-8 text.
QString textOf(const std::exception& error) { return QString::fromUtf8(error.what()); }
} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) { running = this; }

Application::~Application() { running = nullptr; }

Application* Application::instance() { return running; }

// QPointer turns null once the form is deleted.
QWidget* Application::mainForm() { return running ? running->mainForm_.data() : nullptr; }

void Application::setMainForm(QWidget* form) {
    if (running)
        running->mainForm_ = form;
}

bool Application::terminated() { return running && running->terminated_; }

void Application::terminate() {
    if (!running)
        return;
    running->terminated_ = true;
    QCoreApplication::quit();
}

QString Application::title() {
    // As on the original platform: the program file's name without its extension.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // For "/opt/app/viewer.exe" the name is "viewer". An empty base name falls back to the
    // application name.
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

void Application::showException(const std::exception& error) { showException(textOf(error)); }

void Application::showException(const QString& text) {
    QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok);
    box.exec();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showException(error);
    } catch (...) {
        // A thrown object not derived from std::exception gets a box with empty text.
        showException(QString());
    }
    // Reached only after a caught throw, so the event counts as unhandled.
    return false;
}

void showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, Application::title(), text, QMessageBox::Ok);
    box.exec();
}
