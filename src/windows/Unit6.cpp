/*
 * Builds the authors window: a group box filling the window, a picture and labels at fixed places
 * inside it, two names that turn into pseudonyms under the pointer, and three links that hand a
 * URL to the desktop. The constructor's steps depend on their order. Every control is a child of
 * the group box, so the box comes first. The accessible texts read the window title the base class
 * set. The handlers are connected only once every component pointer is set.
 */
#include "Unit6.h"

#include "AuthorsInfo.h"
#include "ClickableLabel.h"
#include "FormLook.h"
#include "PictureBox.h"
#include "WebLabel.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QUrl>
#include <QVBoxLayout>

TForm6* Form6 = nullptr;

namespace {
QString text(const char16_t* utf16) {
    return QString::fromUtf16(utf16);
}
} // namespace

TForm6::TForm6(QWidget* parent) : InformationWindow(QStringLiteral("Авторы"), QSize(460, 150), parent) {
    setObjectName(QStringLiteral("Form6"));
    createGroupBox();
    createPicture();
    createLabels();
    createLinks();
    describeControls();
    connectHandlers();
}

TForm6::~TForm6() = default;

QUrl TForm6::mailUrl(const QString& address) {
    // Everything but the address's '@' is encoded, so an address can never add a header of its own.
    const QByteArray encoded = QUrl::toPercentEncoding(address, QByteArrayLiteral("@"));
    // StrictMode makes a malformed string yield an invalid QUrl instead of one Qt repairs.
    return QUrl(QStringLiteral("mailto:%1?subject=%2")
                    .arg(QString::fromLatin1(encoded), QString::fromLatin1(AuthorsInfo::mailSubject)),
                QUrl::StrictMode);
}

void TForm6::createGroupBox() {
    sGroupBox1 = new QGroupBox(this);
    sGroupBox1->setObjectName(QStringLiteral("sGroupBox1"));
    sGroupBox1->setProperty("skinSection", QStringLiteral("GROUPBOX"));
    // The box follows the window on all four sides.
    auto* layout = new QVBoxLayout(this);
    // With the fixed 460x150 window, this leaves the box 444 wide and 140 high.
    layout->setContentsMargins(8, 2, 8, 8);
    layout->addWidget(sGroupBox1);
}

