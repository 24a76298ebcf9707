#ifndef MILVOR2_BODYTYPEADMINISTRATIONTAB_H
#define MILVOR2_BODYTYPEADMINISTRATIONTAB_H

// The common base of the body administration dialog's tabs. A tab
// administers one or more body types (controller type words such as
// "standard" or "hovrik"); for each it keeps the bodies as read from the
// controller, a spin box with their number and a table with typed columns
// (BodyColumnKind). The subclass builds its form, registers its types and
// attaches spin boxes and tables in its constructor.
//
// Everything runs in the GUI thread and blocks on the controller. Every
// failed read or command is reported to the event display; reads carry on
// with the row record's default. Handlers ignore signals of spin boxes and
// tables that are not visible (raised while the dialog is hidden or built).
//
// The virtual operations below come in a fixed order that the tabs of the
// other body types are built against: never reorder, insert or remove.

#include "bodyrecords.h"

#include <QIcon>
#include <QMap>
#include <QString>
#include <QWidget>

class IOManager;
struct BackendVersions;
class QLabel;
class QTableWidgetItem;

class BodyTypeAdministrationTab : public QWidget
{
    Q_OBJECT
public:
    BodyTypeAdministrationTab(IOManager *ioManager, BackendVersions *backendVersions, QWidget *parent = nullptr);

    virtual QString tabTitle();
    virtual bool isAvailable() = 0;
    virtual bool canOpenFilter();
    virtual bool canCalibrate();
    virtual bool canAdjust();
    virtual bool canHybridCalibrate();
    virtual int currentRow() = 0;

public slots:
    virtual void updateView() = 0;
    // Rereads every type from the controller, rebuilds the tables and
    // reports the selected body.
    virtual void update_tab();
    virtual void ON_activeConfigurationChanged();

public:
    virtual void setBodyActive(const QString &type, int row, bool active);
    virtual void setBodyDescription(const QString &type, int row, const QString &text);
    virtual bool resetBody(const QString &type, int row);
    virtual bool deleteBody(const QString &type, int row);
    virtual bool switchBodies(const QString &type, int firstRow, int secondRow);
    virtual int readMaxNumber(const QString &type) = 0;
    virtual void writeNumber(const QString &type, int n) = 0;
    virtual void fillCustomCell(const QString &type, int row, int column, QTableWidgetItem *item);

    void setConfigLocked(bool locked) { configLocked = locked; }

    // Reading and filling.
    void readAll();
    void readType(const QString &type);
    void readBody(const QString &type, int row);
    void readFilterState(const QString &type, int row);
    void countSensorBodies(const QString &type);
    void fillTable(const QString &type);
    void updateSpinBox(const QString &type);
    void setChildrenEnabled(bool on);
    void changeNumberOfBodies(const QString &type, int n);

    // Accessors; an unknown type or a row outside the list gives the empty
    // text, false or 0.
    int bodyCount(const QString &type) const;
    QString description(const QString &type, int row) const;
    QString calibrationText(const QString &type, int row) const;
    QString filterText(const QString &type, int row) const;
    QString inertialSensor(const QString &type, int row) const;
    QString targetLibrary(const QString &type, int row) const;
    bool isActive(const QString &type, int row) const;
    bool isCalibrated(const QString &type, int row) const;
    bool isRecalibrated(const QString &type, int row) const;
    bool hasHandEye(const QString &type, int row) const;
    bool hasType(const QString &type) const;
    QString typeDescription(const QString &type) const;
    bool filterAvailable(const QString &type) const;
    int sensorBodyCount(const QString &type) const;
    int calibratedCount(const QString &type) const;

    // The body's inertial sensor is assigned and switched on.
    bool isSensorPresent(const QString &type, int row);

signals:
    void selection_changed(QString btype, int bid);

protected slots:
    void ON_spinBox_valueChanged(int num);
    void ON_tableWidget_itemChanged(QTableWidgetItem *item);
    void ON_tableWidget_cellClicked(int iRow, int iCol);
    void ON_tableWidget_cellDoubleClicked(int iRow, int iCol);
    void ON_tableWidget_currentItemChanged(QTableWidgetItem *item, QTableWidgetItem *previous);

protected:
    void registerBodyType(const QString &type);
    void attachSpinBox(const QString &type, QSpinBox *spinBox);
    void attachTable(const QString &type, QTableWidget *table, const QVector<int> &columnKinds,
                     const QString &idPattern);
    void sendBodyActive(const QString &type, int row, bool active);
    void sendBodyDescription(const QString &type, int row, const QString &text);
    bool protocolAtLeast(int major, int minor) const;
    void postEvent(const QString &text);
    const BodyRowRecord *rowRecord(const QString &type, int row) const;
    // Shows a warning box; with question Yes and No (No the default),
    // otherwise OK. True for Yes.
    bool warn(const QString &text, bool question);
    // getString of the parameter succeeds with "yes".
    bool readsYes(const char *parameter);

    // The look every body table shares: header labels, header not
    // clickable, no row numbers, one whole row selected at a time.
    static void setUpBodyTable(QTableWidget *table, const QStringList &labels);
    // Column stretchColumn takes the free width, the others their contents;
    // the table is at least as wide as all of them need.
    static void sizeColumns(QTableWidget *table, int stretchColumn);
    // The red limit notice while the spin box is at its maximum.
    static void updateLimitLabel(QSpinBox *spinBox, QLabel *label, const QString &notice);

    IOManager *ioManager;
    BackendVersions *backendVersions;
    bool configLocked = false;
    QString selectedType;
    int selectedRow = -1;
    QIcon calibratedIcon;
    QIcon uncalibratedIcon;
    QIcon opticalIcon;
    QIcon deleteIcon;
    QIcon resetIcon;
    QMap<QString, BodyTypeRecord> types;

private:
    bool isSensorResettable();
    void refreshAfterChange(const QString &type, int row);
    bool resetFromTargetLibrary(const QString &type, int row);
    bool resetFromSensor(const QString &type, int row);
    bool deleteFailed(const QString &event, const QString &type, int row);
    QIcon disabledIcon(const QIcon &icon) const;
};

#endif
