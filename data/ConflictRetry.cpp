/*
 * Recognises the two conflict error numbers and sleeps a random time between repeated attempts,
 * with a ceiling that grows each attempt up to a cap.
 */
#include "data/ConflictRetry.h"

#include <algorithm>
#include <chrono>
#include <QRandomGenerator>
#include <thread>

bool isConflict(unsigned errorNumber) {
    return errorNumber == 1213     // ER_LOCK_DEADLOCK, also a failed certification
           || errorNumber == 1205; // ER_LOCK_WAIT_TIMEOUT
}

void conflictPause(int attempt) {
    // Ceiling: attempt 1 gives 20 ms, 2 gives 40, 5 gives 320, and 6 or more are capped at 400.
    // The pause is then between 1 ms and the ceiling.
    const int ceilingMs = std::min(10 << std::clamp(attempt, 0, 6), 400);
    const int pauseMs = 1 + QRandomGenerator::global()->bounded(ceilingMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
}
