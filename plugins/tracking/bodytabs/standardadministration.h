#ifndef MILVOR2_STANDARDADMINISTRATION_H
#define MILVOR2_STANDARDADMINISTRATION_H

// The first tab of the body administration dialog: the controller's 6DOF
// standard bodies (type "standard"), with the model and device of their
// inertial sensors, the limit of the number of bodies, moving a body up or
// down the list and the global filter of standard bodies.

#include "bodytypeadministrationtab.h"
#include "editdelegate.h"

namespace Ui {
class StandardAdministrationClass;
}

class StandardAdministration : public BodyTypeAdministrationTab
{
    Q_OBJECT
public:
    StandardAdministration(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);
    ~StandardAdministration() override;

    QString tabTitle() override;
    bool isAvailable() override;
    int currentRow() override;
    int readMaxNumber(const QString &type) override;
    void writeNumber(const QString &type, int n) override;
    void fillCustomCell(const QString &type, int row, int column, QTableWidgetItem *item) override;

public slots:
    void updateView() override;
    // A new active configuration may have the global filter of standard
    // bodies off; the bodies' own filter settings need it on.
    void ON_activeConfigurationChanged() override;

signals:
    // Emitted at the end of every update of the limit label.
    void selection_changed();

private slots:
    void resizeEvent(QResizeEvent *event) override;
    void on_pushButton_up_clicked();
    void on_pushButton_down_clicked();
    void on_tableWidget_standard_itemSelectionChanged();

private:
    void updateColumnsAndLimit();
    void updateMoveButtons();
    void moveSelectedBody(int step);

    Ui::StandardAdministrationClass *ui;
    EditDelegate editDelegate;
    bool filterAvailable = false;
};

#endif
