/*
 * Builds the main window's status tool bars and status bar, each filling its labels by asking the
 * controller through the shared IOManager. CamStatusBar, TrackingStatusBar and FreqStatusBar
 * register as requesters, are told when a measurement stops, and take a status word in
 * update_status(status), where "cal" and "mea" count as measuring. CamStatusBar also listens to
 * bus messages whose groups replace one poll's counts per camera. FreqStatusBar and RadioStatusBar
 * poll on their own timers, with periods read from StatusBarSeams. release(), which each requester
 * bar's destructor also calls, leaves the IOManager; calling it twice leaves it only once.
 */
#include "statusbars.h"

#include "controllercount.h"
#include "backendversions.h"
#include "busnames.h"
#include "iomanager.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QStringList>
#include <QTimer>

namespace {

// Periods used when nothing has been set and whenever a negative time is given.
const int DefaultFrequencyPeriodMs = 1000;
const int DefaultRadioPeriodMs = 3000;
// Current periods, changed only through StatusBarSeams. FreqStatusBar reads its period at each
// measurementStarted() and RadioStatusBar reads its period once at construction, so a change
// reaches only timers started after it.
int frequencyPeriod = DefaultFrequencyPeriodMs;
int radioPeriod = DefaultRadioPeriodMs;

// Calibration ("cal") and measurement ("mea") both count as measuring; every other word, "wait"
// included, does not.
bool isMeasuring(const char *status)
{
    return qstrcmp(status, "cal") == 0 || qstrcmp(status, "mea") == 0;
}

// The label is a child of parent, which owns and deletes it.
QLabel *iconLabel(const QString &resource, QWidget *parent)
{
    QLabel *label = new QLabel(parent);
    label->setPixmap(QPixmap(resource));
    return label;
}

}

namespace StatusBarSeams {

int frequencyPeriodMs()
{
    return frequencyPeriod;
}

void setFrequencyPeriodMs(int ms)
{
    // Only negatives fall back: setFrequencyPeriodMs(-5) gives 1000 ms, while 0 is kept as it is.
    frequencyPeriod = ms < 0 ? DefaultFrequencyPeriodMs : ms;
}

int radioPeriodMs()
{
    return radioPeriod;
}

void setRadioPeriodMs(int ms)
{
    radioPeriod = ms < 0 ? DefaultRadioPeriodMs : ms;
}

// Timers that are already running keep the interval they were started with.
void reset()
{
    frequencyPeriod = DefaultFrequencyPeriodMs;
    radioPeriod = DefaultRadioPeriodMs;
}

}

// --- CamStatusWidget ------------------------------------------------------------

CamStatusWidget::CamStatusWidget(int cameraIndex, IOManager *io, QWidget *parent)
    : QWidget(parent), m_index(cameraIndex), m_io(io)
{
    QHBoxLayout *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The camera number is index + 1 padded to two digits, so index 0 gives "c01" and index 11
    // gives "c12"; from index 99 on the text simply grows, giving "c100".
    m_label = new QLabel(QStringLiteral("c%1").arg(cameraIndex + 1, 2, 10, QLatin1Char('0')), this);
    m_counts = new QLineEdit(this);
    m_counts->setEnabled(false);
    m_counts->setFixedSize(60, 16);
    m_counts->setAlignment(Qt::AlignCenter);
    // Both counts unknown, so the field starts as " - / - ".
    m_counts->setText(markerCountText(-1, -1));
    layout->addWidget(m_label);
    layout->addWidget(m_counts);
    setWhatsThis(tr("<b>'a/b'</b><br>a: number of detected 2DOF markers <br>b: number of used 2DOF markers"));
}

// Only -1 turns into a dash: (5, 3) gives "5/3", (-1, 3) gives " - /3" and (5, -1) gives "5/ - ";
// any other negative value is printed as a number.
QString CamStatusWidget::markerCountText(int detected, int used)
{
    const QString first = detected == -1 ? QStringLiteral(" - /") : QStringLiteral("%1/").arg(detected);
    const QString second = used == -1 ? QStringLiteral(" - ") : QString::number(used);
    return first + second;
}

void CamStatusWidget::setPendingText(const QString &text)
{
    // A second call before the next update replaces the first text; only the latest is shown.
    m_pendingText = text;
    m_pending = true;
}

