#ifndef MILVOR2_BODYTESTHELPERS_H
#define MILVOR2_BODYTESTHELPERS_H

// Shared by the body file tests: a connection to the simulated controller
// with the body model, and a script of answers for modal dialogs.

#include "modalscript.h"
#include "simbodies.h"
#include "simconnection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include "testmain.h"

#include <functional>
#include <memory>

#ifndef BODYFILES_TESTDATA
#error "BODYFILES_TESTDATA must name the folder of the golden files"
#endif

inline QString testData(const QString &name)
{
    return QStringLiteral(BODYFILES_TESTDATA) + QLatin1Char('/') + name;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing ") + path.toLatin1() + '>';
    return f.readAll();
}

// The kit's connection with the body model and protocol 1.12.0; the
// commands of the connecting are cleared.
struct BodyFixture : SimConnection
{
    BodyFixture()
    {
        installBodies(sim);
        versions.protocolVersion = VersionTriple(1, 12, 0);
    }
    bool connect()
    {
        if (!SimConnection::connect())
            return false;
        sim.clearReceived();
        return true;
    }
    void setProtocol(int major, int minor) { versions.protocolVersion = VersionTriple(major, minor, 0); }
};


#endif
