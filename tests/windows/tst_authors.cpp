/*
 * Tests the authors window TForm6: where its labels sit and what they say, how the picture box
 * scales, how hovering swaps in pseudonyms, link colours with and without a skin, clicks that open
 * requests, and how mailUrl encodes an address. For the whole run, QDesktopServices sends mailto
 * and https URLs to a UrlCatcher, so a click records its URL instead of starting a program. One
 * window is built and shown for all tests. init clears the records and parks the pointer at 2,2,
 * away from every label, so no hover state carries over from one test to the next.
 */
#include "Application.h"
#include "AuthorsInfo.h"
#include "ClickableLabel.h"
#include "PictureBox.h"
#include "Unit6.h"
#include "WebLabel.h"

#include <QDesktopServices>
#include <QFontInfo>
#include <QGroupBox>
#include <QSysInfo>
#include <QTest>
#include <QUrlQuery>

// Stands in for the desktop's mail program and browser: records what would have been opened.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // URLs are kept in the order they were opened, so a click that opens twice fails a list
    // comparison.
    QList<QUrl> opened;
  public slots:
    // setUrlHandler calls this slot by its name "open" with a QUrl, so it has to stay a slot with
    // that signature.
    void open(const QUrl& url) { opened.append(url); }
};

class AuthorsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void labelsAtTheirPlaces_data();
    void labelsAtTheirPlaces();
    void labelsLeaveRoomForTheirNeighbours();
    void picture_data();
    void picture();
    void pointerShowsPseudonym_data();
    void pointerShowsPseudonym();
    void linkColours();
    void clickOpensOneRequest_data();
    void clickOpensOneRequest();
    void mailUrlEncodesAddress_data();
    void mailUrlEncodesAddress();

  private:
    // findChild searches all descendants, so labels inside the group box are found. An unknown
    // name gives null, which labelsAtTheirPlaces checks before use.
    QLabel* label(const QString& name) const { return authors->findChild<QLabel*>(name); }

    TForm6* authors = nullptr;
    UrlCatcher catcher;
};

void AuthorsTest::initTestCase() {
    // The handlers are in place before the window exists, so no click can reach the real desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    authors = new TForm6;
    authors->show();
    QVERIFY(QTest::qWaitForWindowExposed(authors));
}

void AuthorsTest::cleanupTestCase() {
    // The handlers are removed before catcher is destroyed along with the test object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    delete authors;
}

void AuthorsTest::init() {
    catcher.opened.clear();
    // Moving to 2,2 sends any hovered label a leave, which restores its normal text and colour.
    QTest::mouseMove(authors, QPoint(2, 2));
}

void AuthorsTest::labelsAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("text");
    // Positions are relative to sGroupBox1, not to the window.
    QTest::newRow("Label1") << "Label1" << QPoint(136, 18) << "Программу написал:";
    QTest::newRow("Label6") << "Label6" << QPoint(262, 18)
                            << QString::fromUtf16(AuthorsInfo::firstAuthorName);
    QTest::newRow("Label4") << "Label4" << QPoint(136, 37) << "Идея и составление словаря:";
    QTest::newRow("Label8") << "Label8" << QPoint(315, 37)
                            << QString::fromUtf16(AuthorsInfo::secondAuthorName);
    QTest::newRow("Label2") << "Label2" << QPoint(136, 56) << "Все предложения и пожелания отправляйте";
    QTest::newRow("Label3") << "Label3" << QPoint(136, 75) << "на почту:";
    QTest::newRow("sWebLabel1") << "sWebLabel1" << QPoint(198, 75)
                                << QString::fromUtf16(AuthorsInfo::firstContactAddress);
    QTest::newRow("sWebLabel2") << "sWebLabel2" << QPoint(305, 75)
                                << QString::fromUtf16(AuthorsInfo::secondContactAddress);
    QTest::newRow("Label10") << "Label10" << QPoint(136, 94) << "Ссылка на группу в контакте:";
    QTest::newRow("Label9") << "Label9" << QPoint(316, 94) << QString::fromUtf16(AuthorsInfo::communityName);
}

void AuthorsTest::labelsAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QPoint, position);
    QFETCH(QString, text);
    // The group box geometry is given in the window's coordinates.
    QCOMPARE(authors->sGroupBox1->geometry(), QRect(8, 2, 444, 140));
    QLabel* found = label(name);
    QVERIFY(found);
    QCOMPARE(found->parentWidget(), authors->sGroupBox1);
    QCOMPARE(found->pos(), position);
    QCOMPARE(found->text(), text);
    QCOMPARE(QFontInfo(found->font()).pixelSize(), 13); // 10 pt as designed: 13 px at 96 dpi
}

