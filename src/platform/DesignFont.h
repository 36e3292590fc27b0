#pragma once

class QFont;

// The font the windows were designed with: Tahoma where it is installed, otherwise the nearest
// sans-serif face at the same point size, so that texts keep roughly the designed widths.
QFont designFont(int pointSize = 8);
