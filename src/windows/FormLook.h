#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The look the program's windows were designed with, shared by the splash and the information
// windows.

// Tahoma at the given size; where Tahoma is not installed, a sans-serif of similar width, so that
// the designed positions of labels still leave room for their texts.
QFont tahomaFont(qreal pointSize, bool bold = false);

// The system's button-face colour as the style defines it, untouched by the active skin.
QColor buttonFaceColour();

// Fixes a control's text colour, background and font so that no skin can change them: the
// control gets its own palette, font and style sheet (a widget's own style sheet wins over the
// application's), and carries the dynamic property keepsOwnLook=true for the skins to see.
void keepOwnLook(QWidget* control, const QColor& text, const QColor& background, const QFont& font);
