#ifndef MILVOR2_GYROFUSIONFIXTURE_H
#define MILVOR2_GYROFUSIONFIXTURE_H

// A simulated controller with the body, tracking and inertial areas, a
// connection to it, and the inertial settings dialog run as the operator
// opens it.

#include "inertialsettingsdlg.h"
#include "modalanswerer.h"
#include "simbodies.h"
#include "simconnection.h"
#include "simgyrofusion.h"
#include "simtracking.h"

#include <QStringList>
#include <QTableWidget>

#include <functional>

// The connection, recording which commands ran with prepared options.
class PreparedCommandLog : public IOManagerUdpTcp
{
public:
    using IOManagerUdpTcp::IOManagerUdpTcp;

    // "sync 10000 quiet|<command>" for each command sent with options.
    QStringList prepared;

    int transact(char *reply, const char *command) override
    {
        const CommandOptions o = commandOptions();
        if (o.prepared)
            prepared << QStringLiteral("%1 %2 %3|%4")
                            .arg(o.asynchronous ? "async" : "sync")
                            .arg(o.timeoutMs)
                            .arg(o.quiet ? "quiet" : "loud")
                            .arg(QString::fromLatin1(command));
        return IOManagerUdpTcp::transact(reply, command);
    }
};

struct GyrofusionFixture : BasicSimConnection<PreparedCommandLog>
{
    GyrofusionFixture()
    {
        simarea::bodies(sim);
        simarea::tracking(sim);
        simarea::gyrofusion(sim);
    }

    bool start()
    {
        if (!connect())
            return false;
        sim.clearReceived();
        return true;
    }

    // The front end's gates and the controller's claim agree.
    void setProtocol(int minor)
    {
        versions.protocolVersion = VersionTriple(1, minor, 0);
        setProtocolVersion(sim, QStringLiteral("v1.%1.0").arg(minor));
    }

    // update_and_exec with step run on the open dialog, which is closed
    // afterwards; false when the dialog never ran.
    bool runDialog(InertialSettingsDlg &dialog, const std::function<void()> &step)
    {
        ModalAnswerer answerer;
        bool ran = false;
        answerer.then([&](QWidget *) {
            ran = true;
            step();
            dialog.close();
        });
        dialog.update_and_exec();
        return ran;
    }

    QStringList sets() const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (c.startsWith("milvor2 set "))
                out << c;
        return out;
    }

    QStringList eventTexts() const { return events.texts(); }

    // Column 0 texts of the Settings table, top to bottom.
    static QStringList firstColumn(const QTableWidget *table)
    {
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r)
            out << (table->item(r, 0) ? table->item(r, 0)->text() : QStringLiteral("<none>"));
        return out;
    }
};

#endif
