#ifndef MILVOR2_PULSEBOXFIXTURE_H
#define MILVOR2_PULSEBOXFIXTURE_H

// A simulated controller with one sync card (simpulsebox.h), a connection to
// it, and the pulsebox dialog on a stand-in main window.

#include "pulseboxdialog.h"
#include "settingsdialogfixture.h"
#include "simpulsebox.h"

#include "testmain.h"

struct PulseboxFixture : SettingsDialogFixture<PulseboxDialog>
{
    SimPulsebox card;

    explicit PulseboxFixture(const VersionTriple &protocol = VersionTriple(1, 12, -1),
                             const QString &model = QString())
    {
        versions = BackendVersions(VersionTriple(2, 14, 1), protocol, VersionTriple(1, 4, 2), model);
    }

    bool start()
    {
        simarea::pulsebox(sim);
        setPulsebox(sim, card);
        return startDialog();
    }

    // Commands received, without the input-frequency poll, which runs on
    // its own timer.
    QStringList commandsBesidesPoll() const
    {
        return commandsBesides({QStringLiteral("milvor2 get pulsebox has_input_frequency"),
                                QStringLiteral("milvor2 get pulsebox input_frequency")});
    }
};

#endif
