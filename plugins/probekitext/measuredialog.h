#ifndef MILVOR2_MEASUREDIALOG_H
#define MILVOR2_MEASUREDIALOG_H

// Point measurement with vidavododiv odavs: one tab (a TableWidget) per
// tool. While the operator holds a tool's tip still with its first button
// pressed, the tool's positions are collected from the live data for the
// measurement duration and their mean becomes a point in the tool's table.
// The dialog starts tracking when it opens and stops it when it closes.
//
// Threads: receiveData and collectSample run in the connection's data
// thread under mutex, which guards the parser, the line buffer, the tool
// count as the data thread sees it, the tracked flags, the sample lists,
// elapsedTime and the current tab index. The data thread touches no widget:
// tab switches, progress, the interruption notice and finished points reach
// the GUI thread by queued signals.
//
// Lifetime: registered as start/stop listener from construction; the
// destructor ends its subscriptions and that registration.

#include "probekitio.h"
#include "requester.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QMutex>
#include <QTimer>

#include <memory>

class IOManager;
struct BackendVersions;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TableWidget;
class ToolLines;

class MeasureDialog : public QDialog, public Requester
{
    Q_OBJECT
public:
    enum { LineBufferSize = 10240 };

    MeasureDialog(IOManager *connection, QWidget *parent, BackendVersions *versions);
    ~MeasureDialog() override;

    int receiveData(const char *lineKind, const char *line) override;
    void measurementStarted() override;
    void measurementStopped() override;

    // Ends the start/stop registration (the module's shutdown).
    void unregisterRequester();

    QList<TableWidget *> toolTables() const { return tables; }

public slots:
    int update_and_exec();
    void on_pushButton_save_clicked();
    void on_pushButton_clear_clicked();
    void on_pushButton_add_clicked();
    void on_pushButton_delete_clicked();
    void on_pushButton_start_clicked();
    void on_exit_button_clicked();
    void reject() override;
    void onShowDlg();
    void onHideDlg();
    void update_current_tab(int index);
    void update_view();
    void update_tab_icon();
    void change_current_tab_slot(int index);
    void show_interupt_text_slot(bool show);
    void update_progressbar_slot(double elapsed);
    void point_measured_slot(int tool, double x, double y, double z);

signals:
    void change_current_tab_signal(int index);
    void show_interupt_text_signal(bool show);
    void update_progressbar_signal(double elapsed);
    void point_measured_signal(int tool, double x, double y, double z);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Sample
    {
        double timestamp;
        double x, y, z;
    };

    void buildForm();
    void report(const QString &text);
    bool isToolAvailable();
    void buildToolTabs();
    void showDefaultTab();
    void removeAllTabs();
    TableWidget *newTable(int toolIndex, const QString &name);
    bool refreshTools();
    bool readMeasurementDuration(int *tenths);
    bool toolOutputOff();
    void showToolOutputHint(bool show);
    void readTipCalibration();
    bool beginTracking();
    void stopMeasuring();
    void startToolMeasurement();
    void updateButtons();
    void applyButtonRules();
    void setTableButtonsEnabled(bool on);
    void collectSample(int tool);
    bool calibrated(int tool) const;

    IOManager *connection;
    BackendVersions *versions;
    char lineBuffer[LineBufferSize];
    QMutex mutex;
    QTimer timer;
    QIcon redIcon, greenIcon, greyIcon;
    std::unique_ptr<ToolLines> parser;   // under mutex
    int maxToolCount = 0;
    int toolCount = 0;                    // GUI's; the data thread reads dataToolCount
    int dataToolCount = 0;                // under mutex
    double elapsedTime = 0;               // under mutex
    double measurementDuration = 1.0;     // under mutex
    int currentTab = 0;                   // under mutex
    QList<bool> calibratedFlags;
    QList<TableWidget *> tables;
    QList<bool> trackedFlags;             // under mutex
    QList<QList<Sample>> samples;         // under mutex
    bool tabsBuilt = false;
    bool durationRefused = false;
    QString toolOutputKind;
    Probekit::LineSubscription subscription;
    bool registered = false;

    QLabel *label_interupt, *label_status, *label_error;
    QPushButton *pushButton_start, *pushButton_add, *pushButton_delete, *pushButton_save, *pushButton_clear,
        *exit_button;
    QProgressBar *progressBar;
    QTabWidget *tabWidget;
};

#endif
