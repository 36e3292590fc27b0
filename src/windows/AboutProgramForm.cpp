#include "AboutProgramForm.h"

#include "FormLook.h"
#include "ProjectInfo.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextCursor>
#include <QTimer>

TForm5* Form5 = nullptr;

namespace {
const QString lineEnd = QStringLiteral("\r\n");

QPlainTextEdit* createMemo(QWidget* parent, const QString& name, const QFont& font) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setProperty("skinSection", QStringLiteral("EDIT"));
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    keepOwnLook(memo, Qt::black, buttonFaceColour(), font);
    return memo;
}
} // namespace

TForm5::TForm5(QWidget* parent) : InformationWindow(QStringLiteral("О программе"), QSize(460, 149), parent) {
    setObjectName(QStringLiteral("Form5"));
    createPanel();
    createMemos();
    createTimer();
}

TForm5::~TForm5() = default;

QString TForm5::aboutText() {
    const QStringList lines = {
        // The version comes from the build, so the text names the version the user runs.
        QStringLiteral("Программа \"Вязнослов\" ") + QLatin1String(ProjectInfo::shortVersion) +
            QStringLiteral(". позволяет определить образ, заложенный в "),
        QStringLiteral("слово."),
        QString(),
        QStringLiteral("Возможности:"),
        QString(),
        QStringLiteral("1. Перевод Славянских слов;"),
        QStringLiteral("2. Перевод английских слов через Славянские корни;"),
        QStringLiteral("3. Определение образа Славянских Пракорней."),
        QString(),
        QStringLiteral(
            "Правила орфографии, которые мы видим сегодня в учебниках, не имеют никакого отношения "
            "к русскому языку, изучая их мы разучились мыслить образно. Если бы нам в школе "
            "преподавали настоящий русский язык, нам бы не пришлось изучать языки иностранные. "
            "Предлагаю восстановить утерянную способность."),
    };
    return lines.join(lineEnd) + lineEnd;
}

void TForm5::createPanel() {
    sPanel1 = new QFrame(this);
    sPanel1->setObjectName(QStringLiteral("sPanel1"));
    sPanel1->setProperty("skinSection", QStringLiteral("CHECKBOX"));
    sPanel1->setFrameShape(QFrame::NoFrame);
    sPanel1->setGeometry(rect());
}

void TForm5::createMemos() {
    // The blank backdrop: it fills the panel so that only the scrolling text moves over it.
    sMemo2 = createMemo(sPanel1, QStringLiteral("sMemo2"), designFont(largeTextPoints));
    sMemo2->setGeometry(sPanel1->rect());
    sMemo2->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    sMemo2->setPlainText(QString(11, QLatin1Char('\n')));

    sMemo1 = createMemo(sPanel1, QStringLiteral("sMemo1"), designFont(textPoints, true));
    sMemo1->setGeometry(8, 26, 441, 205);
    sMemo1->setPlainText(aboutText());
    sMemo1->raise();
    // The pointer anywhere on the memo's box counts, its margins included; the viewport passes
    // enter and leave on to the memo itself.
    sMemo1->installEventFilter(this);
    // The text also comes to rest under a pointer that does not move, and leaves it only when
    // the pointer moves on: over the backdrop, or out of the panel.
    sMemo2->viewport()->setMouseTracking(true);
    sMemo2->viewport()->installEventFilter(this);
    sPanel1->setMouseTracking(true);
    sPanel1->installEventFilter(this);

    setTabOrder(sMemo2, sMemo1);

    // What a screen reader calls them; the text itself it reads from the memo.
    sPanel1->setAccessibleName(windowTitle());
    sMemo1->setAccessibleName(windowTitle());
    sMemo2->setAccessibleName(QStringLiteral("Фон текста"));
}

void TForm5::createTimer() {
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm5::Timer1Timer);
    Timer1->start();
}

void TForm5::showEvent(QShowEvent* event) {
    InformationWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sMemo1) {
        if (event->type() == QEvent::Enter)
            Memo1MouseEnter();
        else if (event->type() == QEvent::Leave)
            Memo1MouseLeave();
    } else if ((watched == sMemo2->viewport() && event->type() == QEvent::MouseMove) ||
               (watched == sPanel1 &&
                (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave))) {
        if (!Timer1->isActive() && !pointerOverMemo())
            Memo1MouseLeave();
    }
    return InformationWindow::eventFilter(watched, event);
}

// Every show starts the text from the same place, with the caret after its end and nothing selected.
void TForm5::FormShow() {
    sMemo1->move(sMemo1->x(), startTop);
    QTextCursor caret = sMemo1->textCursor();
    caret.movePosition(QTextCursor::End);
    sMemo1->setTextCursor(caret);
    // Placing the caret must not scroll the memo's own contents: the whole memo moves instead.
    sMemo1->verticalScrollBar()->setValue(0);
}

// One pixel up per tick; once the memo's last row has gone above the panel, it starts again just
// below the panel's bottom edge.
void TForm5::Timer1Timer() {
    const int top = sMemo1->y() - 1;
    sMemo1->move(sMemo1->x(), sMemo1->height() < -top ? sPanel1->height() : top);
    // Moving a control raises no enter event for a pointer that rests where it arrives.
    if (pointerOverMemo())
        Memo1MouseEnter();
}

// The pointer on the part of the memo's box that the panel shows, not covered by another window.
bool TForm5::pointerOverMemo() const {
    if (!isVisible())
        return false;
    const QWidget* under = QApplication::widgetAt(QCursor::pos());
    return under && (under == sMemo1 || sMemo1->isAncestorOf(under));
}

void TForm5::Memo1MouseEnter() {
    Timer1->stop();
}

void TForm5::Memo1MouseLeave() {
    Timer1->start();
}
