/*
 * Adds two window-wide shortcuts that move a tab control one tab forward or back, wrapping past
 * either end.
 */
#include "TabSwitchKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

namespace {
void addKeys(QWidget* window, QTabWidget* tabs, const QList<QKeySequence>& keys, int step) {
    auto* shortcut = new QShortcut(window);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, tabs, [tabs, step] {
        const int count = tabs->count();
        // Adding count keeps the sum non-negative: with 3 tabs on tab 0, step -1 gives (0 - 1 + 3)
        // % 3 = 2, the last tab; with no tabs the modulo by zero is never reached.
        if (count > 0)
            tabs->setCurrentIndex((tabs->currentIndex() + step + count) % count);
    });
}
} // namespace

void addTabSwitchKeys(QWidget* window, QTabWidget* tabs) {
    addKeys(window, tabs, {QKeySequence(Qt::CTRL | Qt::Key_Tab)}, 1);
    // With Shift, X11 reports the Tab key as Backtab; other systems keep Tab.
    addKeys(window, tabs,
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)},
            -1);
}
