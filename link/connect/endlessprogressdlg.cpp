/*
 * Runs a modal wait while a sleeping controller wakes. update_and_exec sends the Wake-on-LAN
 * packet to the broadcast address chosen for the controller's address, then starts a repeating
 * timer. Each tick emits try_to_connect so the owner can test the connection. The owner ends the
 * wait early with set_wake_successful, Cancel rejects it, and the tenth tick accepts it. m_waiting
 * tells onTimer whether the wait still runs after a retry returns, because a retry can end the
 * wait from inside the emit.
 */
#include "endlessprogressdlg.h"

#include "connectseams.h"
#include "labelfit.h"
#include "wakeonlan.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace {
// Ticks of the retry timer: a test on each of the first nine, the wait ends
// on the tenth.
const int kLastTick = 10;
}

EndlessProgressDlg::EndlessProgressDlg(const QString &hostName, uint32_t address, const QString &macText,
                                       QWidget *parent, bool cascaded)
    : QDialog(parent), m_hostName(hostName), m_address(address), m_macText(macText), m_cascaded(cascaded),
      m_periodMs(ConnectSeams::wakeRetryPeriodMs())
{
    buildForm();
    label_desc->setText(fitTextToLabel(label_desc, tr("wake on LAN: %1").arg(m_hostName)));
    // Repeating rather than single-shot; onTimer stops it and starts it again around each retry,
    // so one start covers the whole wait.
    m_retryTimer.setSingleShot(false);
    m_retryTimer.setInterval(m_periodMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &EndlessProgressDlg::onTimer);
    connect(pushButton_cancel, &QPushButton::clicked, this, &EndlessProgressDlg::on_pushButton_cancel_clicked);
}

void EndlessProgressDlg::buildForm()
{
    setObjectName(QStringLiteral("EndlessProgressDlgClass"));
    setWindowTitle(QStringLiteral("Milvor2"));
    setFixedSize(397, 133);

    label_desc = new QLabel(this);
    label_desc->setObjectName(QStringLiteral("label_desc"));
    label_desc->setGeometry(9, 9, 379, 22);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setGeometry(9, 37, 379, 20);
    // A range of 0..0 turns the bar into a busy indicator with no percentage and no end.
    progressBar->setRange(0, 0);
    progressBar->setValue(-1);
    progressBar->setTextVisible(false);

    label_canTakeTowMinutes = new QLabel(tr("waking up can take 1-2 minutes"), this);
    label_canTakeTowMinutes->setObjectName(QStringLiteral("label_canTakeTowMinutes"));
    label_canTakeTowMinutes->setGeometry(9, 63, 379, 18);

    line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setGeometry(9, 87, 379, 3);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    pushButton_cancel = new QPushButton(tr("Cancel"), this);
    pushButton_cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    pushButton_cancel->setGeometry(298, 100, 90, 22);
}

int EndlessProgressDlg::update_and_exec()
{
    if (m_cascaded)
        label_canTakeTowMinutes->setText(QStringLiteral("waking up can take 2-5 minutes"));
    // sendWakeOnLan returns true on failure; then the timer never starts and exec is never
    // reached, so the caller sees 0 instead of a dialog result.
    if (sendWakeOnLan()) {
        QMessageBox::warning(this, tr("Wake On LAN"), tr("Cannot do wake on LAN for %1.").arg(m_hostName));
        return 0;
    }
    m_waiting = true;
    m_retryTimer.start(m_periodMs);
    return exec();
}

bool EndlessProgressDlg::sendWakeOnLan()
{
    const QByteArray packet = wakeOnLanPacket(m_macText);
    if (packet.isEmpty())
        return true;
    return !sendWakeOnLanPacket(packet, wakeBroadcastAddress(), ConnectSeams::wakePorts());
}

uint32_t EndlessProgressDlg::wakeBroadcastAddress() const
{
    return wakeBroadcastAddressFor(m_address, ConnectSeams::wakeAddressEntries());
}

void EndlessProgressDlg::set_wake_successful()
{
    m_waiting = false;
    m_retryTimer.stop();
    accept();
}

void EndlessProgressDlg::onTimer()
{
    // The count runs across the whole wait. Cancel and the last tick reset it to 0;
    // set_wake_successful leaves it as it is.
    ++m_ticks;
    if (m_ticks < kLastTick) {
        // A retry may open a dialog of its own (the controller selection, an
        // error box): the timer is held until the retry returns, so that no
        // test starts inside that dialog's event loop.
        QElapsedTimer retry;
        retry.start();
        m_retryTimer.stop();
        emit try_to_connect();
        // The retry may have called set_wake_successful, which clears m_waiting and accepts; in
        // that case the timer must stay stopped.
        if (m_waiting) {
            // Back on the period's beat; a full period after a retry that a
            // dialog held longer than that.
            const qint64 left = m_periodMs - retry.elapsed();
            m_retryTimer.start(left > 0 ? int(left) : m_periodMs);
        }
        return;
    }
    // The tenth tick ends the wait as accepted, the same dialog result that set_wake_successful
    // gives.
    m_waiting = false;
    m_ticks = 0;
    m_retryTimer.stop();
    accept();
}

void EndlessProgressDlg::on_pushButton_cancel_clicked()
{
    m_waiting = false;
    m_ticks = 0;
    m_retryTimer.stop();
    reject();
}

#include "moc_endlessprogressdlg.cpp"
