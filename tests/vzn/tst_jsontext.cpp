// The JSON string writer keeps every UTF-16 code unit, lone surrogates included.
#include "JsonText.h"

#include <QTest>

// Data-driven test: each row pairs a QString with the exact bytes appendJsonString must add,
// quotes included.
class TestJsonText : public QObject {
    Q_OBJECT

  private slots:
    void appendsEscapedString_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("json");

        // A null QString still gives the two quotes and nothing between them.
        QTest::newRow("empty") << QString() << QByteArray(R"("")");
        QTest::newRow("plain ascii") << QStringLiteral("a - b") << QByteArray(R"("a - b")");
        QTest::newRow("quote and backslash")
            << QStringLiteral("say \"x\\y\"") << QByteArray("\"say \\\"x\\\\y\\\"\"");
        // CR and LF become two-character escapes, so a line break stays \r\n in the output rather
        // than raw bytes.
        QTest::newRow("line break kept as \\r\\n")
            << QStringLiteral("one\r\ntwo") << QByteArray(R"("one\r\ntwo")");
        QTest::newRow("other control characters") << QString::fromUtf16(u"\t\b\f\x0001\x001f\x007f")
                                                  << QByteArray("\"\\t\\b\\f\\u0001\\u001f\x7f\"");
        // Built from a QChar so the string really holds one NUL unit of length one.
        QTest::newRow("nul is escaped") << QString(QChar(u'\0')) << QByteArray(R"("\u0000")");
        QTest::newRow("cyrillic as utf-8")
            << QStringLiteral("кот") << QByteArray("\"\xD0\xBA\xD0\xBE\xD1\x82\"");
        QTest::newRow("three-byte utf-8") << QStringLiteral("€") << QByteArray("\"\xE2\x82\xAC\"");
        // A high surrogate followed by its low one is one code point and is encoded as a single
        // four-byte UTF-8 sequence, not as two escapes.
        QTest::newRow("valid pair as one code point")
            << QString::fromUtf16(u"\U0001F600") << QByteArray("\"\xF0\x9F\x98\x80\"");
        QTest::newRow("lone high surrogate inside") << QString::fromUtf16(u"a\xD800"
                                                                          u"b")
                                                    << QByteArray(R"("a\ud800b")");
        QTest::newRow("lone high surrogate at end")
            << QString::fromUtf16(u"a\xDBFF") << QByteArray(R"("a\udbff")");
        // Split for the same reason: a is a hex digit and would join the \xDC00 escape.
        QTest::newRow("lone low surrogate") << QString::fromUtf16(u"\xDC00"
                                                                  u"a")
                                            << QByteArray(R"("\udc00a")");
        // A low unit followed by a high one is no pair, so each unit is escaped on its own.
        QTest::newRow("pair in the wrong order")
            << QString::fromUtf16(u"\xDE00\xD83D") << QByteArray(R"("\ude00\ud83d")");
        // The first high unit is followed by another high unit, so it stays lone and is escaped;
        // the second high unit pairs with the low one and becomes UTF-8.
        QTest::newRow("two highs then a low")
            << QString::fromUtf16(u"\xD83D\xD83D\xDE00") << QByteArray("\"\\ud83d\xF0\x9F\x98\x80\"");

        // Long texts are written in chunks of a few thousand units: a pair must survive a
        // chunk's end, and a text made only of the widest escapes must fit.
        const QString pair = QString::fromUtf16(u"\U0001F600");
        // Each count moves the pair one unit further, so its high unit sits at index 8190, 8191 or
        // 8192; the closing lone high unit also checks escaping at the very end.
        for (const qsizetype before : {8190, 8191, 8192}) {
            // qsizetype is cast to long long to match the %lld format of addRow.
            QTest::addRow("pair after %lld letters", static_cast<long long>(before))
                << QString(before, u'a') + pair + QChar(0xD800)
                << "\"" + QByteArray(before, 'a') + "\xF0\x9F\x98\x80\\ud800\"";
        }
        QByteArray escapes;
        for (int i = 0; i < 20000; ++i)
            escapes.append("\\u0001");
        QTest::newRow("long text of widest escapes")
            << QString(20000, QChar(u'\x0001')) << "\"" + escapes + "\"";
    }

    // The buffer already holds "[" so the test also shows that the text is appended after existing
    // bytes rather than replacing them.
    void appendsEscapedString() {
        QFETCH(QString, text);
        QFETCH(QByteArray, json);
        QByteArray out = "[";
        appendJsonString(out, text);
        QCOMPARE(out, "[" + json);
    }
};

// No QApplication is created; the tests need none.
QTEST_APPLESS_MAIN(TestJsonText)
#include "tst_jsontext.moc"
