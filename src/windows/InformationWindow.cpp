#include "InformationWindow.h"

#include "Application.h"
#include "FormLook.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

namespace {
constexpr int activationRetryMs = 100;

// A window manager may turn down an activation asked for while an information window still had
// the focus, or lose it while it unmaps that window: unless a window of the program is active
// by then, the main window asks again, a few times.
void activateMainFormLater(int attempts) {
    QWidget* mainForm = Application::mainForm();
    if (!mainForm || attempts <= 0)
        return;
    QTimer::singleShot(activationRetryMs, mainForm, [mainForm, attempts] {
        const QWidget* active = QApplication::activeWindow();
        if (!mainForm->isEnabled() || (active && active->isVisible()))
            return;
        mainForm->activateWindow();
        activateMainFormLater(attempts - 1);
    });
}
} // namespace

InformationWindow::InformationWindow(const QString& caption, QSize clientSize, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(caption);
    setFixedSize(clientSize);
    setFont(designFont(textPoints));
}

void InformationWindow::setVisible(bool visible) {
    const bool hiding = !visible && isVisible();
    if (hiding)
        FormHide();
    QWidget::setVisible(visible);
    if (hiding)
        activateMainFormLater(5);
}

void InformationWindow::FormHide() {
    QWidget* mainForm = Application::mainForm();
    if (!mainForm)
        return;
    mainForm->setEnabled(true);
    mainForm->activateWindow();
}

void InformationWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // Stacked above the main window (also when that one stays on top), without being its child.
    if (QWidget* mainForm = Application::mainForm(); mainForm && mainForm->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(mainForm->windowHandle());
    if (!placed_) {
        // The window manager frames the window only once it is mapped: until then the main
        // window's frame stands in for this one's, and the window is centred again once its own
        // frame is known.
        QMargins frame;
        if (QWidget* mainForm = Application::mainForm(); mainForm && mainForm->windowHandle())
            frame = mainForm->windowHandle()->frameMargins();
        centreOnScreen(frame);
        placed_ = true;
        centringFrame_ = true;
        centreInFrame();
    }
}

void InformationWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool InformationWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (centringFrame_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                           event->type() == QEvent::WindowActivate))
        centreInFrame();
    return handled;
}

void InformationWindow::centreInFrame() {
    QWindow* handle = windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    if (frame.isNull() || !isVisible())
        return;
    // Done once the window stands there: a window manager may still place it while it maps.
    centringFrame_ = !centreOnScreen(frame) && ++centringMoves_ < 3;
}

bool InformationWindow::centreOnScreen(QMargins frame) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return true;
    QRect outer = QRect(QPoint(), size()).marginsAdded(frame);
    outer.moveCenter(screen->availableGeometry().center());
    // The window's own frame position: the widget learns of a new frame only later.
    QWindow* handle = windowHandle();
    if (!handle) {
        move(outer.topLeft());
        return true;
    }
    if (handle->framePosition() == outer.topLeft())
        return true;
    handle->setFramePosition(outer.topLeft());
    return false;
}
