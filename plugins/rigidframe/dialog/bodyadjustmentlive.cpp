// Live tracking data of the body adjustment dialog.

#include "bodyadjustmentdialog.h"

#include "backendversions.h"
#include "glcanvas.h"
#include "iomanager.h"

#include <QMessageBox>
#include <QMutexLocker>
#include <QTimer>

#include <cstring>

// Controllers older than 0.6 are taken to use the newer format. The reply buffer starts zeroed, so
// a failed command leaves an empty string, which does not equal the exact expected reply and gives
// false.
bool BodyAdjustmentDialog::usesOldHovrikFormat()
{
    char reply[IOManager::TextSize] = {0};
    if (!atLeast(0, 6))
        return false;
    io->sendCommand(reply, "milvor2 get hovrik output_6df");
    return std::strcmp(reply, "milvor2 set hovrik output_6df yes") == 0;
}

QByteArray BodyAdjustmentDialog::hovrikKind() const
{
    return m_oldHovrikFormat ? QByteArrayLiteral("6df") : QByteArrayLiteral("6df2");
}

// The hovrik line kind is chosen each time the dialog is shown and remembered in
// m_subscribedHovrikKind. That way hideEvent unsubscribes the same kind even if the format changes
// in between. measuring is only set when the active status is exactly "mea".
void BodyAdjustmentDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    io->subscribeData("6d", this);
    m_oldHovrikFormat = usesOldHovrikFormat();
    m_subscribedHovrikKind = hovrikKind();
    io->subscribeData(m_subscribedHovrikKind.constData(), this);
    io->setParameter("output active %s %s yes", "chmon", m_subscribedHovrikKind.constData());
    char reply[IOManager::TextSize];
    if (m_trackingAvailable)
        io->sendCommand(reply, "milvor2 tracking start");
    if (io->getString(reply, "status active") != 0)
        report("Error: Unable to check mea status");
    else if (std::strcmp(reply, "mea") == 0)
        measuring = true;
    updateOnlineCheckbox();
    viewTimer->start();
}

// Tracking is only stopped while a measurement is active. Both data kinds are unsubscribed before
// the base event runs.
void BodyAdjustmentDialog::hideEvent(QHideEvent *event)
{
    if (viewTimer->isActive())
        viewTimer->stop();
    char reply[IOManager::TextSize];
    if (io->getString(reply, "status active") == 0 && std::strcmp(reply, "mea") == 0) {
        if (m_trackingAvailable)
            io->sendCommand(reply, "milvor2 tracking stop");
        measuring = false;
    }
    updateOnlineCheckbox();
    io->unsubscribeData("6d", this);
    if (!m_subscribedHovrikKind.isEmpty())
        io->unsubscribeData(m_subscribedHovrikKind.constData(), this);
    m_subscribedHovrikKind.clear();
    QDialog::hideEvent(event);
}

// Every line is copied into lineBuffer because the parsers take a writable char pointer. Any
// exception is swallowed, so none escapes into the data thread, and the mutex is unlocked on both
// paths. Only -1 is passed on; every other parse result becomes 0.
int BodyAdjustmentDialog::receiveData(const char *lineKind, const char *line)
{
    // The data thread never waits for the GUI: a busy mutex costs the line.
    if (!dataMutex.tryLock())
        return 0;
    int result = 0;
    try {
        // This signal is emitted in the data thread. The dialog lives in the GUI thread, so the
        // automatic connection to update_room_buttons is delivered queued.
        auto tracked = [this](bool status) { emit set_chosen_body_tracked(status); };
        const bool standard = m_liveType == QLatin1String("standard");
        const bool hovrik = m_liveType == QLatin1String("hovrik");
        auto copy = [this, line]() {
            lineBuffer = QByteArray(line);
            return lineBuffer.data();
        };
        if (std::strcmp(lineKind, "6d") == 0 && standard)
            result = parse6dLine(copy(), m_liveIndex, m_shiftBodyIds, m_liveBody, tracked);
        else if (std::strcmp(lineKind, "6df") == 0 && hovrik)
            result = parse6dfLine(copy(), m_liveIndex, m_liveHovrik, tracked);
        else if (std::strcmp(lineKind, "6df2") == 0 && hovrik)
            result = parse6df2Line(copy(), m_liveIndex, m_liveHovrik, tracked);
    } catch (...) {
        result = 0;
    }
    dataMutex.unlock();
    return result == -1 ? -1 : 0;
}

// The record is copied under the lock and used after it is released, so the canvas is never
// updated while the data thread is blocked. A record only turns the view when its quality is
// exactly 1 and its id equals bodyIndex. After resetLiveQualities sets quality to -1, stale
// records are ignored until a new line arrives.
void BodyAdjustmentDialog::update_track()
{
    if (!m_onlineMode)
        return;
    BodyLiveRecord record;
    bool known = true;
    {
        QMutexLocker lock(&dataMutex);
        if (bodyType == QLatin1String("standard"))
            record = m_liveBody;
        else if (bodyType == QLatin1String("hovrik"))
            record = m_liveHovrik;
        else
            known = false;
    }
    if (!known) {
        // The timer is stopped so that update_track cannot run again while the modal box is open.
        // It is only restarted if the dialog is still visible.
        viewTimer->stop();
        QMessageBox::information(this, tr("[Milvorlib] Error"), tr("Unknown body type.\nGoing offline..."),
                                 QMessageBox::Ok);
        leaveOnlineMode();
        if (isVisible())
            viewTimer->start();
        return;
    }
    if (record.quality == 1.0f && record.id == bodyIndex)
        m_canvas->setRoomOrientation(record.orientation);
}
