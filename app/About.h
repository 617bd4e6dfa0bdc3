#pragma once
// The About dialog: program picture, version, texts from the configuration;
// the organisation's name opens its web site.

#include <memory>
#include <QDialog>

namespace Ui {
class TAboutBox;
}
class Config;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(const Config& config, QWidget* parent = nullptr);
    ~TAboutBox() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Label3Click();

    std::unique_ptr<Ui::TAboutBox> ui;
    const Config& config_;
};

// The organisation's web site address (https, the configured host, the root).
QUrl siteUrl(const Config& config);
