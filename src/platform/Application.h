#pragma once

#include <QApplication>
#include <QPointer>
#include <exception>

class QWidget;

// The application object of the program: owns the window set, knows the main window (the first
// window created), and is the central place where an error that escapes an event handler is
// shown. notify() catches what a handler throws, shows it in the central error box and lets the
// message loop go on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    // The running instance (nullptr before construction).
    static Application* instance();

    // The main window: closing it ends the program.
    static QWidget* mainForm();
    static void setMainForm(QWidget* form);

    // True once the program has been told to end (the main window closed); modal loops that
    // start after that end at once.
    static bool terminated();
    static void terminate();

    // The application title: the caption of the central error box.
    static QString title();

    // The central error box: the error's text, the application title as caption, an error icon.
    static void showException(const std::exception& error);
    static void showException(const QString& text);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    QPointer<QWidget> mainForm_;
    bool terminated_ = false;
};

// The program's own messages: a simple modal box with one OK button.
void showMessage(const QString& text);
