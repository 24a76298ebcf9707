#ifndef MILVOR2_AIRLINKFIXTURE_H
#define MILVOR2_AIRLINKFIXTURE_H

// A simulated controller with an OXA radio (simairlink.h), a connection to
// it, and the radio information dialog on a stand-in main window.

#include "airlinkdlg.h"
#include "settingsdialogfixture.h"
#include "simairlink.h"

#include "testmain.h"
#include <QTableWidget>

struct AirlinkFixture : SettingsDialogFixture<AirlinkDlg>
{
    SimAirlink radio;

    explicit AirlinkFixture(const VersionTriple &protocol = VersionTriple(1, 17, -1))
    {
        versions = BackendVersions(VersionTriple(2, 14, 1), protocol, VersionTriple(1, 4, 2), QString());
    }

    bool start()
    {
        simarea::airlink(sim);
        setAirlink(sim, radio);
        return startDialog();
    }

    // Commands received, without the poll of changed devices.
    QStringList commandsBesidesPoll() const
    {
        return commandsBesides({QStringLiteral("milvor2 get oxawpan changed_devices")});
    }
};

// The rows of a table, cells joined by '|', hidden sort key included.
inline QStringList rows(QTableWidget *table)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

#endif
