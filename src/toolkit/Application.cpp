#include "Application.h"

#include "ProjectInfo.h"

#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <QWidget>

#include <new>

namespace {
Application* running = nullptr;

// Every platform error of the program derives from std::exception and carries UTF-8 text; the
// standard library's own say nothing to a user, least of all in Russian.
QString textOf(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QStringLiteral("Недостаточно памяти для выполнения операции. Закройте другие программы и "
                              "попробуйте снова.");
    return QString::fromUtf8(error.what());
}
} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    running = this;
    setApplicationVersion(QString::fromLatin1(ProjectInfo::version));
    // Matches the installed menu entry, so task bars show its name and icon for our windows.
    setDesktopFileName(QString::fromLatin1(ProjectInfo::desktopId));
    setWindowIcon(programIcon());
}

Application::~Application() {
    running = nullptr;
}

Application* Application::instance() {
    return running;
}

QWidget* Application::mainForm() {
    return running ? running->mainForm_.data() : nullptr;
}

void Application::setMainForm(QWidget* form) {
    if (running)
        running->mainForm_ = form;
}

bool Application::terminated() {
    return running && running->terminated_;
}

void Application::terminate() {
    if (!running)
        return;
    running->terminated_ = true;
    QCoreApplication::quit();
}

QString Application::title() {
    // As on the original platform: the program file's name without its extension.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

void Application::showException(const std::exception& error) {
    showException(textOf(error));
}

void Application::showException(const QString& text) {
    QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok);
    box.exec();
}

QIcon Application::programIcon() {
    QIcon icon;
    for (const int size : ProjectInfo::iconSizes)
        icon.addFile(QStringLiteral(":/icons/vyaznoslov-%1.png").arg(size), QSize(size, size));
    return icon;
}

QString Application::loadQtTranslations(const QLocale& locale) {
    // The program uses Qt's base modules only, so their catalogue is all it needs. English's
    // catalogue is empty (English is Qt's own language), so English gets Russian, like a
    // language Qt lacks.
    // Qt's catalogues lie where Qt was installed (Linux), or in translations/ beside the program
    // when it is shipped with its own Qt (Windows).
    const QString catalogue = QStringLiteral("qtbase");
    const QString separator = QStringLiteral("_");
    QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_ru.qm")))
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    auto translator = std::make_unique<QTranslator>();
    const bool ownLanguage = translator->load(locale, catalogue, separator, folder) && !translator->isEmpty();
    if (!ownLanguage &&
        !translator->load(QLocale(QLocale::Russian, QLocale::Russia), catalogue, separator, folder))
        return QString();
    if (qtTranslator_)
        removeTranslator(qtTranslator_.get());
    qtTranslator_ = std::move(translator);
    installTranslator(qtTranslator_.get());
    return qtTranslator_->language();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showException(error);
    } catch (...) {
        showException(QString());
    }
    return false;
}

void showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, Application::title(), text, QMessageBox::Ok);
    box.exec();
}
