#include "WordEdit.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <limits>

namespace {
// Focus that only comes back with the window or a closed menu does not enter the field anew.
bool movesBetweenControls(const QFocusEvent* event) {
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        return true;
    }
}
} // namespace

WordEdit::WordEdit(QWidget* parent) : QLineEdit(parent) {
    // The field has no length limit of its own (a line edit's default cuts at 32,767).
    setMaxLength(std::numeric_limits<int>::max());
}

QString WordEdit::filtered(const QString& typed) {
    QString kept;
    for (QChar key : typed) {
        emit OnKeyPress(key);
        if (!key.isNull())
            kept += key;
    }
    return kept;
}

void WordEdit::keyPressEvent(QKeyEvent* event) {
    // Alt with a key is a command (a menu's access key or none), never text. Windows reports
    // AltGr as Ctrl+Alt, and that types characters; X11 reports AltGr without Alt at all.
    const Qt::KeyboardModifiers commandKeys = Qt::AltModifier | Qt::ControlModifier;
    if ((event->modifiers() & commandKeys) == Qt::AltModifier && !event->text().isEmpty() &&
        event->text().front().isPrint()) {
        event->ignore();
        return;
    }
    const QString typed = event->text();
    if (typed.isEmpty())
        return QLineEdit::keyPressEvent(event);
    const QString kept = filtered(typed);
    if (kept == typed)
        return QLineEdit::keyPressEvent(event);
    // Some characters were refused: insert only what is left, as if that had been typed.
    if (!kept.isEmpty()) {
        QKeyEvent rest(event->type(), event->key(), event->modifiers(), kept, event->isAutoRepeat(),
                       static_cast<ushort>(event->count()));
        QLineEdit::keyPressEvent(&rest);
    }
    event->accept();
}

// Text that an input method commits is typed too, and passes the same filter.
void WordEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString committed = event->commitString();
    if (committed.isEmpty())
        return QLineEdit::inputMethodEvent(event);
    const QString kept = filtered(committed);
    if (kept == committed)
        return QLineEdit::inputMethodEvent(event);
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    rest.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&rest);
    event->accept();
}

void WordEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit OnClick();
}

void WordEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (movesBetweenControls(event))
        emit OnEnter();
}

void WordEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Disabled with its window: the focus comes back with the window, it does not leave.
    if (movesBetweenControls(event) && isEnabled())
        emit OnExit();
}