// With the fonts at hand, no text overlaps the control to its right or runs out of the group box.
void AuthorsTest::labelsLeaveRoomForTheirNeighbours() {
    // Every Windows has Tahoma, the face the window was designed in; a Windows without it (Wine
    // with only the stand-in faces, whose advances it rounds up to whole pixels) is no measure.
    if (QSysInfo::kernelType() == u"winnt" &&
        QFontInfo(label(QStringLiteral("Label4"))->font()).family() != u"Tahoma")
        QSKIP("Windows without Tahoma");
    // Each pair is a label and its right-hand neighbour on the same row. Both addresses share the
    // row at y 75.
    const QList<QPair<QString, QString>> rows = {{"Label1", "Label6"},
                                                 {"Label4", "Label8"},
                                                 {"Label3", "sWebLabel1"},
                                                 {"sWebLabel1", "sWebLabel2"},
                                                 {"Label10", "Label9"}};
    for (const auto& [left, right] : rows) {
        // The end comes from the text's advance rather than the label's width, so spare width in a
        // label does not count. For example, Label1 at x 136 has 126 px before Label6 at 262.
        const int end =
            label(left)->x() + QFontMetrics(label(left)->font()).horizontalAdvance(label(left)->text());
        QVERIFY2(end <= label(right)->x(), qPrintable(QStringLiteral("%1 ends at %2").arg(left).arg(end)));
    }
    // Hovering swaps in the pseudonyms, so the box is checked with those longer-or-shorter texts
    // showing.
    authors->Label6MouseEnter();
    authors->Label8MouseEnter();
    for (QLabel* each : authors->sGroupBox1->findChildren<QLabel*>())
        QVERIFY2(each->geometry().right() < authors->sGroupBox1->width() - 2, qPrintable(each->objectName()));
    // Puts the names back for later tests.
    authors->Label6MouseLeave();
    authors->Label8MouseLeave();
}

void AuthorsTest::picture_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("drawn");
    // An invalid size keeps the window's own 225x225 picture. Scaling keeps proportions within the
    // 111 px box: 150 * 111 / 225 = 74 and 100 * 111 / 300 = 37.
    QTest::newRow("the window's own 225x225") << QSize() << QSize(111, 111);
    QTest::newRow("wide") << QSize(225, 150) << QSize(111, 74);
    QTest::newRow("tall") << QSize(100, 300) << QSize(37, 111);
    QTest::newRow("small is not enlarged") << QSize(60, 40) << QSize(60, 40);
}

void AuthorsTest::picture() {
    QFETCH(QSize, picture);
    QFETCH(QSize, drawn);
    PictureBox* box = authors->Image1;
    QCOMPARE(box->geometry(), QRect(13, 18, 111, 111));
    const QPixmap own = box->picture();
    QCOMPARE(own.size(), QSize(225, 225));
    if (picture.isValid()) {
        QPixmap other(picture);
        // The fill only gives the pixmap content. Its colour does not matter to pictureRect.
        other.fill(Qt::red);
        box->setPicture(other);
    }
    // The drawn area is anchored at the box's top-left corner, not centred.
    QCOMPARE(box->pictureRect(), QRect(QPoint(0, 0), drawn));
    // Restores the original picture so later rows start from 225x225 again.
    box->setPicture(own);
}

void AuthorsTest::pointerShowsPseudonym_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("hovered");
    QTest::newRow("first author") << "Label6" << QString::fromUtf16(AuthorsInfo::firstAuthorName)
                                  << QString::fromUtf16(AuthorsInfo::firstAuthorPseudonym);
    QTest::newRow("second author") << "Label8" << QString::fromUtf16(AuthorsInfo::secondAuthorName)
                                   << QString::fromUtf16(AuthorsInfo::secondAuthorPseudonym);
}

void AuthorsTest::pointerShowsPseudonym() {
    QFETCH(QString, name);
    QFETCH(QString, normal);
    QFETCH(QString, hovered);
    QLabel* author = label(name);
    QCOMPARE(author->text(), normal);
    // A move to 3 px in from the left edge, at half the label's height, enters the label.
    QTest::mouseMove(author, QPoint(3, author->height() / 2));
    QCOMPARE(author->text(), hovered);
    QCOMPARE(author->width(), author->sizeHint().width()); // sized to the pseudonym
    // Moving away restores the real name.
    QTest::mouseMove(authors, QPoint(2, 2));
    QCOMPARE(author->text(), normal);
}

