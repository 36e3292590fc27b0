#pragma once

#include "Application.h"
#include "RegFile.h"
#include "RegFileRegistry.h"
#include "StoredSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Points the user's configuration folder at a temporary folder and gives the offscreen platform
// two screens: the primary one at 0,0 and another to its left (the offscreen platform takes the
// first by name as primary). Both must happen before the application object exists. On a real
// desktop (QT_QPA_PLATFORM=xcb) the desktop's own screen stays.
inline bool prepareEnvironment(const QTemporaryDir& configFolder) {
    qputenv("XDG_CONFIG_HOME", configFolder.path().toUtf8());
    if (qgetenv("QT_QPA_PLATFORM") == "xcb")
        return true;
    const QString screens = configFolder.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(R"({"screens": [
        {"name": "1-primary", "x": 0, "y": 0, "width": 1280, "height": 1024},
        {"name": "2-left", "x": -1280, "y": 0, "width": 1280, "height": 1024}]})");
    // Relative: the platform's arguments are split at every colon, a drive letter's too.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QDir::current().relativeFilePath(screens).toUtf8());
    return true;
}

// Runs one test class inside the program's application object, in that environment.
#define VYAZ_SETTINGS_TEST_MAIN(TestClass)                                                                   \
    int main(int argc, char** argv) {                                                                        \
        QTemporaryDir configFolder(QStringLiteral("config-XXXXXX"));                                         \
        if (!prepareEnvironment(configFolder))                                                               \
            return 1;                                                                                        \
        Application application(argc, argv);                                                                 \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }

// The settings file of the current user, where the settings are a file (StoredSettings::isAFile).
inline QString settingsFile() {
    return RegFileRegistry::defaultFilePath();
}

inline QString settingsFolder() {
    return QFileInfo(settingsFile()).path();
}

inline void removeSettings() {
    StoredSettings::remove();
}

// The stored key as a registry editor exports it.
inline QByteArray readSettingsFile() {
    return StoredSettings::exported();
}

inline bool writeSettingsFile(const QByteArray& bytes) {
    return StoredSettings::import(bytes);
}

// The key as a registry editor exports it, from value lines: UTF-16LE, byte-order mark, CR LF.
inline QByteArray exportedKey(const QStringList& valueLines, const QString& more = QString()) {
    QString text = QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                                  "[HKEY_CURRENT_USER\\SOFTWARE\\Vyaznoslov_v2.0]\n") +
                   valueLines.join(u'\n') + QStringLiteral("\n\n") + more;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return QByteArray("\xff\xfe") + QStringEncoder(QStringEncoder::Utf16LE)(text);
}

inline std::optional<RegistryValue> storedValue(const QString& name) {
    return StoredSettings::value(name);
}

// Confirms the modal message boxes that open while it lives and records their texts.
class MessageRecorder : public QObject {
  public:
    MessageRecorder() {
        poll_.setInterval(5);
        connect(&poll_, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->done(QMessageBox::Ok);
            }
        });
        poll_.start();
    }
    QStringList texts;

  private:
    QTimer poll_;
};
