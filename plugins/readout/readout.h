#ifndef MILVOR2_READOUT_H
#define MILVOR2_READOUT_H

// The live tracking data of the standard bodies and the 3DOF markers, in
// two tables redrawn every 200 ms while a measurement runs.
//
// Threads: receiveData runs in the connection's data thread. It copies the
// line and parses it into bodyRows / markerRows under dataMutex, taken with
// tryLock: a line that finds the GUI drawing is dropped, so the data thread
// never waits for the GUI. The tables show a line kind at most every 200 ms,
// so a kind is parsed again only once its table was drawn or ParseInterval
// has passed: at a thousand frames a second the data thread reads about one
// line in twenty, and a draw never shows data older than ParseInterval. Everything else runs in the GUI thread; the draw
// slots lock dataMutex and wait. Subscriptions are never made or ended while
// dataMutex is held (the data thread holds the subscription lock while it
// waits for nothing but dataMutex's tryLock).
//
// Lifetime: the constructor registers the display as Requester; a display
// that is destroyed, with or without prepareShutdown, has ended its
// subscriptions and its registration first, so the data thread cannot reach
// it any more.

#include "readoutlines.h"
#include "requester.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

class IOManager;
struct BackendVersions;
struct ReadoutColumnWidths;

namespace Ui {
class ReadoutWidget;
}

class Readout : public QWidget, public Requester
{
    Q_OBJECT
public:
    // 6D table columns.
    enum {
        ColumnId = 0,
        ColumnName = 1,
        ColumnFilter = 2,
        ColumnSensor = 3,
        ColumnX = 4,
        ColumnRz = 9,
        ColumnBattery = 10,
        ColumnTemperature = 11,
        Columns6d = 13
    };

    Readout(IOManager *ioManager, QWidget *parent, BackendVersions *versions, QString moduleVersion);
    ~Readout() override;

    // Ends the Requester registration and writes the preferences file.
    void prepareShutdown();

    int receiveData(const char *lineType, const char *line) override;
    void measurementStarted() override;
    void measurementStopped() override;

    // The body line kind now in use: "6di" or "6d".
    const char *bodyLineKind() const { return useInertialLines ? "6di" : "6d"; }
    QString preferencesDirectory() const { return preferencesDir; }
    // The sensor poll timer (its interval is the next poll's).
    const QTimer &sensorPollTimer() const { return sensorTimer; }
    // The poll intervals of the inertial sensors in milliseconds.
    static QList<int> sensorPollSchedule();

signals:
    void shallUpdateView6d();

public slots:
    void onUpdateFilterActiveStatus(int iBodyIdx);

private slots:
    void updateView3d();
    void updateView6d();
    void updateInertialSensorInfo(bool first);
    void timerUpdateInertialSensorInfo();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setupTable6d();
    void setupTable3d();
    void queryFixedAnglePresent();
    void chooseBodyLineKind();
    void activateOutputFormat(const char *kind);
    void readHeadRowShown();
    bool readHeadTargetsCalibrated();
    void readRowCalibrated();
    void buildRows6d();
    QString nameText(int row);
    QString filterText(int row);
    int bodyNumber(int row) const;
    bool isHeadRow(int row) const;

    // Inertial sensors
    void setupSensorCells();
    void startInertialSensors();
    bool readSensorsAssigned();
    void setSensorColumnsHidden(bool hidden);

    void loadPreferences();
    void savePreferences();
    ReadoutColumnWidths columnWidths() const;

    void report(const QString &text);

    Ui::ReadoutWidget *ui;
    BackendVersions *backendVersions;
    IOManager *ioManager;
    // Non-recursive; a std::mutex so that the thread checker sees it.
    std::mutex dataMutex;
    QTimer viewTimer;
    QTimer sensorTimer;
    int numberOfBodies = 0;
    bool headRowShown = false;
    bool headTargetsCalibrated = false;
    bool inertialAvailable = false;
    bool sensorsAssigned = false;
    // Set by the GUI thread at a measurement start, cleared by the data
    // thread after the first parsed body line.
    std::atomic<bool> rebuildPending{false};
    // The 6D table is fed from "6di" lines; read by the data thread.
    std::atomic<bool> useInertialLines{false};
    bool fixedAnglePresent = false;
    QList<bool> rowCalibrated;
    QList<bool> rowHasSensor;
    QList<int> sensorWatchRows;          // under dataMutex
    std::vector<BodyRow> bodyRows;       // under dataMutex
    std::vector<MarkerRow> markerRows;   // under dataMutex
    QString preferencesDir;
    // The file was refused and stays where it is: no save replaces it.
    bool preferencesFileStays = false;
    // Set by the data thread, consumed by the next poll.
    std::atomic<bool> pollResetPending{false};
    int pollIndex = 0;
    QList<int> pollSchedule;

    // The data thread's copy of the line being parsed.
    std::vector<char> lineCopy;

    // Whether a line of a kind is parsed (data thread; see the top).
    struct ParseTurn
    {
        std::atomic<bool> drawn{true}; // set by the draw, taken by the next parse
        std::chrono::steady_clock::time_point last;
        bool due();
    };
    static constexpr std::chrono::milliseconds ParseInterval{20};
    ParseTurn bodyTurn;
    ParseTurn markerTurn;
};

#endif
