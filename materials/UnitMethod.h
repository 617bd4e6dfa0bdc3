#pragma once
// The materials window: the published methodological materials (school year,
// olympiad, comment, file) and "Просмотр", which hands the chosen file's
// address on the materials server to the desktop.

#include <memory>
#include <QUrl>
#include <QWidget>

namespace Ui {
class TFormMethod;
}
class Config;
class Dataset;
class DatasetModel;
class TDataES;
class TFormMainES;

class TFormMethod : public QWidget {
    Q_OBJECT
public:
    TFormMethod(TDataES& dm, const Config& config, QWidget* parent = nullptr);
    ~TFormMethod() override;

    // Opens the list; "Просмотр" is enabled when it has rows.
    void FormCreate();
    // "Просмотр" and a double click: opens the current row's file.
    void BitBtn4Click();
    // A title click orders the list by that column's field alone.
    void DBGrid1TitleClick(int column);

    DatasetModel& model() const { return *model_; }

protected:
    // The window's font is final once it is shown in the main window: the
    // columns are measured again then.
    void showEvent(QShowEvent* event) override;

private:
    void layOutColumns();

    std::unique_ptr<Ui::TFormMethod> ui;
    const Config& config_;
    std::unique_ptr<Dataset> GETmethod_;
    std::unique_ptr<DatasetModel> model_;
};

// The address of a material: the configured base ("http://host:port/
// MethodologyMaterials" and a backslash) followed by the file name as stored.
QUrl materialUrl(const Config& config, const QString& bodyFile);

// "Методические материалы": a new materials window inside the main window.
void openMethod(TDataES& dm, const Config& config, TFormMainES& mainWindow);
