#pragma once
// The main window: MDI frame, main menu, status bar, connection indicator and
// logo. Menu commands delegate to the units that own their features.

#include <memory>
#include <QMainWindow>

namespace Ui {
class TFormMainES;
}
class Config;
class TDataES;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenuBar;

class TFormMainES : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMainES(Config& config, QWidget* parent = nullptr);
    ~TFormMainES() override;

    // Follows the data module's connection for the indicator; menu commands
    // that need the database use it.
    void attachDataModule(TDataES& dataModule);

    // Menu states and the database's permission table.
    void enableMenu(bool EnableItem);
    void Permission();
    static QAction* FindMnuItem(QMenuBar* Menu, const QString& MenuName);

    void LogoAlign();
    // Opens a working window as an MDI child that frees itself when closed,
    // at the size it was drawn with grown to its content, within the MDI area.
    QMdiSubWindow* addChild(QWidget* window);

    QMdiArea* mdiArea() const;
    QMenuBar* MainMenu1() const;
    QLabel* Image2() const { return logo_; }
    // -1 while the indicator is empty, else the image shown (0 or 1).
    int indicatorImage() const { return indicator_; }
    void setStatusPanel(int panel, const QString& text);
    QString statusPanel(int panel) const;

    // Sign-in and passwords.
    void N2Click();
    void N104Click();
    void N10Click();
    // Grading.
    void N33Click();
    // The expert's profile.
    void N102Click();
    void N11Click();
    void N27Click();

    // Window menu and the other commands of this window.
    void N132Click();
    void N133Click();
    void N134Click();
    void N135Click();
    void N136Click();
    void N3Click();
    void N139Click();
    void N146Click();
    void N157Click();

    // Materials, update check and help.
    void N143Click();
    void N4Click();
    void N137Click();
    void onLine1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void setIndicator(int image);
    void tile(Qt::Orientation orientation);
    // Lists the open children at the end of the window menu.
    void updateWindowMenu();
    // Runs a handler through the command guard when the action fires.
    void onTriggered(const char* actionName, void (TFormMainES::*handler)());
    QAction* action(const char* name) const;
    // The attached data module; throws when there is none.
    TDataES& dataModule() const;

    std::unique_ptr<Ui::TFormMainES> ui;
    Config& config_;
    TDataES* dataModule_ = nullptr;
    QList<QLabel*> panels_;
    QList<QAction*> windowListActions_;
    QLabel* logo_ = nullptr;
    int indicator_ = -1;
    bool shownOnce_ = false;
};
