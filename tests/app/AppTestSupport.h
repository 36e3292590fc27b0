#pragma once

#include "Application.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Runs one test class inside the program's own application object. The user's configuration
// folder points at a temporary folder first, so no test touches the real user's settings.
#define VYAZ_APP_TEST_MAIN(TestClass)                                                                        \
    int main(int argc, char** argv) {                                                                        \
        QTemporaryDir configFolder;                                                                          \
        qputenv("XDG_CONFIG_HOME", configFolder.path().toUtf8());                                            \
        Application application(argc, argv);                                                                 \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }

// Types a text into a widget key by key, letters of any alphabet included (QTest::keyClicks
// knows only ASCII).
inline void typeText(QWidget* widget, const QString& text) {
    for (QChar ch : text) {
        const auto key = ch.isDigit() ? Qt::Key(Qt::Key_0 + ch.digitValue()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(ch), Qt::NoModifier);
    }
}

// Answers every modal window the program opens: the program's own message boxes and the central
// error box are recorded and confirmed, any other modal window (the splash) is clicked away.
class ModalAnswerer : public QObject {
  public:
    ModalAnswerer() {
        poll_.setInterval(5);
        connect(&poll_, &QTimer::timeout, this, [this] { answer(); });
        poll_.start();
    }

    QStringList messages; // one-button boxes of the program
    QStringList errors;   // the central error box
    int otherWindows = 0; // modal windows that are not message boxes

  private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            (box->icon() == QMessageBox::Critical ? errors : messages).append(box->text());
            box->done(QMessageBox::Ok);
            return;
        }
        ++otherWindows;
        QTest::mouseClick(modal, Qt::LeftButton, {}, modal->rect().center());
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
            dialog->done(QDialog::Accepted);
    }
    QTimer poll_;
};

// A temporary working folder holding copies of some fixture dictionaries; the program opens its
// dictionaries by bare name in the working folder. The previous working folder comes back after.
class DictionaryFolder {
  public:
    // Each entry is "<fixture folder>/<file name>" below the tests' data folder.
    explicit DictionaryFolder(const QStringList& fixtures) : previous_(QDir::currentPath()) {
        for (const QString& fixture : fixtures) {
            const QString source = QStringLiteral(VYAZ_APP_TEST_DATA "/") + fixture;
            const QString target = folder_.filePath(QFileInfo(fixture).fileName());
            if (!QFile::copy(source, target))
                qFatal("cannot copy fixture %s", qPrintable(source));
        }
        QDir::setCurrent(folder_.path());
    }
    ~DictionaryFolder() { QDir::setCurrent(previous_); }
    DictionaryFolder(const DictionaryFolder&) = delete;
    DictionaryFolder& operator=(const DictionaryFolder&) = delete;

  private:
    QString previous_;
    QTemporaryDir folder_;
};
