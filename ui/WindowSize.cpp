#include "ui/DialogSize.h"

#include <QDialog>
#include <QEvent>

namespace {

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
    void fit() { dialog_.setFixedSize(start_.expandedTo(dialog_.sizeHint())); }

    QDialog& dialog_;
    const QSize start_;
};

} // namespace

void keepFixedSizeGrownToContent(QDialog& dialog) {
    new FixedSizeKeeper(dialog);
}
