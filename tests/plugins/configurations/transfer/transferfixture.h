/*
 * Starts a ControllerSim on a free address, with SimFileTransfer on top of it, and an
 * IOManagerUdpTcp connected to it whose message boxes and events are recorded. A test can then
 * check which commands the controller saw, which boxes were shown and which events were raised.
 * connect must succeed before io is used, and it clears the simulator's received commands so that
 * set-up traffic is not counted. readBytes and writeBytes are the file helpers the tests compare
 * with.
 */
#ifndef MILVOR2_TRANSFERFIXTURE_H
#define MILVOR2_TRANSFERFIXTURE_H

// A connection to a simulated controller with its configurations and file
// store, shared by the transfer, backup and dialog tests.

#include "backendversions.h"
#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "recording.h"
#include "simfiletransfer.h"

#include <QFile>
#include <QStringList>

#include <memory>

struct TransferFixture
{
    ControllerSim sim;
    // Declared after sim, so sim is built first and destroyed last, while files, which is given
    // sim when built, goes before it.
    SimFileTransfer files{sim};
    RecordingBoxProvider boxes;
    RecordingReceiver events;
    RecordingReceiver global;
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions{VersionTriple(2, 14, 1), VersionTriple(1, 17, 0), VersionTriple(1, 4, 2),
                             QStringLiteral("0")};

    bool connect()
    {
        if (!sim.startOnFreeAddress())
            return false;
        io.reset(new IOManagerUdpTcp(&boxes));
        io->registerReceiver("standard", &events);
        io->registerReceiver("GlobalEvent", &global);
        uint16_t dataPort = 0;
        const QByteArray host = sim.addressText().toLatin1();
        if (io->connectToController(host.constData(), sim.port(), &dataPort) != 0)
            return false;
        sim.clearReceived();
        return true;
    }
    ~TransferFixture()
    {
        // Receivers are unregistered only if connect got far enough to create io.
        if (io) {
            io->unregisterReceiver("standard", &events);
            io->unregisterReceiver("GlobalEvent", &global);
        }
    }
    // The commands received, without the connection's own status polls.
    QStringList commands() const { return sim.commands(); }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const RecordingBoxProvider::Box &box : boxes.boxes())
            texts << box.title + QLatin1Char('|') + box.text;
        return texts;
    }
};

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only if the file opened and every byte was written; Truncate drops any earlier content.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

#endif
