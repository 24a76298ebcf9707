#ifndef MILVOR2_MTREADOUT_H
#define MILVOR2_MTREADOUT_H

// The live display of the vidavododiv odavs: one table row per tool and one
// per tool reference body with tracking state, buttons, position and angles,
// refreshed every 200 ms while a measurement runs.
//
// Threads: receiveData runs in the connection's data thread; it copies the
// line into lineBuffer and parses it under mutex. Everything else runs in
// the GUI thread, which takes the mutex to create, read or delete the
// parser. The per-row lists are the GUI thread's.
//
// Lifetime: registered as start/stop listener from construction; the
// destructor ends its subscriptions and that registration, so the data
// thread never calls a deleted display even when the dock is deleted while
// shown.

#include "probekitio.h"
#include "requester.h"

#include <QList>
#include <QMutex>
#include <QTimer>
#include <QWidget>

#include <memory>

class IOManager;
struct BackendVersions;
class QTableWidget;
class QTableWidgetItem;
class ToolLines;

class MtReadout : public QWidget, public Requester
{
    Q_OBJECT
public:
    enum { LineBufferSize = 10240 };

    MtReadout(IOManager *connection, QWidget *parent, BackendVersions *versions);
    ~MtReadout() override;

    void unregisterRequester();

    int receiveData(const char *lineKind, const char *line) override;
    void measurementStarted() override;
    void measurementStopped() override;

public slots:
    void onUpdateReadout();
    void set_mea_started_deferred();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool queryAvailability();
    void queryToolOutputFormat();
    void switchOutputOn();
    void setupToolTable();
    void setupReferenceTable();
    void rebuildToolRows(int tools);
    void rebuildReferenceRows(int references);
    void updateToolTable();
    void updateReferenceTable();
    void readReferenceOfTool(int row);
    bool readToolCalibrated(int row);
    bool readReferenceCalibrated(int row);
    void colourReferenceCell(int row);
    void growLists(int rows);
    QTableWidgetItem *cell(QTableWidget *table, int row, int column);
    static bool flag(const QList<bool> &list, int i) { return i >= 0 && i < list.size() && list.at(i); }

    IOManager *connection;
    BackendVersions *versions;
    QMutex mutex;
    QTimer timer;
    char lineBuffer[LineBufferSize];
    QList<int> referenceOfTool;
    QList<bool> toolCalibrated;
    QList<bool> referenceCalibrated;
    std::unique_ptr<ToolLines> parser;   // under mutex
    bool useOldToolFormat = true;
    bool outputConfigured = false;
    bool available = false;
    Probekit::LineSubscription subscription;
    bool registered = false;

    QTableWidget *tableWidget6dmt;
    QTableWidget *tableWidget6dmtref;
};

#endif
