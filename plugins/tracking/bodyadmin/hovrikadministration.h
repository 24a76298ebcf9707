#ifndef MILVOR2_HOVRIKADMINISTRATION_H
#define MILVOR2_HOVRIKADMINISTRATION_H

// The hovrik tab of the body administration dialog: the hand-held devices
// (type "hovrik") with their model and serial number or port, and, while
// the controller runs the multi-user mode with head targets, a second table
// of head targets ("multiuserhovrik_head") as long as the device list.

#include "bodytypeadministrationtab.h"

namespace Ui {
class HovrikAdministrationClass;
}

class HovrikAdministration : public BodyTypeAdministrationTab
{
    Q_OBJECT
public:
    HovrikAdministration(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);
    ~HovrikAdministration() override;

    QString tabTitle() override;
    bool isAvailable() override;
    int currentRow() override;
    int readMaxNumber(const QString &type) override;
    void writeNumber(const QString &type, int n) override;
    void fillCustomCell(const QString &type, int row, int column, QTableWidgetItem *item) override;

    // Reads the controller: the multi-user mode is available and on.
    bool isMultiUserActive();
    // ... and runs with head targets.
    bool isMultiUserWithHeadActive();
    // Decides the head mode and shows or hides the head table.
    void updateHeadTable();

public slots:
    void updateView() override;
    void update_tab() override;
    // A new active configuration may have the global filter of hovrik
    // bodies off; the devices' own filter settings need it on.
    void ON_activeConfigurationChanged() override;

signals:
    // Emitted at the end of every updateView.
    void selection_changed();

private slots:
    void resizeEvent(QResizeEvent *event) override;
    void ON_spinBox_hovriks_valueChanged(int n);

private:
    // Steps of the mode check; false (mode off) after reporting a failure
    // or on "no".
    bool queryMode(const char *parameter, const char *failure);
    void sizeTables();

    Ui::HovrikAdministrationClass *ui;
    bool headMode = false;
    bool headTableReady = false;
    bool filterAvailable = false;
};

#endif
