#include "WordEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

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

WordEdit::WordEdit(QWidget* parent) : QLineEdit(parent) {}

void WordEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    if (typed.isEmpty())
        return QLineEdit::keyPressEvent(event);
    QString kept;
    for (QChar key : typed) {
        emit OnKeyPress(key);
        if (!key.isNull())
            kept += key;
    }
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
    if (movesBetweenControls(event))
        emit OnExit();
}