void AuthorsTest::linkColours() {
    for (WebLabel* link : {authors->sWebLabel1, authors->sWebLabel2}) {
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        // Unhovered addresses use this colour, and hovering switches them to pure blue.
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(56, 121, 190));
        QTest::mouseMove(link, QPoint(3, link->height() / 2));
        QVERIFY(link->isHovered());
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QTest::mouseMove(authors, QPoint(2, 2));
        QVERIFY(!link->isHovered());
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(56, 121, 190));
    }
    // The community link stays navy under the pointer.
    WebLabel* community = authors->Label9;
    QCOMPARE(community->cursor().shape(), Qt::PointingHandCursor);
    // The community label is also a WebLabel, but it uses navy and keeps it when hovered.
    QCOMPARE(community->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QTest::mouseMove(community, QPoint(3, community->height() / 2));
    QCOMPARE(community->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QTest::mouseMove(authors, QPoint(2, 2));

    // Under a skin: the skin's link colour, underlined while the pointer is over it.
    const QPalette unskinned = QApplication::palette();
    QPalette skin = unskinned;
    skin.setColor(QPalette::Link, QColor(200, 30, 60));
    QApplication::setPalette(skin);
    // With a palette Link colour and an application style sheet both set, the links take the
    // palette's Link colour.
    qApp->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid gray; }"));
    WebLabel* link = authors->sWebLabel1;
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(200, 30, 60));
    QVERIFY(!link->font().underline());
    QTest::mouseMove(link, QPoint(3, link->height() / 2));
    // Applies any pending polish before the colour and underline are read.
    link->ensurePolished();
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(200, 30, 60));
    QVERIFY(link->font().underline());
    QTest::mouseMove(authors, QPoint(2, 2));
    qApp->setStyleSheet(QString());
    QApplication::setPalette(unskinned);
    // Once the skin is gone, the link goes back to its own colour, with no underline.
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(56, 121, 190));
    QVERIFY(!link->font().underline());
}

void AuthorsTest::clickOpensOneRequest_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::newRow("first address") << "sWebLabel1"
                                   << "mailto:vzn@example.org?subject=Vyaznoslov";
    QTest::newRow("second address") << "sWebLabel2"
                                    << "mailto:slovo@example.org?subject=Vyaznoslov";
    QTest::newRow("community page") << "Label9" << QString::fromLatin1(AuthorsInfo::communityPage);
    // Rows with an empty url expect that nothing is opened.
    QTest::newRow("an author's name opens nothing") << "Label6" << QString();
    QTest::newRow("a plain label opens nothing") << "Label3" << QString();
}

void AuthorsTest::clickOpensOneRequest() {
    QFETCH(QString, name);
    QFETCH(QString, url);
    QLabel* target = label(name);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(3, target->height() / 2));
    // Expects exactly one URL, so a second open fails the test as well.
    const QList<QUrl> expected = url.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(url)};
    QCOMPARE(catcher.opened, expected);

    // A press that is released off the label is no click.
    catcher.opened.clear();
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(3, 3));
    // Released 20 px left of the label, so outside it.
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(-20, 3));
    QVERIFY(catcher.opened.isEmpty());
}

void AuthorsTest::mailUrlEncodesAddress_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("plain") << "code@example.org"
                           << "mailto:code@example.org?subject=Vyaznoslov";
    // Unencoded, ? and = would start a query part after the address. Encoded inside the path, they
    // leave subject as the only item.
    QTest::newRow("question mark cannot add a header") << "a?cc=x@example.org"
                                                       << "mailto:a%3Fcc%3Dx@example.org?subject=Vyaznoslov";
    QTest::newRow("ampersand and hash") << "a&b#c@example.org"
                                        << "mailto:a%26b%23c@example.org?subject=Vyaznoslov";
    QTest::newRow("space and percent") << "a b%@example.org"
                                       << "mailto:a%20b%25@example.org?subject=Vyaznoslov";
    // Non-ASCII characters appear as percent-encoded UTF-8 bytes.
    QTest::newRow("Cyrillic") << "почта@example.org"
                              << "mailto:%D0%BF%D0%BE%D1%87%D1%82%D0%B0@example.org?subject=Vyaznoslov";
}

void AuthorsTest::mailUrlEncodesAddress() {
    QFETCH(QString, address);
    QFETCH(QString, encoded);
    const QUrl url = TForm6::mailUrl(address);
    QVERIFY(url.isValid());
    QCOMPARE(url.toString(QUrl::FullyEncoded), encoded);
    // Decoding the path must give back exactly the address that went in.
    QCOMPARE(url.path(QUrl::FullyDecoded), address);
    // subject must be the only query item.
    QCOMPARE(QUrlQuery(url).queryItems(), (QList<QPair<QString, QString>>{{"subject", "Vyaznoslov"}}));
}

int main(int argc, char** argv) {
    Application app(argc, argv);
    QWidget mainForm;
    Application::setMainForm(&mainForm);
    AuthorsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_authors.moc"
