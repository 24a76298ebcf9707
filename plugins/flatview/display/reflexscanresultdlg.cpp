/*
 * Shows a small dialog asking whether to accept the areas found by a reflex scan and forwards the
 * answer to the master. OK and Cancel map onto QDialog's accept and reject. The accepted and
 * rejected signals go to the master's acceptReflexScan and rejectReflexScan.
 */
#include "reflexscanresultdlg.h"

#include "monitormodemaster.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The master is the parent, so the dialog is owned by it and destroyed with it.
ReflexScanResultDlg::ReflexScanResultDlg(IOManager *ioManager, MonitorModeMaster *master)
    : QDialog(master), m_io(ioManager)
{
    setObjectName(QStringLiteral("ReflexScanResultDlg"));
    setWindowTitle(tr("Reflex Scan Result"));
    setFixedSize(330, 95);
    auto layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("vboxLayout"));
    layout->setContentsMargins(9, 9, 9, 6);
    layout->addSpacing(4);
    auto label = new QLabel(tr("Accept all scanned areas?"), this);
    label->setObjectName(QStringLiteral("label"));
    layout->addWidget(label);
    layout->addStretch();
    auto line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setMinimumWidth(300);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("hboxLayout"));
    buttons->addStretch();
    auto ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("pushButton_2"));
    ok->setFixedHeight(22);
    ok->setWhatsThis(tr("Accept the current reflex scanned areas."));
    buttons->addWidget(ok);
    auto cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pushButton_3"));
    cancel->setFixedHeight(22);
    cancel->setWhatsThis(tr("Reject the current reflex scanned areas."));
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Escape and the window's close button also end in reject, so those answers reach the master
    // as well.
    connect(this, &QDialog::accepted, master, &MonitorModeMaster::acceptReflexScan);
    connect(this, &QDialog::rejected, master, &MonitorModeMaster::rejectReflexScan);
}

void ReflexScanResultDlg::update_and_exec()
{
    // Shown non-modally, so this returns at once. The answer comes later through the accepted and
    // rejected connections, and the rest of the application stays usable meanwhile.
    setWindowModality(Qt::NonModal);
    show();
    raise();
    activateWindow();
}

#include "moc_reflexscanresultdlg.cpp"
