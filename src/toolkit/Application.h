#pragma once

#include <QApplication>
#include <QPointer>
#include <exception>
#include <memory>

class QIcon;
class QLocale;
class QTranslator;
class QWidget;

// The application object of the program: owns the window set, knows the main window (the first
// window created), and is the central place where an error that escapes an event handler is
// shown. notify() catches what a handler throws, shows it in the central error box and lets the
// message loop go on. It also gives the program its face on the desktop: the desktop id that
// ties its windows to its menu entry, its version, and the icon every window shows.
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

    // The application icon at every size it is drawn in.
    static QIcon programIcon();

    // Qt's own texts (the text fields' context menu, standard buttons) in the language of the
    // locale, or in Russian when Qt has no translation for that language, so that they match
    // the program's Russian. Replaces what an earlier call loaded. Returns the language loaded,
    // or an empty string when not even the Russian translation is installed.
    QString loadQtTranslations(const QLocale& locale);

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    QPointer<QWidget> mainForm_;
    bool terminated_ = false;
    std::unique_ptr<QTranslator> qtTranslator_;
};

// The program's own messages: a simple modal box with one OK button.
void showMessage(const QString& text);
