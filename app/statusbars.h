#ifndef MILVOR2_STATUSBARS_H
#define MILVOR2_STATUSBARS_H

// The main window's status tool bars and status bar.

#include "messagereceiver.h"
#include "requester.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

class IOManager;
struct BackendVersions;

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
    void release();

public slots:
    void update_status(const char *status);

private:
    IOManager *m_io;
    bool m_released = false;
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
