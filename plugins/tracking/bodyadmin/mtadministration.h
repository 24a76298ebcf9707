#ifndef MILVOR2_MTADMINISTRATION_H
#define MILVOR2_MTADMINISTRATION_H

// The vidavododiv odav tab of the body administration dialog: the tools
// ("probekit", IDs M1 ...) with the reference each is assigned to, and the
// references ("probekit_reference", IDs MR1 ...). The types are registered
// only once the controller reports vidavododiv odavs available. A reference
// that a tool uses is switched off only after a warning, and deleting it
// clears the tools' assignment.

#include "bodytypeadministrationtab.h"
#include "editdelegate.h"


namespace Ui {
class MtAdministrationClass;
}

class MtAdministration : public BodyTypeAdministrationTab
{
    Q_OBJECT
public:
    MtAdministration(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);
    ~MtAdministration() override;

    QString tabTitle() override;
    bool isAvailable() override;
    int currentRow() override;
    bool canAdjust() override;
    void setBodyActive(const QString &type, int row, bool active) override;
    bool deleteBody(const QString &type, int row) override;
    int readMaxNumber(const QString &type) override;
    void writeNumber(const QString &type, int n) override;
    void fillCustomCell(const QString &type, int row, int column, QTableWidgetItem *item) override;

public slots:
    void updateView() override;
    void update_tab() override;

private slots:
    void resizeEvent(QResizeEvent *event) override;

private:
    void checkAvailability();
    // Rows of the tools table whose Reference ID is that of reference row.
    QList<int> toolsUsing(int referenceRow) const;
    // Yes or No on a warning box without parent, No the default.
    bool askToContinue(const QString &text);
    void sizeTables();

    Ui::MtAdministrationClass *ui;
    EditDelegate editDelegate;
    bool available = false;
};

#endif
