#include "OuterBounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// How long after showing a window the frame may still arrive (an X11 window manager sends it
// some time after mapping the window).
constexpr int frameWaitMs = 2000;

bool frameKnown(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    if (!handle || !window->isVisible())
        return false;
    return !handle->frameMargins().isNull() || window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

QMargins frameOf(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The outer size a window is to take once its frame is known. Lives as the window's child
// and ends itself when it has done that.
class PendingOuterSize : public QObject {
    Q_OBJECT
public:
    PendingOuterSize(QWidget* window, QSize size) : QObject(window), window_(window), size_(size) {
        window->installEventFilter(this);
    }

    static PendingOuterSize* of(const QWidget* window) {
        return window->findChild<PendingOuterSize*>(QString(), Qt::FindDirectChildrenOnly);
    }

    QSize size() const { return size_; }
    void setSize(QSize size) { size_ = size; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::Move ||
                                   event->type() == QEvent::Resize))
            fit(event->type() == QEvent::Show);
        return false;
    }

private:
    void fit(bool showing) {
        if (showing && !waiting_) {
            waiting_ = true;
            QTimer::singleShot(frameWaitMs, this, [this] { finish(); });
        }
        if (!waiting_ || fitting_)
            return;
        fitting_ = true;
        const bool known = frameKnown(window_);
        const QMargins frame = known ? window_->windowHandle()->frameMargins() : QMargins();
        // Resizing a window that is being shown may shift it by its frame; its place stays.
        const QPoint place = window_->pos();
        window_->resize(size_.shrunkBy(frame));
        window_->windowHandle()->setFramePosition(place);
        fitting_ = false;
        if (known)
            finish();
    }

    void finish() {
        if (done_)
            return;
        done_ = true;
        window_->removeEventFilter(this);
        deleteLater();
        setParent(nullptr); // no longer found as pending
    }

    QWidget* window_;
    QSize size_;
    bool waiting_ = false;
    bool fitting_ = false;
    bool done_ = false;
};

QSize boundedSize(const QWidget* window, QSize size) {
    return size.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
}

void setOuterSize(QWidget* window, QSize size) {
    if (frameKnown(window)) {
        window->resize(size.shrunkBy(frameOf(window)));
        return;
    }
    size = boundedSize(window, size);
    if (auto* pending = PendingOuterSize::of(window))
        pending->setSize(size);
    else
        new PendingOuterSize(window, size);
    // Until the frame is known the window has none.
    window->resize(size);
}

} // namespace

namespace OuterBounds {

QRect of(const QWidget* window) {
    if (const auto* pending = PendingOuterSize::of(window))
        return {window->pos(), pending->size()};
    if (window->isMinimized())
        return window->normalGeometry().marginsAdded(frameOf(window));
    return window->frameGeometry();
}

void setWidth(QWidget* window, int width) { setOuterSize(window, {width, of(window).height()}); }

void setHeight(QWidget* window, int height) { setOuterSize(window, {of(window).width(), height}); }

// A top-level window's position is that of its frame.
void setLeft(QWidget* window, int left) { window->move(left, window->pos().y()); }

void setTop(QWidget* window, int top) { window->move(window->pos().x(), top); }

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
