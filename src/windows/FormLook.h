#pragma once

#include "DesignFont.h"

#include <QColor>
#include <QFont>

class QWidget;

// The look the program's windows were designed with, shared by the splash and the information
// windows.

// The information windows' texts, designed as Tahoma 8 and 10 points at whole pixel heights:
// 11 and 13 pixels at 96 dpi.
constexpr qreal textPoints = 8.25;
constexpr qreal largeTextPoints = 9.75;

// The system's button-face colour as the style defines it, untouched by the active skin.
QColor buttonFaceColour();

// Fixes a control's text colour, background and font so that no skin can change them: the
// control gets its own palette, font and style sheet (a widget's own style sheet wins over the
// application's), and carries the dynamic property keepsOwnLook=true for the skins to see.
void keepOwnLook(QWidget* control, const QColor& text, const QColor& background, const QFont& font);