void CamStatusWidget::showMarkerCounts(int detected, int used)
{
    m_counts->setText(markerCountText(detected, used));
}

void CamStatusWidget::update_status()
{
    // The pending text wins for exactly one update and saves both controller queries; the update
    // after it reads the controller again.
    if (m_pending) {
        m_counts->setText(m_pendingText);
        m_pending = false;
        return;
    }
    int detected = -1;
    int used = -1;
    // The query names camera m_index + 1 in two digits, so the widget of index 0 asks for c01. A
    // failed query shows as unknown, whatever getInt may have written.
    if (m_io->getInt(&detected, "status number_of_rays c%02d", m_index + 1) != 0)
        detected = -1;
    if (m_io->getInt(&used, "status number_of_used_rays c%02d", m_index + 1) != 0)
        used = -1;
    showMarkerCounts(detected, used);
}

// --- CamStatusBar ---------------------------------------------------------------

CamStatusBar::CamStatusBar(IOManager *io, QWidget *parent) : QToolBar(tr("Camera Status"), parent), m_io(io)
{
    // Registers with both the requester list and the message receivers. If the camera count cannot
    // be read, no widgets are built and m_cameraCount stays -1, so the next successful count, even
    // 0, builds them.
    m_io->addRequester(this);
    m_io->registerReceiver(BusTarget::CamStatusBar, this);
    int cameras = 0;
    if (getCount(m_io, &cameras, CountLimit::Cameras, "camera number_of_cameras") == 0)
        buildWidgets(cameras);
}

CamStatusBar::~CamStatusBar()
{
    release();
}

// Also leaves the listeners: the connection must not call a bar that is gone.
// The widgets keep showing their last counts while the connection-loss box
// is open or after a shutdown notice; they are children of the bar.
void CamStatusBar::release()
{
    // Makes a second call, such as the destructor's after an explicit release, do nothing.
    if (m_released)
        return;
    m_released = true;
    m_io->unregisterReceiver(BusTarget::CamStatusBar, this);
    m_io->removeRequester(this);
    // The lists are only emptied: widgets and actions are not deleted and stay children of the
    // bar.
    m_widgetActions.clear();
    m_widgets.clear();
    m_cameraCount = 0;
}

void CamStatusBar::deleteWidgets()
{
    // Taken out of the bar first, so that deleting the action deletes a widget
    // the bar no longer lays out.
    for (QAction *action : qAsConst(m_widgetActions)) {
        removeAction(action);
        delete action;
    }
    m_widgetActions.clear();
    m_widgets.clear();
}

void CamStatusBar::buildWidgets(int cameras)
{
    // With an unchanged count the widgets are kept, together with any pending text.
    if (cameras == m_cameraCount)
        return;
    deleteWidgets();
    m_cameraCount = cameras;
    for (int i = 0; i < cameras; ++i) {
        CamStatusWidget *widget = new CamStatusWidget(i, m_io, this);
        widget->show();
        // The action returned by addWidget is kept so deleteWidgets() can take the widget out of
        // the bar again.
        m_widgetActions.append(addWidget(widget));
        m_widgets.append(widget);
    }
}

void CamStatusBar::measurementStopped()
{
    // Puts every camera back to " - / - " without asking the controller.
    for (CamStatusWidget *widget : qAsConst(m_widgets))
        widget->showMarkerCounts(-1, -1);
}

int CamStatusBar::receiveMessage(int type, const char *sender, const char *text)
{
    // Only ordinary messages from the flat view module are used. Every message is answered with 0,
    // used or not.
    if (type != BusType::Ordinary || qstrcmp(sender, BusSender::FlatviewModule) != 0)
        return 0;
    // "3/2;;4/4" splits into "3/2" and "4/4" for cameras c01 and c02. Empty groups are skipped, so
    // positions shift, and groups beyond the number of widgets are dropped.
    const QStringList groups = QString::fromLatin1(text).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (int i = 0; i < groups.size() && i < m_cameraCount && i < m_widgets.size(); ++i)
        m_widgets.at(i)->setPendingText(groups.at(i));
    return 0;
}

