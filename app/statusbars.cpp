#include "statusbars.h"

#include "backendversions.h"
#include "iomanager.h"

CamStatusBar::CamStatusBar(IOManager *io, QWidget *parent) : QToolBar(tr("Camera Status"), parent), m_io(io)
{
    m_io->addRequester(this);
    m_io->registerReceiver("CamStatusBar", this);
}

CamStatusBar::~CamStatusBar()
{
    release();
}

void CamStatusBar::release()
{
    if (m_released)
        return;
    m_released = true;
    m_io->unregisterReceiver("CamStatusBar", this);
    m_io->removeRequester(this);
}

void CamStatusBar::measurementStopped() {}

int CamStatusBar::receiveMessage(int, const char *, const char *)
{
    return 0;
}

void CamStatusBar::update_status(const char *) {}

TrackingStatusBar::TrackingStatusBar(IOManager *io, QWidget *parent)
    : QToolBar(tr("Tracking Status"), parent), m_io(io)
{
    m_io->addRequester(this);
}

TrackingStatusBar::~TrackingStatusBar()
{
    release();
}

void TrackingStatusBar::release()
{
    if (!m_released)
        m_io->removeRequester(this);
    m_released = true;
}

void TrackingStatusBar::measurementStopped() {}

void TrackingStatusBar::update_status(const char *) {}

FreqStatusBar::FreqStatusBar(IOManager *io, QWidget *parent, BackendVersions *)
    : QToolBar(tr("Sync Status"), parent), m_io(io)
{
    m_io->addRequester(this);
}

FreqStatusBar::~FreqStatusBar()
{
    release();
}

void FreqStatusBar::release()
{
    if (!m_released)
        m_io->removeRequester(this);
    m_released = true;
}

void FreqStatusBar::measurementStarted() {}
void FreqStatusBar::measurementStopped() {}
void FreqStatusBar::update_status(const char *) {}
void FreqStatusBar::showFrequency() {}

RadioStatusBar::RadioStatusBar(IOManager *io, QWidget *parent, BackendVersions *)
    : QToolBar(tr("OXA Radio Status"), parent), m_io(io)
{
}

void RadioStatusBar::update_status() {}

AppStatusBar::AppStatusBar(IOManager *io, QWidget *parent) : QStatusBar(parent), m_io(io)
{
    setStyleSheet(QStringLiteral("QStatusBar::item { border: 0px solid black }; "));
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::AutoText);
    m_configuration = new QLabel(this);
    addPermanentWidget(m_message, 1);
    addPermanentWidget(m_configuration, 0);
    connect(this, &QStatusBar::messageChanged, this, &AppStatusBar::newMessage);
    update_status();
}

void AppStatusBar::update_status()
{
    char host[IOManager::TextSize] = "";
    char description[IOManager::TextSize] = "";
    if (m_io->getString(host, "system hostname") != 0)
        host[0] = '\0';
    if (m_io->getString(description, "config desc") != 0)
        description[0] = '\0';
    const QString desc = QString::fromLatin1(description).remove(QLatin1Char('"'));
    m_configuration->setText(QStringLiteral("Configuration '%1' on Controller '%2'").arg(desc, QString::fromLatin1(host)));
}

void AppStatusBar::newMessage(const QString &)
{
    m_message->setText(currentMessage());
}
