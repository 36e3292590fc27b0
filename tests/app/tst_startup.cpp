// Start-up of the program with good and broken dictionaries. The program's end is for good
// (the application object stays told to end), so the good start comes first.

#include "AppTestSupport.h"
#include "MainForm.h"
#include "RegFileRegistry.h"
#include "ResultView.h"
#include "StoredSettings.h"
#include "WindowSet.h"
#include "WordEdit.h"

#include <QAction>
#include <QStringDecoder>
#include <QTabWidget>

namespace {
const QString missingFile = QStringLiteral("Не найден файл словаря.");
const QString notADictionary =
    QStringLiteral("Файл поврежден или не является словарем (первая строка - Vyaznoslov) минимум 4 стоки:) ");

QString savedSettings() {
    const QByteArray bytes = StoredSettings::exported();
    // .reg files are UTF-16 with a byte order mark or plain 8-bit text.
    if (bytes.startsWith("\xff\xfe"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    return QString::fromUtf8(bytes);
}
} // namespace

class StartupTest : public QObject {
    Q_OBJECT
  private slots:
    void goodDictionariesLeadToTheSplashAndAnEmptyResult() {
        DictionaryFolder folder({QStringLiteral("valid/charrus.vzn"), QStringLiteral("valid/chareng.vzn"),
                                 QStringLiteral("valid/charroot.vzn")});
        ModalAnswerer answerer;
        WindowSet windows;
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("Memo1")); // the design text until shown
        Form1->show();
        QCOMPARE(answerer.messages, QStringList());
        QCOMPARE(answerer.errors, QStringList());
        QCOMPARE(answerer.otherWindows, 1); // the splash, once, before the window is used
        QVERIFY(!Form1->dictionaries[0].words.isEmpty());
        QVERIFY(!Form1->dictionaries[1].words.isEmpty());
        QVERIFY(!Form1->dictionaries[2].words.isEmpty());
        QCOMPARE(Form1->Memo1->text(), QString());
        QVERIFY(Form1->isVisible());
        QVERIFY(!Application::terminated());
    }

    // A user must always be able to quit: a failing save is reported and the program ends.
    void failingSaveStillEndsTheProgram() {
        if (!StoredSettings::isAFile())
            QSKIP("no file here to block");
        DictionaryFolder folder({QStringLiteral("valid/charrus.vzn"), QStringLiteral("valid/chareng.vzn"),
                                 QStringLiteral("valid/charroot.vzn")});
        const QString settingsFile = RegFileRegistry::defaultFilePath();
        QFile::remove(settingsFile);
        QVERIFY(QDir().mkpath(settingsFile)); // a folder where the file should go: no save
        ModalAnswerer answerer;
        WindowSet windows;
        Form1->show();
        answerer.errors.clear();
        QVERIFY(Form1->isVisible());
        Form1->N4->trigger();
        QCOMPARE(answerer.errors.size(), 1);
        QVERIFY(!Form1->isVisible());
        QVERIFY(Application::terminated());
        QVERIFY(QDir(settingsFile).removeRecursively());
    }

    void brokenDictionaryEndsTheProgram_data() {
        QTest::addColumn<QStringList>("fixtures");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<bool>>("loaded");
        QTest::newRow("charrus.vzn missing")
            << QStringList{QStringLiteral("valid/chareng.vzn"), QStringLiteral("valid/charroot.vzn")}
            << missingFile + QStringLiteral(" (charrus.vzn)") << QList<bool>{false, false, false};
        QTest::newRow("chareng.vzn invalid")
            << QStringList{QStringLiteral("valid/charrus.vzn"), QStringLiteral("invalid/chareng.vzn"),
                           QStringLiteral("valid/charroot.vzn")}
            << notADictionary + QStringLiteral(" (chareng.vzn)") << QList<bool>{true, false, false};
        QTest::newRow("charroot.vzn missing")
            << QStringList{QStringLiteral("valid/charrus.vzn"), QStringLiteral("valid/chareng.vzn")}
            << missingFile + QStringLiteral(" (charroot.vzn)") << QList<bool>{true, true, false};
    }
    void brokenDictionaryEndsTheProgram() {
        QFETCH(QStringList, fixtures);
        QFETCH(QList<bool>, loaded);
        StoredSettings::remove();
        DictionaryFolder folder(fixtures);
        ModalAnswerer answerer;
        WindowSet windows;
        Form1->sEdit1->setText(QStringLiteral("кот"));
        Form1->show();
        QTEST(answerer.messages.value(0), "message");
        QCOMPARE(answerer.messages.size(), 1);
        QCOMPARE(answerer.errors, QStringList());
        // A dictionary after the failing one was never opened: its file is there but it is empty.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(!Form1->dictionaries[static_cast<std::size_t>(i)].words.isEmpty(), loaded.at(i));
        QCOMPARE(answerer.otherWindows, 0); // the splash ended at once
        QVERIFY(Application::terminated());
        QVERIFY(!Form1->isVisible());
        const QString saved = savedSettings();
        QVERIFY2(saved.contains(QStringLiteral("\"sEdit1\"")) && saved.contains(QStringLiteral("кот")),
                 qPrintable(saved));
    }

    void programReturnsAfterAFailure() {
        DictionaryFolder folder({});
        ModalAnswerer answerer;
        QCOMPARE(runProgram(*Application::instance()), 0);
        QCOMPARE(answerer.messages, QStringList{missingFile + QStringLiteral(" (charrus.vzn)")});
        QVERIFY(!Form1);
    }
};

VYAZ_APP_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