void CamStatusBar::update_status(const char *status)
{
    // Counts the polls of every bar, so the camera count is checked every
    // tenth poll of the program.
    static int calls = 0;
    ++calls;

    int cameras = 0;
    // While not measuring no marker counts are queried; the camera count is checked only on every
    // tenth call and only when the IOManager is not busy.
    if (!isMeasuring(status)) {
        if (calls % 10 == 0 && !m_io->isBusy()
            && getCount(m_io, &cameras, CountLimit::Cameras, "camera number_of_cameras") == 0)
            buildWidgets(cameras);
        return;
    }

    // A hidden bar queries nothing while measuring, and its widgets keep their last text.
    if (!isVisible())
        return;
    // If the camera count cannot be read, the widgets are left untouched for this poll.
    if (getCount(m_io, &cameras, CountLimit::Cameras, "camera number_of_cameras") != 0)
        return;
    buildWidgets(cameras);
    for (CamStatusWidget *widget : qAsConst(m_widgets))
        widget->update_status();
}

// --- ShortStatusWidget ----------------------------------------------------------

ShortStatusWidget::ShortStatusWidget(IOManager *io, QWidget *parent) : QWidget(parent), m_io(io)
{
    QHBoxLayout *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    const QString bodyHelp = tr("This shows the number of currently tracked 6DOF bodies including all module bodies.");
    const QString markerHelp = tr("This shows the number of currently tracked 3DOF marker.");

    QLabel *bodyIcon = iconLabel(QStringLiteral(":/images/icons/body.png"), this);
    bodyIcon->setWhatsThis(bodyHelp);
    m_bodies = new QLabel(this);
    m_bodies->setObjectName(QStringLiteral("bodyCount"));
    m_bodies->setMinimumWidth(15);
    m_bodies->setWhatsThis(bodyHelp);

    QLabel *markerIcon = iconLabel(QStringLiteral(":/images/icons/marker.png"), this);
    markerIcon->setWhatsThis(markerHelp);
    m_markers = new QLabel(this);
    m_markers->setObjectName(QStringLiteral("markerCount"));
    m_markers->setMinimumWidth(15);
    m_markers->setWhatsThis(markerHelp);

    layout->addWidget(bodyIcon);
    layout->addWidget(m_bodies);
    layout->addWidget(markerIcon);
    layout->addWidget(m_markers);
}

void ShortStatusWidget::update_status(const char *status)
{
    // Outside a measurement both labels show "-" and nothing is queried.
    if (!isMeasuring(status)) {
        m_bodies->setText(QStringLiteral("-"));
        m_markers->setText(QStringLiteral("-"));
        return;
    }
    int bodies = -1;
    int markers = -1;
    // A failed query is shown as "-1", not as a dash.
    if (m_io->getInt(&bodies, "status number_of_bodies") != 0)
        bodies = -1;
    if (m_io->getInt(&markers, "status number_of_marker") != 0)
        markers = -1;
    m_bodies->setText(QString::number(bodies));
    m_markers->setText(QString::number(markers));
}

// --- TrackingStatusBar ----------------------------------------------------------

