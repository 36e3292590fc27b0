#pragma once

class QTabWidget;
class QWidget;

// Ctrl+Tab and Ctrl+Shift+Tab turn a window's page control to the next or the previous tab,
// round the end, from whichever control of the window has the focus; a tab reached this way is
// as if its tab had been clicked. The page control's own keys work only while it has the focus,
// and the word field lies outside it.
void addTabSwitchKeys(QWidget* window, QTabWidget* tabs);
