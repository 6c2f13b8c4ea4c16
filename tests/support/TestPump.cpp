/*
 * Both loops serve the UI thread's events in short slices and sleep a millisecond between them.
 */
#include "tests/support/TestPump.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

namespace vantor::test
{
bool PumpUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        // Checked once more, so a condition met during the last slice still counts.
        if (clock.elapsed() > timeoutMs)
            return pred();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

void PumpFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}
} // namespace vantor::test