TrackingStatusBar::TrackingStatusBar(IOManager *io, QWidget *parent)
    : QToolBar(tr("Tracking Status"), parent), m_io(io)
{
    m_io->addRequester(this);
    m_widget = new ShortStatusWidget(m_io, this);
    // "none" is not a measuring status, so the labels start as dashes.
    m_widget->update_status("none");
    addWidget(m_widget);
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

void TrackingStatusBar::measurementStopped()
{
    m_widget->update_status("none");
}

void TrackingStatusBar::update_status(const char *status)
{
    // A hidden bar or a non-measuring status leaves the last numbers in place; only
    // measurementStopped() turns them back into dashes.
    if (isMeasuring(status) && isVisible())
        m_widget->update_status(status);
}

// --- FreqStatusBar --------------------------------------------------------------

FreqStatusBar::FreqStatusBar(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QToolBar(tr("Sync Status"), parent), m_io(io)
{
    const QString help = tr("Pulsebox frequency");
    m_label = new QLabel(tr("  sync  "), this);
    m_label->setWhatsThis(help);
    m_frequency = new QLineEdit(this);
    m_frequency->setEnabled(false);
    m_frequency->setAlignment(Qt::AlignCenter);
    m_frequency->setFixedSize(80, 16);
    m_frequency->setText(tr(" - "));
    m_frequency->setWhatsThis(help);
    addWidget(m_label);
    addWidget(m_frequency);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &FreqStatusBar::showFrequency);

    // The frequency is shown only from protocol VersionTriple(0, 17, -1) on, and frame loss is
    // coloured only from VersionTriple(1, 8, -1) on; on older controllers the field keeps " - "
    // and no colour.
    m_showsFrequency = versions->protocolVersion >= VersionTriple(0, 17, -1);
    m_coloursFrameLoss = versions->protocolVersion >= VersionTriple(1, 8, -1);

    m_io->addRequester(this);
}

FreqStatusBar::~FreqStatusBar()
{
    release();
}

void FreqStatusBar::release()
{
    // The timer is stopped on every call, so no poll runs after release; the IOManager is left
    // only once.
    m_timer->stop();
    if (!m_released)
        m_io->removeRequester(this);
    m_released = true;
}

void FreqStatusBar::measurementStarted()
{
    // Each start reads the period afresh; the single shot after 200 ms shows a first value without
    // waiting a whole period.
    m_timer->start(StatusBarSeams::frequencyPeriodMs());
    QTimer::singleShot(200, this, &FreqStatusBar::showFrequency);
}

void FreqStatusBar::measurementStopped()
{
    m_timer->stop();
    m_frequency->setText(tr(" - "));
}

void FreqStatusBar::showFrequency()
{
    // While waiting, on an older controller or with the IOManager busy, the field keeps its text
    // until the next tick.
    if (m_waiting || !m_showsFrequency || m_io->isBusy())
        return;
    double frequency = 0.0;
    // A negative or unreadable frequency shows " - "; otherwise 0.55 is added before saturatedInt
    // makes it whole.
    if (m_io->getDouble(&frequency, "status output_frequency") == 0 && frequency >= 0.0)
        m_frequency->setText(QStringLiteral("%1 Hz").arg(saturatedInt(frequency + 0.55)));
    else
        m_frequency->setText(tr(" - "));
}

void FreqStatusBar::update_status(const char *status)
{
    if (!isVisible())
        return;
    // "wait" shows "waiting..." and holds off showFrequency() until a status other than "wait"
    // arrives.
    if (qstrcmp(status, "wait") == 0) {
        m_frequency->setText(tr("waiting..."));
        m_waiting = true;
    } else {
        m_waiting = false;
    }

    if (!m_coloursFrameLoss) {
        m_frequency->setStyleSheet(QString());
        return;
    }
    // A failed read counts as 99 lost frames, so it paints red. Four or more give red, 3 orange, 2
    // khaki, and 0, 1 or a negative count no colour.
    int lost = 99;
    if (m_io->getInt(&lost, "status frames_lost") != 0)
        lost = 99;
    if (lost >= 4)
        m_frequency->setStyleSheet(QStringLiteral("QLineEdit { background-color: red; }"));
    else if (lost == 3)
        m_frequency->setStyleSheet(QStringLiteral("QLineEdit { background-color: orange; }"));
    else if (lost == 2)
        m_frequency->setStyleSheet(QStringLiteral("QLineEdit { background-color: khaki; }"));
    else
        m_frequency->setStyleSheet(QString());
}

// --- RadioStatusBar -------------------------------------------------------------

RadioStatusBar::RadioStatusBar(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QToolBar(tr("OXA Radio Status"), parent), m_io(io)
{
    setMinimumWidth(60);
    setWhatsThis(tr("Displays whether OXA Radio is available and the channel number"));

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("radioIcon"));
    m_icon->setEnabled(false);
    m_icon->setFixedSize(16, 16);
    m_icon->setMinimumWidth(25);
    m_icon->setPixmap(QPixmap(QStringLiteral(":/images/icons/radio_dis.png")));
    m_channel = new QLabel(QStringLiteral("-"), this);
    m_channel->setObjectName(QStringLiteral("radioChannel"));
    m_channel->setMinimumWidth(22);
    addWidget(m_icon);
    addWidget(m_channel);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("radioPollTimer"));
    // The interval is fixed here; a later setRadioPeriodMs() does not reach this bar.
    m_timer->setInterval(StatusBarSeams::radioPeriodMs());
    connect(m_timer, &QTimer::timeout, this, &RadioStatusBar::update_status);

    // Older controllers know no radio transceiver.
    if (versions->protocolVersion >= VersionTriple(1, 5, -1)) {
        // The first poll comes after 150 ms, then one each period. On older protocols the timer
        // never starts and the bar keeps its disabled icon and "-".
        QTimer::singleShot(150, this, &RadioStatusBar::update_status);
        m_timer->start();
    }
}

