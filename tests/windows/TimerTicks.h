#pragma once

#include <QTest>
#include <QTimer>

// Waits until a timer of the given interval has fired `ticks` times: a check that a window's own
// timer of that interval changed nothing then gives it as many chances to, however slowly a
// loaded machine runs timers. False when that does not happen within ten seconds.
[[nodiscard]] inline bool waitForTicks(int interval, int ticks) {
    QTimer beat;
    int count = 0;
    QObject::connect(&beat, &QTimer::timeout, &beat, [&count] { ++count; });
    beat.start(interval);
    return QTest::qWaitFor([&count, ticks] { return count >= ticks; }, 10000);
}
