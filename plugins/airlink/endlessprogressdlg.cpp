/*
 * Busy-wait dialog: update_and_exec starts a 500 ms timer and runs modally. On each tick, unless
 * the connection is busy, it reads the radio channel and accepts at the first non-zero value,
 * reporting failed reads on the bus.
 */
#include "endlessprogressdlg.h"

#include "busnames.h"
#include "iomanager.h"
#include "ui_endlessprogressdlg.h"

EndlessProgressDlg::EndlessProgressDlg(IOManager *connection, QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint), ui(new Ui::EndlessProgressDlgClass),
      m_io(connection)
{
    ui->setupUi(this);
    connect(&m_timer, &QTimer::timeout, this, &EndlessProgressDlg::onTimer);
}

EndlessProgressDlg::~EndlessProgressDlg()
{
    m_timer.stop();
}

int EndlessProgressDlg::update_and_exec()
{
    m_timer.start(500);
    return exec();
}

void EndlessProgressDlg::onTimer()
{
    // A busy connection skips the tick; the next one tries again.
    if (m_io->isBusy())
        return;
    int channel = 0;
    if (m_io->getInt(&channel, "oxawpan radio_channel") != 0) {
        m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, 1, "Error: Unable to get channel number");
        return;
    }
    if (channel != 0) {
        // Stopped before done, so no further ticks query the controller.
        m_timer.stop();
        done(QDialog::Accepted);
    }
}

#include "moc_endlessprogressdlg.cpp"
