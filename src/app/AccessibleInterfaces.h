#pragma once

// Makes the program's own controls readable by assistive technology (screen readers, magnifiers,
// test drivers): the result area as text, the links of the information windows as links that
// can be pressed, pictures as graphics, the information windows as dialogs, the hint balloon
// as a notification and the page control's visible tab as the selected one. Qt's standard
// controls describe themselves; these would otherwise show as empty panes. Call once before the
// first window is shown; further calls do nothing.
void installAccessibleInterfaces();
