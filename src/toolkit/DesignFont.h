#pragma once

#include <QtGlobal>

class QFont;

// The program's font at a size in points: Tahoma where it is installed, otherwise the nearest
// face of Tahoma's width, so that texts keep their designed widths. Every window, the hint
// balloon and the skins take their font from here.
QFont designFont(qreal pointSize = 8, bool bold = false);
