#pragma once
// Write conflicts: a deadlock, a lock wait that timed out, or (on a cluster)
// a transaction that lost certification against another node's write. The
// server has undone the statement or transaction, so it may run again; a
// short random pause first lets the other writer finish.

constexpr int kConflictAttempts = 10;

bool isConflict(unsigned errorNumber);
// Sleeps before attempt + 1: a random time that doubles with each attempt.
void conflictPause(int attempt);
