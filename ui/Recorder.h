#pragma once
// What a seam to the user or the desktop would have done, kept for tests
// instead of being done.

#include <QList>

template <typename T> class Recorder {
public:
    // Starts or stops recording; either way forgets what was recorded.
    void setActive(bool on) {
        active_ = on;
        items_.clear();
    }
    // Records the item when active; false means: do it for real.
    bool record(const T& item) {
        if (active_)
            items_.append(item);
        return active_;
    }
    // What was recorded, oldest first; forgets it.
    QList<T> take() {
        QList<T> out;
        out.swap(items_);
        return out;
    }

private:
    bool active_ = false;
    QList<T> items_;
};
