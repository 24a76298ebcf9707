/*
 * Declares the three pages of the update wizard, each a MoxWizardPage built from the same
 * IOManager, application directory and BackendVersions. IntroPage lays out a table and a set of
 * labels, and it picks the page that follows from nextPageId. UpdatePage always leads to page 2,
 * reports progress and steps through the overridden showProgress and showStep, and drives the run
 * from the startUpdate slot. FinishPage holds labels for the resulting versions and takes a
 * version string through its slot.
 */
#ifndef MILVOR2_UPDATEPAGES_H
#define MILVOR2_UPDATEPAGES_H

// The three pages of the update wizard: the intro page (the update rows to
// choose from), the update page (the update itself) and the finish page
// (the controller's versions afterwards).

#include "moxwizardpage.h"

#include <QString>

// Forward declarations are enough because the pages store only pointers to these widgets.
class QLabel;
class QProgressBar;
class QTableWidget;
class QWizard;

class IntroPage : public MoxWizardPage
{
    Q_OBJECT

public:
    IntroPage(IOManager *io, QWidget *parent, const QString &appDirPath, BackendVersions *versions);
    ~IntroPage() override;
    // The next page is whatever nextPageId holds, so changing that field reroutes the wizard
    // without overriding nextId again.
    int nextId() const override { return nextPageId; }
    // The column widths for the table's current width.
    void setColumnWidths();

    QTableWidget *tableWidget;
    QLabel *lbl_uptodate;
    QLabel *lbl_lastUpdateFailed;
    QLabel *lbl_helpsYou;
    QLabel *lbl_stepsToDo;
    QLabel *lbl_pressNextButton;

public slots:
    // Each of the three pages fills update_and_exec with a stub that returns 0.
    int update_and_exec() override { return 0; }
    void on_tableWidget_cellChanged(int row, int column);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool isCascade() const;
    // What the column's title and cells need.
    int neededColumnWidth(int column) const;
    void growWindowToContents();

    // Starts at 1, and nextId returns it unchanged until code in the page sets it.
    int nextPageId = 1;
    bool filled = false;
};

class UpdatePage : public MoxWizardPage
{
    Q_OBJECT

public:
    UpdatePage(IOManager *io, QWidget *wizard, const QString &appDirPath, BackendVersions *versions);
    // Fixed, so page 2 always follows this page whatever the update's outcome.
    int nextId() const override { return 2; }
    void showProgress(QString text, int percent, QString mode) override;
    void showStep(QString text, QString mode) override;

    QLabel *label_mox;
    QLabel *label_mox2;
    QLabel *lbl_what;
    QProgressBar *progressBar;
    QLabel *lbl_message;

signals:
    void sendShowFeature();

public slots:
    int update_and_exec() override { return 0; }
    void startUpdate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setWizardButtonsEnabled(bool enabled);
    void reportSuccess(bool cascaded, bool cameraRows);

    QWizard *updateWizard;
    QString model;
};

class FinishPage : public MoxWizardPage
{
    Q_OBJECT

public:
    FinishPage(IOManager *io, QWidget *wizard, const QString &appDirPath, BackendVersions *versions);
    ~FinishPage() override;

    QLabel *lbl_message;
    QLabel *lbl_milvor2Version;
    QLabel *lbl_currentFirmwareVersion;
    QLabel *lbl_currentSystemVersion;

public slots:
    int update_and_exec() override { return 0; }
    void onSendModulParentVersion(QString version);

protected:
    void showEvent(QShowEvent *event) override;
};

#endif
