/*
 * Scales one widget's font by a percentage held between 50 and 400, saves it under the
 * "ResultZoom" option and applies it again whenever the options are loaded. An event filter on the
 * widget catches Ctrl with the zoom keys, and one on its viewport, when it is a scroll area,
 * catches Ctrl+wheel. Those inputs and the menu commands all end in setPercent, which clamps,
 * ignores a size that has not changed, saves and calls apply; nextStep walks the steps table.
 */
#include "ResultZoom.h"

#include "Options.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>
#include <algorithm>
#include <array>

namespace {
const QString zoomOption = QStringLiteral("ResultZoom");
// The sizes a step goes through, as a browser's zoom does.
constexpr std::array steps = {50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400};

bool isZoomIn(int key) {
    // Equal is taken as well as Plus, so Ctrl+= zooms in too.
    return key == Qt::Key_Plus || key == Qt::Key_Equal;
}
} // namespace

ResultZoom::ResultZoom(Options& options, QWidget* view, QObject* parent)
    : QObject(parent), options_(options), view_(view) {
    options_.declare(zoomOption, qint32(normal));
    connect(&options_, &Options::loaded, this, [this] {
        // A stored value out of range is clamped, e.g. 1000 loads as 400; apply runs even if the
        // size is unchanged.
        percent_ = std::clamp(static_cast<int>(options_.number(zoomOption)), smallest, largest);
        apply();
    });
    view_->installEventFilter(this);
    // The wheel turns over the area's viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view_))
        area->viewport()->installEventFilter(this);
}

// Up is the first step above the size, down the last step below it. Examples: 100 goes to 110 or
// 90; 95, between steps, goes to 100 or 90; 400 up and 50 down stay at the limits.
int ResultZoom::nextStep(int percent, int direction) {
    if (direction > 0) {
        const auto* next = std::upper_bound(steps.begin(), steps.end(), percent);
        return next == steps.end() ? largest : *next;
    }
    const auto* next = std::lower_bound(steps.begin(), steps.end(), percent);
    return next == steps.begin() ? smallest : *(next - 1);
}

void ResultZoom::setPercent(int percent) {
    percent = std::clamp(percent, smallest, largest);
    // An unchanged size neither saves nor sets the font again.
    if (percent == percent_)
        return;
    percent_ = percent;
    options_.set(zoomOption, qint32(percent_));
    apply();
}

void ResultZoom::apply() {
    if (percent_ == normal) {
        // The area takes the window's font again, as it did before any zoom.
        view_->setFont(QFont());
        return;
    }
    // The base is the parent's font, not the view's, which already holds the previous zoom, so
    // steps never compound. Point size is scaled when set, otherwise pixel size, at least 1: 9 pt
    // at 150 % gives 13.5 pt.
    QFont font = view_->parentWidget() ? view_->parentWidget()->font() : view_->font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * percent_ / normal);
    else
        font.setPixelSize(std::max(1, font.pixelSize() * percent_ / normal));
    view_->setFont(font);
}

void ResultZoom::addActions(QMenu* menu) {
    struct Command {
        const char* name;
        QString caption;
        QKeySequence keys;
        int direction;
    };
    const std::array commands = {
        Command{"ZoomIn", QStringLiteral("Кр&упнее"), QKeySequence(Qt::CTRL | Qt::Key_Plus), 1},
        Command{"ZoomOut", QStringLiteral("&Мельче"), QKeySequence(Qt::CTRL | Qt::Key_Minus), -1},
        Command{"ZoomReset", QStringLiteral("&Обычный размер"), QKeySequence(Qt::CTRL | Qt::Key_0), 0},
    };
    for (const Command& command : commands) {
        QAction* action = menu->addAction(command.caption, this, [this, direction = command.direction] {
            // Direction 0 is the reset command.
            setPercent(direction == 0 ? normal : nextStep(percent_, direction));
        });
        action->setObjectName(QString::fromLatin1(command.name));
        action->setShortcut(command.keys);
        // Shown in the menu, but the keys act only on the area (eventFilter): Ctrl+0 in the word
        // field stays what it was.
        action->setShortcutContext(Qt::WidgetShortcut);
    }
}

bool ResultZoom::eventFilter(QObject* watched, QEvent* event) {
    // Wheel events are taken from the viewport, which is anything watched other than the view.
    if (event->type() == QEvent::Wheel && watched != view_) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        // A notch is 120; a touchpad sends less at a time, which adds up to a notch.
        const int notches = wheel->angleDelta().y() / 120;
        if (notches != 0)
            setPercent(nextStep(percent_, notches > 0 ? 1 : -1));
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == view_) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys without Ctrl, and other Ctrl keys, pass on to the widget.
        if (!(key->modifiers() & Qt::ControlModifier))
            return false;
        if (isZoomIn(key->key()))
            setPercent(nextStep(percent_, 1));
        else if (key->key() == Qt::Key_Minus)
            setPercent(nextStep(percent_, -1));
        else if (key->key() == Qt::Key_0)
            setPercent(normal);
        else
            return false;
        return true;
    }
    return false;
}
