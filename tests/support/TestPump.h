#pragma once

#include <functional>

namespace vantor::test
{
// Serves the UI thread's events until `pred` holds; false when it still does not
// after timeoutMs. Generous by default: tests run on loaded two-core machines.
bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 20000);
// Serves the UI thread's events for `ms` milliseconds.
void PumpFor(int ms);
} // namespace vantor::test
