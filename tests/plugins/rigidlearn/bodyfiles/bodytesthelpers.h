#ifndef MILVOR2_BODYTESTHELPERS_H
#define MILVOR2_BODYTESTHELPERS_H

// Shared by the body file tests: a connection to the simulated controller
// with the body model, and the script of answers for modal dialogs.

#include "backendversions.h"
#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "modalscript.h"
#include "simconnection.h"
#include "recording.h"
#include "simbodies.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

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

struct BodyFixture : SimConnection
{
    bool connect() { return connectWith(installBodies); }
};

#endif
