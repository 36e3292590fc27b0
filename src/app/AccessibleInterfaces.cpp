/*
 * Gives assistive technology a description of the program's own widgets by installing one factory
 * with Qt's accessibility layer. The factory picks an interface by class name: links become
 * pressable Link items, the hint balloon a Notification, pictures and information windows plain
 * widget interfaces with the Graphic and Dialog roles, and the result view, word map and tab bar
 * get their own classes. Any other class gets nullptr.
 */
#include "AccessibleInterfaces.h"

#include "HintBalloon.h"
#include "InformationWindow.h"
#include "PictureBox.h"
#include "ResultView.h"
#include "ResultViewAccessible.h"
#include "TabBarAccessible.h"
#include "WebLabel.h"
#include "WordMap.h"
#include "WordMapAccessible.h"

#include <QAccessibleWidget>
#include <QTabBar>

namespace {
// A link label: a link that the press action (or Space and Enter) follows, named by its text.
class LinkAccessible : public QAccessibleWidget {
  public:
    // Only a WebLabel can be passed in, which is what makes the static_cast in label() valid.
    explicit LinkAccessible(WebLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text type) const override {
        // When no accessible name has been set, the label's visible text becomes its name, so an
        // unnamed link still reads as its words.
        if (type == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The base state with linked set, so readers announce the label as a link.
        state.linked = true;
        return state;
    }
    QStringList actionNames() const override {
        // Press comes first, ahead of the widget's usual actions, so it is the default action
        // tools invoke.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // Pressing calls the label's own click(), the same path that Space and Enter take; every
        // other action goes to the base class.
        if (action == pressAction())
            label()->click();
        else
            QAccessibleWidget::doAction(action);
    }

  private:
    WebLabel* label() const { return static_cast<WebLabel*>(widget()); }
};

// A short-lived window that says something: announced when it shows, read by its name.
class NotificationAccessible : public QAccessibleWidget {
  public:
    explicit NotificationAccessible(QWidget* balloon)
        : QAccessibleWidget(balloon, QAccessible::Notification) {}
    QString text(QAccessible::Text type) const override {
        // Name and description both give the balloon's accessible name, so a reader that announces
        // either one speaks the message.
        if (type == QAccessible::Name || type == QAccessible::Description)
            return widget()->accessibleName();
        return QAccessibleWidget::text(type);
    }
};

// Qt asks once per class of the object's ancestry, most derived first.
QAccessibleInterface* programInterface(const QString& className, QObject* object) {
    // Classes are matched by name; each static_cast is valid only because the name has matched
    // that class.
    if (className == QLatin1String("ResultView"))
        return new ResultViewAccessible(static_cast<ResultView*>(object));
    if (className == QLatin1String("WordMap"))
        return new WordMapAccessible(static_cast<WordMap*>(object));
    if (className == QLatin1String("WebLabel"))
        return new LinkAccessible(static_cast<WebLabel*>(object));
    if (className == QLatin1String("PictureBox"))
        return new QAccessibleWidget(static_cast<PictureBox*>(object), QAccessible::Graphic);
    // Plain widgets as windows read as panes; these behave as dialogs.
    if (className == QLatin1String("InformationWindow"))
        return new QAccessibleWidget(static_cast<InformationWindow*>(object), QAccessible::Dialog);
    if (className == QLatin1String("QTabBar"))
        return new TabBarAccessible(static_cast<QTabBar*>(object));
    if (className == QLatin1String("HintBalloon"))
        return new NotificationAccessible(static_cast<HintBalloon*>(object));
    // Returning nullptr for any other class lets Qt keep asking for the next class up and fall
    // back to its own interfaces.
    return nullptr;
}
} // namespace

void installAccessibleInterfaces() {
    // The static initialiser runs the lambda once, in a thread-safe way, so later calls never
    // register the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(programInterface);
        return true;
    }();
    // Only keeps the compiler from warning that the flag is never read.
    Q_UNUSED(installed);
}
