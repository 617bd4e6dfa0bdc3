#pragma once
// The grading window: the expert picks one of their olympiads and one of its
// regulated groups, narrows the works with class, gender, health-limitation
// and only-ungraded filters, enters the results in the grid or in the edit
// dialog, and exports the grading protocol. The window works on its own
// instances of the queries, so two grading windows never disturb each other.

#include <memory>
#include <QList>
#include <QWidget>

namespace Ui {
class TFormCreateRatingFinal;
}
class Dataset;
class DatasetGrid;
class DatasetModel;
class QCheckBox;
class QComboBox;
class TDataES;
class TFormMainES;

class TFormCreateRatingFinal : public QWidget {
    Q_OBJECT
public:
    explicit TFormCreateRatingFinal(TDataES& dm, QWidget* parent = nullptr);
    ~TFormCreateRatingFinal() override;

    // The work list as the grid shows it.
    DatasetModel& workList() const { return *workModel_; }
    DatasetGrid* DBGrid1() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Olympiad and group selection.
    void FormCreate();
    void readGroup();
    bool initGroup();
    QString classGroup() const;
    bool checkClass() const;
    bool permissionEdit();
    void EditNoEdit();
    void DBLookupComboBox1CloseUp();
    void DBLookupListGroupCloseUp();
    // The chosen olympiad's and group's ids (0 when none).
    int olympiadKey() const;
    int groupKey() const;

    // Work list and result entry.
    void readData();
    void RadioGroup1Click();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int section);
    void BitBtn3Click();
    // Writes what the grid holds open or refused; throws when it cannot.
    void commitPendingEdit();

    // Protocol export (ProtocolExport.cpp).
    void BitBtn4Click();

    // Runs a handler of this window through the command guard.
    void guarded(void (TFormCreateRatingFinal::*handler)());

    std::unique_ptr<Ui::TFormCreateRatingFinal> ui;
    TDataES& dm_;
    std::unique_ptr<Dataset> GETeduExp;
    std::unique_ptr<Dataset> GETgroup;
    std::unique_ptr<Dataset> GETgroupInit;
    std::unique_ptr<Dataset> GETpermissionR;
    std::unique_ptr<Dataset> GETcreateRaitngFinal;
    std::unique_ptr<DatasetModel> eduModel_;
    std::unique_ptr<DatasetModel> groupModel_;
    std::unique_ptr<DatasetModel> workModel_;
    QList<QCheckBox*> classBoxes_;
};

// The menu command: a new grading window as a child of the main window.
void openCreateRatingFinal(TDataES& dm, TFormMainES& mainWindow);
