#include "OuterBounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace {

bool frameKnown(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    if (!handle || !window->isVisible())
        return false;
    return !handle->frameMargins().isNull() || window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

QMargins frameOf(const QWidget* window) {
    // The window system's own margins: the widget learns of a new frame only later.
    if (const QWindow* handle = window->windowHandle(); handle && frameKnown(window))
        return handle->frameMargins();
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// What is to become of a window's inner size once its frame is known: an outer size waiting to
// be taken, and the outer minimum. Lives as the window's child and watches it for as long as it
// lives, because a frame may also change later (another decoration, another window manager).
class FrameFit : public QObject {
    Q_OBJECT
  public:
    explicit FrameFit(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

    static FrameFit* of(const QWidget* window) {
        return window->findChild<FrameFit*>(QString(), Qt::FindDirectChildrenOnly);
    }
    static FrameFit* make(QWidget* window) {
        FrameFit* fit = of(window);
        return fit ? fit : new FrameFit(window);
    }

    std::optional<QSize> pendingSize;
    QSize outerMinimum;

    // Turns what is held into inner sizes if the frame is known by now.
    void fit() {
        if (fitting_ || !frameKnown(window_))
            return;
        fitting_ = true;
        const QMargins frame = window_->windowHandle()->frameMargins();
        // Resizing a window that is being shown may shift it by its frame; its place stays.
        const QPoint place = window_->pos();
        if (outerMinimum.isValid())
            window_->setMinimumSize(outerMinimum.shrunkBy(frame).expandedTo(QSize(0, 0)));
        if (pendingSize) {
            window_->resize(pendingSize->shrunkBy(frame));
            pendingSize.reset();
            window_->windowHandle()->setFramePosition(place);
        }
        fitting_ = false;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            switch (event->type()) {
            // An X11 window manager frames a window after it is mapped and then moves it into
            // the frame, which arrives here as a move.
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowActivate:
                fit();
                break;
            default:
                break;
            }
        }
        return false;
    }

  private:
    QWidget* window_;
    bool fitting_ = false;
};

QSize boundedSize(const QWidget* window, QSize size) {
    const FrameFit* fit = FrameFit::of(window);
    const QSize minimum = fit && fit->outerMinimum.isValid() ? fit->outerMinimum : window->minimumSize();
    return size.expandedTo(minimum).boundedTo(window->maximumSize());
}

void setOuterSize(QWidget* window, QSize size) {
    if (frameKnown(window)) {
        window->resize(boundedSize(window, size).shrunkBy(frameOf(window)));
        return;
    }
    FrameFit* fit = FrameFit::of(window);
    // Not framed yet, and asked for the size it has: it keeps its designed inner size, and only
    // the outer minimum may grow it once the frame is known.
    if ((!fit || !fit->pendingSize) && size == window->size())
        return;
    fit = FrameFit::make(window);
    fit->pendingSize = boundedSize(window, size);
    // Until the frame is known the window has none.
    window->resize(*fit->pendingSize);
}

} // namespace

namespace OuterBounds {

QRect of(const QWidget* window) {
    if (const auto* fit = FrameFit::of(window); fit && fit->pendingSize)
        return {window->pos(), *fit->pendingSize};
    if (window->isMinimized())
        return window->normalGeometry().marginsAdded(frameOf(window));
    return window->frameGeometry();
}

void setWidth(QWidget* window, int width) {
    setOuterSize(window, {width, of(window).height()});
}

void setHeight(QWidget* window, int height) {
    setOuterSize(window, {of(window).width(), height});
}

// A top-level window's position is that of its frame.
void setLeft(QWidget* window, int left) {
    window->move(left, window->pos().y());
}

void setTop(QWidget* window, int top) {
    window->move(window->pos().x(), top);
}

void setMinimumSize(QWidget* window, QSize size) {
    FrameFit* fit = FrameFit::make(window);
    fit->outerMinimum = size;
    fit->fit();
}

void keepOnScreen(QWidget* window) {
    const QRect bounds = of(window);
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens)
        if (screen->geometry().intersects(bounds))
            return;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    const QRect area = primary->availableGeometry();
    const int left = qMax(area.left(), qMin(bounds.left(), area.right() + 1 - bounds.width()));
    const int top = qMax(area.top(), qMin(bounds.top(), area.bottom() + 1 - bounds.height()));
    window->move(left, top);
}

} // namespace OuterBounds

#include "OuterBounds.moc"
