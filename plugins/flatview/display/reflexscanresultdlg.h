#ifndef MILVOR2_REFLEXSCANRESULTDLG_H
#define MILVOR2_REFLEXSCANRESULTDLG_H

#include <QDialog>

class IOManager;
class MonitorModeMaster;

// The non-modal question after a reflex scan: OK accepts the scanned areas
// through the master, Cancel (or closing) rejects them.
class ReflexScanResultDlg : public QDialog
{
    Q_OBJECT

public:
    ReflexScanResultDlg(IOManager *ioManager, MonitorModeMaster *master);

public slots:
    // Shows the dialog without blocking; the answer arrives by the signals.
    void update_and_exec();

private:
    IOManager *m_io;
};

#endif
