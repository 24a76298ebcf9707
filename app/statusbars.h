#ifndef MILVOR2_STATUSBARS_H
#define MILVOR2_STATUSBARS_H

// The main window's status tool bars and status bar.

#include "messagereceiver.h"
#include "requester.h"

#include <QLabel>
#include <QList>
#include <QStatusBar>
#include <QString>
#include <QToolBar>

class IOManager;
class QAction;
class QLineEdit;
class QTimer;
struct BackendVersions;

// Hooks through which tests shorten the polling periods of seconds. The
// program never sets them; a negative time restores the default.
namespace StatusBarSeams {
// Frequency poll while measuring; default 1000 ms. Taken when a measurement starts.
int frequencyPeriodMs();
void setFrequencyPeriodMs(int ms);
// Radio poll; default 3000 ms. Taken at construction.
int radioPeriodMs();
void setRadioPeriodMs(int ms);
void reset();
}

// Marker counts of one camera: "detected/used".
class CamStatusWidget : public QWidget
{
    Q_OBJECT
public:
    CamStatusWidget(int cameraIndex, IOManager *io, QWidget *parent);

    // " - " stands for a count that is -1 (unknown).
    static QString markerCountText(int detected, int used);

    // Shown instead of the controller's counts at the next update.
    void setPendingText(const QString &text);
    void showMarkerCounts(int detected, int used);
    // The pending text if there is one, else the counts read from the controller.
    void update_status();

private:
    int m_index;
    IOManager *m_io;
    QLabel *m_label;
    QLineEdit *m_counts;
    QString m_pendingText;
    bool m_pending = false;
};

class CamStatusBar : public QToolBar, public Requester, public MessageReceiver
{
    Q_OBJECT
public:
    CamStatusBar(IOManager *io, QWidget *parent);
    ~CamStatusBar() override;
    int receiveData(const char *, const char *) override { return 0; }
    void measurementStarted() override {}
    void measurementStopped() override;
    int receiveMessage(int type, const char *sender, const char *text) override;
    // Leaves the bus and the listeners and forgets the camera widgets; the
    // widgets stay shown and go with the bar.
    void release();

public slots:
    void update_status(const char *status);

private:
    void buildWidgets(int cameras);
    void deleteWidgets();

    IOManager *m_io;
    bool m_released = false;
    QList<CamStatusWidget *> m_widgets;
    QList<QAction *> m_widgetActions;
    int m_cameraCount = -1;
};

// Numbers of tracked bodies and markers.
class ShortStatusWidget : public QWidget
{
    Q_OBJECT
public:
    ShortStatusWidget(IOManager *io, QWidget *parent);

public slots:
    void update_status(const char *status);

private:
    IOManager *m_io;
    QLabel *m_bodies;
    QLabel *m_markers;
};

class TrackingStatusBar : public QToolBar, public Requester
{
    Q_OBJECT
public:
    TrackingStatusBar(IOManager *io, QWidget *parent);
    ~TrackingStatusBar() override;
    int receiveData(const char *, const char *) override { return 0; }
    void measurementStarted() override {}
    void measurementStopped() override;
    void release();

public slots:
    void update_status(const char *status);

private:
    IOManager *m_io;
    bool m_released = false;
    ShortStatusWidget *m_widget;
};

class FreqStatusBar : public QToolBar, public Requester
{
    Q_OBJECT
public:
    FreqStatusBar(IOManager *io, QWidget *parent, BackendVersions *versions);
    ~FreqStatusBar() override;
    int receiveData(const char *, const char *) override { return 0; }
    void measurementStarted() override;
    void measurementStopped() override;
    void release();

public slots:
    void update_status(const char *status);
    void showFrequency();

private:
    IOManager *m_io;
    bool m_released = false;
    QLabel *m_label;
    QLineEdit *m_frequency;
    QTimer *m_timer;
    bool m_waiting = false;
    bool m_showsFrequency;
    bool m_coloursFrameLoss;
};

class RadioStatusBar : public QToolBar
{
    Q_OBJECT
public:
    RadioStatusBar(IOManager *io, QWidget *parent, BackendVersions *versions);

public slots:
    void update_status();

private:
    IOManager *m_io;
    QLabel *m_icon;
    QLabel *m_channel;
    QTimer *m_timer;
    bool m_shownAvailable = false;
    int m_shownChannel = 0;
};

class AppStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    AppStatusBar(IOManager *io, QWidget *parent);

public slots:
    void update_status();
    void newMessage(const QString &text);

private:
    IOManager *m_io;
    QLabel *m_message;
    QLabel *m_configuration;
};

#endif
