/*
 * Runs an asynchronous hardware search on the controller and reports the outcome on the bus. The
 * constructor fixes the time-out from the cascade's state. update_and_exec resets the widgets and
 * shows the dialog modally. Ok starts the command with that time-out, and a timer one second later
 * collects the reply and accepts the dialog. m_searching is set between those two steps and blocks
 * reject, so once a search has begun the dialog ends only through onTimer.
 */
#include "searchhardwaredlg.h"

#include "controllercount.h"
#include "busnames.h"

#include "iomanager.h"
#include "ui_searchhardwaredlg.h"

#include <QTimer>

#include <cstring>

SearchHardwareDlg::SearchHardwareDlg(QWidget *parent, IOManager *io)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      ui(new Ui::SearchHardwareDlgClass), m_io(io)
{
    ui->setupUi(this);

    m_timeoutSeconds = 15;
    int slaves = 0;
    // e.g. connected slaves plus Wake-on-LAN give 15 + 30 + 45 = 90 seconds.
    if (getCount(m_io, &slaves, CountLimit::Numbered, "cascade number_of_connected_slaves") == 0 && slaves > 0)
        m_timeoutSeconds += 30;
    char wol[IOManager::TextSize] = "";
    // A failed query counts as no Wake-on-LAN.
    if (m_io->getString(wol, "cascade wol_slaves") != 0)
        wol[0] = '\0';
    if (std::strcmp(wol, "yes") == 0)
        m_timeoutSeconds += 45;

    ui->label_4->setText(tr("This may take up to %1 seconds!").arg(m_timeoutSeconds));
}

SearchHardwareDlg::~SearchHardwareDlg() = default;

int SearchHardwareDlg::update_and_exec()
{
    ui->label_searching->setText(QString());
    // Maximum 1 with the bar disabled shows it idle; Ok later sets maximum 0, which turns it into
    // a busy indicator.
    ui->progressBar->setMaximum(1);
    ui->progressBar->setEnabled(false);
    ui->pushButton_ok->setEnabled(true);
    ui->pushButton_cancel->setEnabled(true);
    return exec();
}

void SearchHardwareDlg::reject()
{
    if (m_searching)
        return;
    QDialog::reject();
}

void SearchHardwareDlg::on_pushButton_ok_clicked()
{
    m_searching = true;
    setCursor(Qt::WaitCursor);
    ui->label_searching->setText(QStringLiteral("Searching..."));
    ui->progressBar->setMaximum(0);
    ui->progressBar->setEnabled(true);
    ui->pushButton_ok->setEnabled(false);
    ui->pushButton_cancel->setEnabled(false);

    m_io->prepareNextCommand(true, m_timeoutSeconds * 1000, false);
    m_io->sendCommand(m_reply, "milvor2 reinit");
    QTimer::singleShot(1000, this, &SearchHardwareDlg::onTimer);
}

void SearchHardwareDlg::on_pushButton_cancel_clicked()
{
    reject();
}

void SearchHardwareDlg::onTimer()
{
    // User input and socket notifiers are held off while waiting. A non-zero result or any reply
    // other than the exact ok text is reported as an error.
    const int result = m_io->waitAsyncReply(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    if (result == 0 && std::strcmp(m_reply, "milvor2 ok") == 0)
        m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, "Search for new hardware...done");
    else
        m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary,
                          "Error: Unable search for new hardware");

    setCursor(Qt::ArrowCursor);
    m_searching = false;
    // Accepted after either outcome, so update_and_exec returns 1 even when the search failed.
    accept();
}

#include "moc_searchhardwaredlg.cpp"
