/*
 * Sets up a simulated controller holding three configurations, connects to it and records every
 * "GlobalEvent" announcement, so tests can compare sent commands, announcements and shown boxes.
 * The fixture builds the simulator's configuration list in its constructor, but nothing is sent
 * until start() connects. start() also empties the simulator's record, so commands() only shows
 * what a test itself caused. The two free helpers reach line edits by object name inside a dialog.
 */
#ifndef MILVOR2_CONFIGURATIONSFIXTURE_H
#define MILVOR2_CONFIGURATIONSFIXTURE_H

// A simulated controller with a known set of configurations, a connection
// to it and a recorder of the "GlobalEvent" announcements.

#include "backuptesthelpers.h"
#include "modalanswerer.h"
#include "simconnection.h"
#include "simfiletransfer.h"

#include <QAbstractButton>
#include <QLineEdit>
#include "testmain.h"

namespace ConfigurationsTest {

// "Zeta" is active; "Alpha" is locked with "secret".
inline const char HallId[] = "config20260112093015120";
inline const char AlphaId[] = "config20260203141500007";

struct Fixture
{
    SimConnection c;
    // Built from c.sim, so it must be declared after c: members are constructed in declaration
    // order.
    SimFileTransfer files{c.sim};
    RecordingReceiver global;

    Fixture()
    {
        files.setConfigurations({simConfig("standard", "\"Zeta\" default", "system"),
                                 simConfig(HallId, "Hall", "operator"),
                                 simConfig(AlphaId, "Alpha", "service", "secret")},
                                "standard");
    }
    ~Fixture()
    {
        // Only unregisters when start() got as far as creating the connection's io object.
        if (c.io)
            c.io->unregisterReceiver("GlobalEvent", &global);
    }
    bool start()
    {
        if (!c.connect())
            return false;
        c.io->registerReceiver("GlobalEvent", &global);
        // Drops the commands sent while connecting, so tests see only their own.
        c.sim.clearReceived();
        return true;
    }
    QStringList commands() const { return c.sim.commands(); }
    // Only the "ActiveConfigurationChanged" texts count; other global events are ignored.
    int announcements() const { return global.texts().count("ActiveConfigurationChanged"); }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto &box : c.boxes.boxes())
            texts << box.title + QLatin1Char('|') + box.text;
        return texts;
    }
};

inline void type(QWidget *dialog, const char *field, const QString &text)
{
    QLineEdit *edit = dialog->findChild<QLineEdit *>(QLatin1String(field));
    QVERIFY2(edit, field);
    // Clearing first and then typing key by key makes the field's input filters and length limit
    // apply as if a user typed.
    edit->clear();
    QTest::keyClicks(edit, text);
}

inline QLineEdit *field(QWidget *dialog, const char *name)
{
    // Returns null when no line edit has that name.
    return dialog->findChild<QLineEdit *>(QLatin1String(name));
}

}

#endif
