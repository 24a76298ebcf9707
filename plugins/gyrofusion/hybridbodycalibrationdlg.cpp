#include "hybridbodycalibrationdlg.h"

#include "busnames.h"
#include "gyrofusionresources.h"
#include "iomanager.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace {
const char OpenKeyword[] = "OpenHybridBodyCalibration ";
}

HybridBodyCalibrationDlg::HybridBodyCalibrationDlg(IOManager *ioManager, QWidget *parent,
                                                   BackendVersions *backendVersions)
    : QDialog(parent), ioManager(ioManager), backendVersions(backendVersions)
{
    initGyrofusionResources();
    setObjectName(QStringLiteral("HybridBodyDialog"));
    setWindowTitle(tr("Hybrid Body Calibration"));
    setWindowModality(Qt::ApplicationModal);
    resize(595, 300);
    setMinimumSize(595, 300);
    setMaximumSize(1000, 430);
    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->addStretch();
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *exit = new QPushButton(tr("E&xit"), this);
    exit->setObjectName(QStringLiteral("pushButton_exit"));
    exit->setToolTip(tr("Discard changes and close the dialog"));
    connect(exit, &QPushButton::clicked, this, &HybridBodyCalibrationDlg::reject);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    if (ioManager)
        m_registered = ioManager->registerReceiver(BusTarget::HybridBodyCalibration, this) == 0;
    connect(this, &HybridBodyCalibrationDlg::openHybridBodyCalibrationDialog, this,
            &HybridBodyCalibrationDlg::onReceiveOpenHybridBodyCalibrationDialog, Qt::QueuedConnection);
}

void HybridBodyCalibrationDlg::unregisterReceiver()
{
    if (ioManager && m_registered)
        ioManager->unregisterReceiver(BusTarget::HybridBodyCalibration, this);
    m_registered = false;
}

int HybridBodyCalibrationDlg::receiveMessage(int type, const char *sender, const char *text)
{
    if (type != BusType::Ordinary || !sender || !text
        || std::strncmp(text, OpenKeyword, sizeof(OpenKeyword) - 1) != 0)
        return 1;
    emit openHybridBodyCalibrationDialog(QString::fromLatin1(sender),
                                         QString::fromLatin1(text + sizeof(OpenKeyword) - 1));
    return 0;
}

int HybridBodyCalibrationDlg::update_and_exec()
{
    return exec();
}

void HybridBodyCalibrationDlg::onReceiveOpenHybridBodyCalibrationDialog(const QString &src, const QString &msg)
{
    m_requester = src;
    m_request = msg;
    update_and_exec();
}

void HybridBodyCalibrationDlg::reject()
{
    // The requester's dialog waits for this to come back.
    if (ioManager && !m_requester.isEmpty()) {
        const QByteArray target = m_requester.toLatin1();
        ioManager->sendMessage(target.constData(), BusSender::Milvor2, BusType::Ordinary, BusText::Reopen);
    }
    QDialog::reject();
}
