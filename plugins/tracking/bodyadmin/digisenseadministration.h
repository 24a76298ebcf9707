#ifndef MILVOR2_DIGISENSEADMINISTRATION_H
#define MILVOR2_DIGISENSEADMINISTRATION_H

// The hands tab of the body administration dialog (type "digisense"). The
// type is registered only once the controller reports finger tracking
// available; until then the tab shows a red notice with its controls off.
// Once available, it stays available for the life of the tab.

#include "bodytypeadministrationtab.h"
#include "editdelegate.h"

namespace Ui {
class DigisenseAdministrationClass;
}

class DigisenseAdministration : public BodyTypeAdministrationTab
{
    Q_OBJECT
public:
    DigisenseAdministration(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);
    ~DigisenseAdministration() override;

    QString tabTitle() override;
    bool isAvailable() override;
    int currentRow() override;
    bool canAdjust() override;
    int readMaxNumber(const QString &type) override;
    void writeNumber(const QString &type, int n) override;

public slots:
    void updateView() override;
    void update_tab() override;

private slots:
    void resizeEvent(QResizeEvent *event) override;

private:
    void checkAvailability();

    Ui::DigisenseAdministrationClass *ui;
    EditDelegate editDelegate;
    bool available = false;
};

#endif
