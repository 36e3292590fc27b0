#include "HintManager.h"

#include "HintBalloon.h"

#include <QWidget>

HintManager::HintManager(QObject* parent) : QObject(parent) {}

HintManager::~HintManager() {
    delete balloon_.data();
}

QPoint HintManager::hintPoint(const QWidget* control) {
    return control->mapToGlobal(QPoint(control->width() / 2, control->height() / 3));
}

void HintManager::ShowHint(QWidget* control, const QString& text) {
    HideHint();
    if (!control)
        return;
    // The balloon belongs to the control's window, so it never outlives the window it talks about.
    auto* balloon = new HintBalloon(text, control->window());
    balloon->pointAt(hintPoint(control));
    balloon->show();
    balloon_ = balloon;
}

void HintManager::HideHint() {
    if (!balloon_)
        return;
    balloon_->hide();
    // Deferred: HideHint may be reached from an event the balloon's window is still delivering.
    balloon_->deleteLater();
    balloon_ = nullptr;
}

QWidget* HintManager::balloon() const {
    return balloon_.data();
}
