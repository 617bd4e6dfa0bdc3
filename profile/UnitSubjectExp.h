#pragma once
// "Предметная область": one check box per subject, ticked for the subject
// areas recorded for the expert; "Сохранить" replaces the recorded areas with
// the ticked ones, each for the active period.

#include <memory>
#include <QList>
#include <QWidget>

namespace Ui {
class TFormSubjectExp;
}
class QCheckBox;
class QScrollArea;
class TDataES;

class TFormSubjectExp : public QWidget {
    Q_OBJECT
public:
    // Builds the form; the database is read by FormCreate().
    explicit TFormSubjectExp(TDataES& dataModule, QWidget* parent = nullptr);
    ~TFormSubjectExp() override;

    // Lists the subjects and ticks the expert's; database errors propagate to
    // the command that opens the window.
    void FormCreate();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateCheckSubj();
    void CheckSubjExp();

    // The subject boxes in a scroll box, in the order of their creation.
    static QList<QCheckBox*> boxesIn(const QScrollArea* scrollBox);
    static void selectCheck(const QScrollArea* scrollBox, bool checked);
    static void removeCheck(const QScrollArea* scrollBox);
    static bool choiceCheck(const QScrollArea* scrollBox);
    // The insert of one row per ticked box, for the active period.
    QString createSQL(const QScrollArea* scrollBox) const;

    void SpeedButton7Click();
    void SpeedButton8Click();
    void BitBtn2Click();

    std::unique_ptr<Ui::TFormSubjectExp> ui;
    TDataES& dataModule_;
};

class TFormMainES;
// The command: a new window as a child of the main window.
void openSubjectExp(TDataES& dataModule, TFormMainES& mainWindow);
