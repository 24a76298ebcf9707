#ifndef MILVOR2_DIGISENSEFIXTURE_H
#define MILVOR2_DIGISENSEFIXTURE_H

// A simulated controller with every area (the finger tracking one included)
// and a connection to it, its "chmon" channel pointed at the connection's
// data port; and the administration dialog opened on it without running.

#include "digisenseadministrationdlg.h"
#include "simareas.h"
#include "simconnection.h"
#include "simdigisense.h"
#include "simtracking.h"

#include <QAbstractButton>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>
#include "testmain.h"

#include <memory>

struct DigisenseFixture : SimConnection
{
    DigisenseFixture() { installAllAreas(sim); }

    bool start()
    {
        if (!connect() || io->setParameter("output net chmon udp my_ip %hu", dataPort) != 0)
            return false;
        sim.clearReceived();
        return true;
    }

    void setProtocol(int major, int minor)
    {
        versions.protocolVersion = VersionTriple(major, minor, 0);
    }

    // Commands since the last clear that begin with prefix.
    QStringList commands(const QString &prefix = QString()) const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (c.startsWith(prefix) && c != QLatin1String("milvor2 get status active"))
                out << c;
        return out;
    }
    QStringList sets() const { return commands(QStringLiteral("milvor2 set ")); }

    // The dialog read as an opening reads it.
    std::unique_ptr<DigisenseAdministrationDlg> openDialog()
    {
        std::unique_ptr<DigisenseAdministrationDlg> d(new DigisenseAdministrationDlg(io.get(), nullptr, &versions));
        d->prepareOpening();
        return d;
    }
};

template <typename T = QWidget>
T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning("no child %s", name);
    return w;
}

inline QString modelText(QStandardItemModel *model, int row, int column)
{
    QStandardItem *item = model->item(row, column);
    return item ? item->text() : QStringLiteral("<no item>");
}

inline void clickCell(QTableView *view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    emit view->clicked(index);
}

#endif
