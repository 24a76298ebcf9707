/*
 * Shows the box that reports a lost controller connection. When the protocol is new enough, it
 * also offers a reconnect button, enabled once the controller answers a UDP access query with full
 * access. connectionLost first runs the shutdown preparation, then opens a UDP socket and resolves
 * the first trackbox address. It schedules testReconnectPossible before blocking in the modal box.
 * testReconnectPossible reschedules itself until access is granted, the countdown runs out or the
 * box closes; m_reconnectButton tells it whether the box still exists.
 */
#include "mainwindow.h"

#include "backendversions.h"
#include "iomanagerudptcp.h"
#include "ipdialog.h"
#include "sockio.h"
#include "udpquestion.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// The offer to reconnect after a lost connection.

namespace {
// The box's least width, so that its text and the reconnect button fit.
const int LossBoxWidth = 300;
}

MainWindow::ReconnectTimings &MainWindow::reconnectTimings()
{
    // Function-local static, so every main window built after a reconnect shares the same timings.
    static ReconnectTimings timings;
    return timings;
}

int MainWindow::countdownSeconds(int remainingMs)
{
    // Rounds up: 1 to 1000 ms shows 1 and 1001 ms shows 2, so a label never shows 0 while time
    // remains.
    return (remainingMs + 999) / 1000;
}

void MainWindow::connectionLost()
{
    // Preferences and layout are saved and the modules shut down before the box appears, because
    // the program exits after it whichever button is pressed.
    onReceiveAppReadyToShutdown();

    const ReconnectTimings &timings = reconnectTimings();
    const bool canReconnect = m_versions->protocolVersion >= VersionTriple(1, 12, -1);
    QMessageBox box(this);
    box.setWindowTitle(tr("Command Error"));
    box.setIcon(QMessageBox::Critical);
    box.setText(tr("Connection to Controller lost.\nMilvor2 will be closed."));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    if (canReconnect) {
        // Starts disabled with the full countdown in seconds; testReconnectPossible later relabels
        // and enables it.
        m_reconnectButton = box.addButton(
            QStringLiteral("%1 (%2)").arg(tr("Reconnect")).arg(timings.countdownSeconds), QMessageBox::ActionRole);
        m_reconnectButton->setEnabled(false);
    }
    // A message box sizes itself when shown and ignores resize(); a spacer
    // across its grid is what holds it at the width.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(LossBoxWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                      1, grid->columnCount());
    box.raise();

    // Opened only when not already open, then reused for every test.
    if (!m_reconnectSocket.isOpen())
        m_reconnectSocket.openUdp(0, SOCKIO_UDP_ANY_PORT);
    // Resolved once here, so every test asks the same host: the first trackbox entry of the IP
    // dialog.
    m_reconnectIp = sockioResolveHost(m_ipDialog->trackboxIpText(0).toLatin1().constData());

    if (canReconnect) {
        m_reconnectClock.start();
        // m_reconnectClock times the countdown from here; the first test follows after
        // firstTestMs.
        QTimer::singleShot(timings.firstTestMs, this, &MainWindow::testReconnectPossible);
    }

    box.exec();
    // Only a click on the reconnect button counts; Ok, closing the box, or a box without that
    // button gives false.
    const bool reconnect = m_reconnectButton && box.clickedButton() == m_reconnectButton;
    // Cleared so that a test still pending finds the box gone and stops.
    m_reconnectButton = nullptr;
    // 42 makes the program entry build a new main window.
    QCoreApplication::exit(reconnect ? 42 : 0);
}

void MainWindow::testReconnectPossible()
{
    // The box may have closed while this test was scheduled.
    if (!m_reconnectButton)
        return;
    const ReconnectTimings &timings = reconnectTimings();
    // The width before relabelling becomes the least width, so a shorter label never shrinks the
    // button.
    const int width = m_reconnectButton->width();

    bool silent = false;
    if (m_reconnectSocket.isOpen()) {
        UdpQuestion access;
        access.sendWaitUs = 200;
        // Waits up to 100 ms for an answer after a 200 µs send wait.
        access.answerWaitUs = 100000;
        const UdpQuestion::Result answer =
            access.ask(m_reconnectSocket.get(), m_reconnectIp, "milvor2 get system access");
        // Only this exact reply enables the button, and no further test is scheduled.
        if (answer.answered() && answer.text == "milvor2 set system access full") {
            m_reconnectButton->setText(tr("&Reconnect"));
            m_reconnectButton->setMinimumWidth(width);
            m_reconnectButton->setEnabled(true);
            return;
        }
        // A timeout selects the retry-after-silence interval. Any other failure, or a closed
        // socket, uses the normal one.
        silent = answer.outcome == UdpQuestion::Outcome::TimedOut;
    }
    const int interval = silent ? timings.retryAfterSilenceMs : timings.retryMs;

    // e.g. countdownSeconds 30 and 12 400 ms elapsed leave 17 600 ms, shown as 18.
    const qint64 remaining = qint64(timings.countdownSeconds) * 1000 - m_reconnectClock.elapsed();
    if (remaining <= 0) {
        // After the countdown, the label drops the number and polling stops, leaving the button
        // disabled.
        m_reconnectButton->setText(tr("&Reconnect"));
        return;
    }
    m_reconnectButton->setText(QStringLiteral("%1 (%2)").arg(tr("&Reconnect")).arg(countdownSeconds(int(remaining))));
    m_reconnectButton->setMinimumWidth(width);
    QTimer::singleShot(interval, this, &MainWindow::testReconnectPossible);
}
