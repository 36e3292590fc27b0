#pragma once

class QWidget;

// Keeps a top-level window above all others or ends that. A visible window keeps its place and
// stays on the screen: only the window system's stacking hint changes (changing the flag the
// usual Qt way hides the window and may move it).
void setStaysOnTop(QWidget* window, bool on);