void RadioStatusBar::update_status()
{
    // A busy IOManager skips this tick; the timer tries again.
    if (m_io->isBusy())
        return;

    char answer[IOManager::TextSize] = "";
    const int result = m_io->getString(answer, "oxawpan available");
    if (result == -222)
        m_timer->stop(); // the link is gone for good; no use asking again

    // After -222 this last answer still runs through, so the bar ends showing the radio as
    // unavailable.
    bool available = result == 0 && qstrcmp(answer, "yes") == 0;
    int channel = 0;
    if (available) {
        char radio[IOManager::TextSize] = "";
        if (m_io->getString(radio, "oxawpan radio") != 0) {
            // After a failed read the fallback text parses to channel 0, and the radio is already
            // marked unavailable.
            qstrcpy(radio, "0 0x0");
            available = false;
        }
        bool number = false;
        // Only the first space-separated word counts: "11 0x1234" gives 11, while an empty or
        // non-numeric word marks the radio unavailable with channel 0.
        channel = QString::fromLatin1(radio).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0).toInt(&number);
        if (!number) {
            available = false;
            channel = 0;
        }
    }

    // Nothing is redrawn when unchanged; the initial false and 0 match the disabled look set in
    // the constructor.
    if (available == m_shownAvailable && channel == m_shownChannel)
        return;

    // A channel of 0 or less is shown as disabled even when the radio reports it is available.
    if (available && channel > 0) {
        m_icon->setEnabled(true);
        m_icon->setPixmap(QPixmap(QStringLiteral(":/images/icons/radio_en.png")));
        m_channel->setText(QString::number(channel));
    } else {
        m_icon->setPixmap(QPixmap(QStringLiteral(":/images/icons/radio_dis.png")));
        m_channel->setText(QStringLiteral("-"));
    }
    m_shownAvailable = available;
    m_shownChannel = channel;
}

// --- AppStatusBar ---------------------------------------------------------------

AppStatusBar::AppStatusBar(IOManager *io, QWidget *parent) : QStatusBar(parent), m_io(io)
{
    setStyleSheet(QStringLiteral("QStatusBar::item { border: 0px solid black }; "));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("messageLabel"));
    m_message->setTextFormat(Qt::AutoText);
    m_configuration = new QLabel(this);
    m_configuration->setObjectName(QStringLiteral("configurationLabel"));
    // The message label takes the free width with stretch 1, and the configuration label keeps its
    // natural size.
    addPermanentWidget(m_message, 1);
    addPermanentWidget(m_configuration, 0);
    connect(this, &QStatusBar::messageChanged, this, &AppStatusBar::newMessage);
    // Read once here; the text changes later only when update_status() is called again.
    update_status();
}

void AppStatusBar::update_status()
{
    char host[IOManager::TextSize] = "";
    char description[IOManager::TextSize] = "";
    // A failed read leaves the name empty, showing ''.
    if (m_io->getString(host, "system hostname") != 0)
        host[0] = '\0';
    if (m_io->getString(description, "config desc") != 0)
        description[0] = '\0';
    // Quotes are stripped, so a description of "\"lab\"" gives "Configuration 'lab' on Controller
    // 'host'".
    const QString desc = QString::fromLatin1(description).remove(QLatin1Char('"'));
    m_configuration->setText(
        QStringLiteral("Configuration '%1' on Controller '%2'").arg(desc, QString::fromLatin1(host)));
}

// Follows the status bar's own message, so a message shown for a time
// disappears from the label when it expires.
void AppStatusBar::newMessage(const QString &)
{
    m_message->setText(currentMessage());
}

#include "moc_statusbars.cpp"
