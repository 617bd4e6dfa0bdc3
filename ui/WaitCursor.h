#pragma once
// A wait cursor for the life of a scope, while blocking work (database, mail)
// runs on the window's thread.

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
