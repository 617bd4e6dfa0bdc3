#pragma once
// A check box whose caption wraps onto further lines instead of widening the
// box: the list of subjects stays as wide as its window.

#include <QCheckBox>

class WordWrapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WordWrapCheckBox(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    // Where the caption starts: after the indicator and its spacing.
    int textStart() const;
    int lineHeight() const;
};
