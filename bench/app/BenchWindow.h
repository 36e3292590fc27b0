#pragma once

// What the window benchmarks share: a working folder whose Slavic dictionary is the large one,
// and a start of the window set without the splash's two seconds.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

// Copies `large` in as charrus.vzn beside the bundled English and proto-root dictionaries, and
// makes the folder current. False (with a message) when a copy fails.
inline bool enterDictionaryFolder(const QTemporaryDir& folder, const QString& large) {
    const QString data = QStringLiteral(VYAZ_DATA_DIR);
    if (!QFile::copy(large, folder.filePath(QStringLiteral("charrus.vzn"))) ||
        !QFile::copy(data + QStringLiteral("/chareng.vzn"), folder.filePath(QStringLiteral("chareng.vzn"))) ||
        !QFile::copy(data + QStringLiteral("/charroot.vzn"),
                     folder.filePath(QStringLiteral("charroot.vzn")))) {
        std::fprintf(stderr, "cannot copy the dictionaries\n");
        return false;
    }
    QDir::setCurrent(folder.path());
    return true;
}

// Sends the splash away as soon as it shows, for as long as it lives.
class SplashAnswerer {
  public:
    SplashAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->done(QDialog::Accepted);
        });
        timer_.start(1);
    }
    void stop() { timer_.stop(); }

  private:
    QTimer timer_;
};