void TForm6::createPicture() {
    Image1 = new PictureBox(sGroupBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // This is a square 111-pixel box: PictureBox shrinks a larger picture into it with its
    // proportions kept, and draws a smaller one unscaled at the top-left corner.
    Image1->setGeometry(13, 18, 111, 111);
    Image1->setPicture(QPixmap(QStringLiteral(":/images/authors.jpg")));
}

template <typename Label>
Label* TForm6::createLabel(const QString& name, QPoint position, const QString& caption) {
    auto* label = new Label(sGroupBox1);
    label->setObjectName(name);
    label->setFont(designFont(largeTextPoints));
    // Plain text, so a name or address containing markup shows exactly as typed.
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->move(position);
    // Positions are absolute: adjustSize only fits width and height to the caption, and a longer
    // text grows rightwards from the given point.
    label->adjustSize();
    return label;
}

void TForm6::createLabels() {
    // The rows sit at y 18, 37, 56, 75 and 94, 19 pixels apart, and each name shares the row of
    // its caption.
    Label1 = createLabel<QLabel>(QStringLiteral("Label1"), {136, 18}, QStringLiteral("Программу написал:"));
    Label6 =
        createLabel<ClickableLabel>(QStringLiteral("Label6"), {262, 18}, text(AuthorsInfo::firstAuthorName));
    Label4 = createLabel<QLabel>(QStringLiteral("Label4"), {136, 37},
                                 QStringLiteral("Идея и составление словаря:"));
    Label8 =
        createLabel<ClickableLabel>(QStringLiteral("Label8"), {315, 37}, text(AuthorsInfo::secondAuthorName));
    Label2 = createLabel<QLabel>(QStringLiteral("Label2"), {136, 56},
                                 QStringLiteral("Все предложения и пожелания отправляйте"));
    Label3 = createLabel<QLabel>(QStringLiteral("Label3"), {136, 75}, QStringLiteral("на почту:"));
    Label10 = createLabel<QLabel>(QStringLiteral("Label10"), {136, 94},
                                  QStringLiteral("Ссылка на группу в контакте:"));
}

void TForm6::createLinks() {
    sWebLabel1 = createLabel<WebLabel>(QStringLiteral("sWebLabel1"), {198, 75},
                                       text(AuthorsInfo::firstContactAddress));
    sWebLabel2 = createLabel<WebLabel>(QStringLiteral("sWebLabel2"), {305, 75},
                                       text(AuthorsInfo::secondContactAddress));

    // The community link is navy and keeps it under the pointer; under a skin it is a link like the others.
    Label9 = createLabel<WebLabel>(QStringLiteral("Label9"), {316, 94}, text(AuthorsInfo::communityName));
    const QColor navy(0, 0, 128);
    Label9->setColours(navy, navy);
}

// What a screen reader says where the window shows no text, or shows it only under the pointer.
void TForm6::describeControls() {
    // Reads the title set by the base constructor, so this must run after it.
    sGroupBox1->setAccessibleName(windowTitle());
    Image1->setAccessibleName(QStringLiteral("Эмблема программы"));
    Image1->setAccessibleDescription(
        QStringLiteral("Буква «В» над ростком, чьи корни подписаны «род», «лад» и «вед», "
                       "в круге с узором"));
    Label6->setAccessibleDescription(QStringLiteral("Псевдоним: ") + text(AuthorsInfo::firstAuthorPseudonym));
    Label8->setAccessibleDescription(QStringLiteral("Псевдоним: ") +
                                     text(AuthorsInfo::secondAuthorPseudonym));
    sWebLabel1->setAccessibleDescription(QStringLiteral("Написать письмо"));
    sWebLabel2->setAccessibleDescription(QStringLiteral("Написать письмо"));
    Label9->setAccessibleDescription(QStringLiteral("Открыть страницу группы"));
}

void TForm6::connectHandlers() {
    // Only hover is connected for the two name labels; a click on them has no handler here.
    connect(Label6, &ClickableLabel::pointerEntered, this, &TForm6::Label6MouseEnter);
    connect(Label6, &ClickableLabel::pointerLeft, this, &TForm6::Label6MouseLeave);
    connect(Label8, &ClickableLabel::pointerEntered, this, &TForm6::Label8MouseEnter);
    connect(Label8, &ClickableLabel::pointerLeft, this, &TForm6::Label8MouseLeave);
    // WebLabel derives from ClickableLabel, so its inherited clicked signal is connected through
    // the base class's member pointer.
    connect(sWebLabel1, &ClickableLabel::clicked, this, &TForm6::sWebLabel1Click);
    connect(sWebLabel2, &ClickableLabel::clicked, this, &TForm6::sWebLabel2Click);
    connect(Label9, &ClickableLabel::clicked, this, &TForm6::Label9Click);
}

// The labels size themselves to their text, as they were designed to.
void TForm6::Label6MouseEnter() {
    Label6->setText(text(AuthorsInfo::firstAuthorPseudonym));
    // Without this the label would keep the old text's width and clip a longer pseudonym.
    Label6->adjustSize();
}

void TForm6::Label6MouseLeave() {
    Label6->setText(text(AuthorsInfo::firstAuthorName));
    Label6->adjustSize();
}

void TForm6::Label8MouseEnter() {
    Label8->setText(text(AuthorsInfo::secondAuthorPseudonym));
    Label8->adjustSize();
}

void TForm6::Label8MouseLeave() {
    Label8->setText(text(AuthorsInfo::secondAuthorName));
    Label8->adjustSize();
}

// The desktop's default handlers answer these; whether one is registered is the desktop's affair.
void TForm6::sWebLabel1Click() {
    QDesktopServices::openUrl(mailUrl(text(AuthorsInfo::firstContactAddress)));
}

void TForm6::sWebLabel2Click() {
    QDesktopServices::openUrl(mailUrl(text(AuthorsInfo::secondContactAddress)));
}

void TForm6::Label9Click() {
    // The page address is used as read, without encoding or StrictMode, unlike the mail links.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(AuthorsInfo::communityPage)));
}
