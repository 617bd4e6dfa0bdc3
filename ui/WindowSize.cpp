#include "ui/WindowSize.h"

#include <algorithm>
#include <QDialog>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace {

QSize grownToContent(const QWidget& window, QSize drawn) {
    return drawn.expandedTo(window.sizeHint());
}

// Refits the dialog before it is shown (so it is centred at its final size)
// and whenever its layout asks for new geometry (fonts or texts changed).
class FixedSizeKeeper : public QObject {
public:
    explicit FixedSizeKeeper(QDialog& dialog)
        : QObject(&dialog), dialog_(dialog), start_(dialog.size()) {
        dialog.installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ &&
            (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest))
            fit();
        return false;
    }

private:
    void fit() { dialog_.setFixedSize(grownToContent(dialog_, start_)); }

    QDialog& dialog_;
    const QSize start_;
};

} // namespace

void keepFixedSizeGrownToContent(QDialog& dialog) {
    new FixedSizeKeeper(dialog);
}

void centreOnScreen(QWidget& window) {
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
}

void startGrownToContent(QMdiSubWindow& frame, QSize drawn) {
    const QWidget& window = *frame.widget();
    const QSize borders = frame.size() - window.size();
    const QSize room = frame.mdiArea()->viewport()->size();
    frame.resize((grownToContent(window, drawn) + borders).boundedTo(room));
    // Pulled back from the right and bottom edges; a frame whose content
    // cannot shrink to the area keeps its top left corner in view.
    frame.move(std::max(0, std::min(frame.x(), room.width() - frame.width())),
               std::max(0, std::min(frame.y(), room.height() - frame.height())));
}
