#pragma once
// Helpers for window tests: drive the next modal dialog, find menu actions.

#include <functional>
#include <memory>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace modal_detail {
struct Expectation {
    bool opened = false;
    bool cancelled = false;
};
inline std::vector<std::shared_ptr<Expectation>>& expected() {
    static std::vector<std::shared_ptr<Expectation>> list;
    return list;
}
} // namespace modal_detail

// Runs code on the next modal dialog once it is up (the caller then opens it);
// a dialog already open when this is called does not count.
// A dialog that the code leaves open (a failed check) is closed, so the test
// fails instead of waiting forever. allModalsOpened() tells whether every
// dialog waited for did open.
inline void onNextModal(std::function<void(QWidget*)> code) {
    auto expectation = std::make_shared<modal_detail::Expectation>();
    modal_detail::expected().push_back(expectation);
    QPointer<QWidget> current = QApplication::activeModalWidget();
    QTimer::singleShot(0, [code = std::move(code), current, expectation] {
        if (expectation->cancelled)
            return;
        QWidget* dialog = nullptr;
        QTRY_VERIFY((dialog = QApplication::activeModalWidget()) != nullptr && dialog != current);
        expectation->opened = true;
        QPointer<QWidget> guard(dialog);
        code(dialog);
        if (guard && guard->isVisible())
            guard->close();
    });
}

// At the end of a test: whether every dialog that onNextModal waited for
// opened. Those that did not are cancelled, so their code never runs inside
// a later test.
inline bool allModalsOpened() {
    bool all = true;
    for (const auto& e : modal_detail::expected()) {
        if (!e->opened) {
            e->cancelled = true;
            all = false;
        }
    }
    modal_detail::expected().clear();
    return all;
}
