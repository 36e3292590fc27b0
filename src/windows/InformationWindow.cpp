#include "InformationWindow.h"

#include "Application.h"
#include "FormLook.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

InformationWindow::InformationWindow(const QString& caption, QSize clientSize, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(caption);
    setFixedSize(clientSize);
    setFont(designFont(textPoints));
}

void InformationWindow::setVisible(bool visible) {
    if (!visible && isVisible())
        FormHide();
    QWidget::setVisible(visible);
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
        centreOnScreen();
        placed_ = true;
    }
}

void InformationWindow::centreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}
