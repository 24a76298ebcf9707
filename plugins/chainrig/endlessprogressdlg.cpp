/*
 * Shows a modal busy dialog while the master scans for slave candidates. update_and_exec sends the
 * start command, then a 500 ms timer polls the scanned-slave count and closes the dialog as
 * Accepted once that count reads 0 or more. If the start fails, an error goes on the bus, no timer
 * runs, and exec still shows the dialog, so only the operator can close it.
 */
#include "endlessprogressdlg.h"

#include "busnames.h"
#include "iomanager.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cstring>

EndlessProgressDlg::EndlessProgressDlg(QWidget *parent, IOManager *commandManager)
    : QDialog(parent), m_commandManager(commandManager), m_timer(this)
{
    setObjectName(QStringLiteral("EndlessProgressDlgClass"));
    resize(400, 114);
    setWindowTitle(tr("Cascaded System Settings"));
    auto layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    m_description = new QLabel(tr("scanning for Cascaded System slaves..."), this);
    m_description->setObjectName(QStringLiteral("label_desc"));
    layout->addWidget(m_description);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Maximum 0: a busy indicator without end.
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setMaximum(0);
    m_progressBar->setValue(-1);
    m_progressBar->setTextVisible(false);
    layout->addWidget(m_progressBar);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    layout->addWidget(label);
    connect(&m_timer, &QTimer::timeout, this, &EndlessProgressDlg::onTimer);
}

EndlessProgressDlg::~EndlessProgressDlg()
{
    m_timer.stop();
}

int EndlessProgressDlg::update_and_exec()
{
    // Zero-filled so strcmp always sees a terminated string, even if sendCommand writes nothing
    // into it.
    char reply[200] = {0};
    const int result = m_commandManager->sendCommand(reply, "milvor2 cascade scan_slaves");
    // A non-zero result and any reply other than the exact ok text both count as a refused start.
    if (result != 0 || std::strcmp(reply, "milvor2 ok") != 0)
        m_commandManager->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary,
                                      "Error: Unable to start scan for Controller as slaves");
    else
        m_timer.start(500);
    // exec runs in both cases; after a refused start nothing calls done, so the dialog stays until
    // the operator closes it.
    return exec();
}

void EndlessProgressDlg::onTimer()
{
    // Starts at -1, so a failed read leaves it negative and polling goes on; the error is then
    // reported again on every tick, each 500 ms.
    int count = -1;
    if (m_commandManager->getInt(&count, "cascade number_of_scanned_slaves") != 0)
        m_commandManager->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary,
                                      "Error: Unable to get number of slaves");
    // A count of 0 also accepts, meaning the scan ended with no controllers found.
    if (count >= 0) {
        m_timer.stop();
        done(QDialog::Accepted);
    }
}

#include "moc_endlessprogressdlg.cpp"
