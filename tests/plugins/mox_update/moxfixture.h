#ifndef MILVOR2_MOXFIXTURE_H
#define MILVOR2_MOXFIXTURE_H

// A simulated controller with the cascade and update areas, a connection to
// it, and a program folder of the test's own (the update images are looked
// for there). Image files are written by mkimage.py, apart from the reader
// under test.

#include "backendversions.h"
#include "iomanagerudptcp.h"
#include "moxwizardpage.h"
#include "simconnection.h"
#include "simhardware.h"
#include "simmoxupdate.h"
#include "updateinventory.h"

#include <QDir>
#include <QFile>
#include <QPair>
#include <QProcess>
#include <QTemporaryDir>
#include "testmain.h"

#include <memory>

// Writes the images of a JSON description (see mkimage.py); "$DIR" in it
// stands for folder. False, with the script's output as a warning, when the
// script fails.
inline bool writeImageFixtures(const QString &folder, QString json)
{
    QDir().mkpath(folder);
    json.replace(QLatin1String("$DIR"), folder);
    const QString description = folder + QStringLiteral("/.images.json");
    QFile file(description);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(json.toUtf8());
    file.close();
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(MOX_TEST_DATA_DIR "/mkimage.py"), description});
    const bool ok = python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    if (!ok)
        qWarning("mkimage.py: %s", python.readAllStandardError().constData());
    QFile::remove(description);
    return ok;
}

// One camera image of a JSON description for writeImageFixtures: its
// versions as "3, 0, 0", its model id words as "5, 9", its sections.
inline QString cameraImageJson(const QString &name, const QString &from, const QString &installed,
                               const QString &models = QStringLiteral("5"),
                               const QString &sections = QStringLiteral(R"({"blocks": ["01"]})"))
{
    return QStringLiteral(R"({"path": "$DIR/%1", "type": "camera", "installed": [%2], "from": [%3], "models": [%4],
        "sections": [%5]})").arg(name, installed, from, models, sections);
}

// Records what prepareNextCommand was asked, beside doing it, and gives the
// controller's address a test chooses (the program's connection writes an
// empty text).
class PreparingIOManager : public IOManagerUdpTcp
{
public:
    using IOManagerUdpTcp::IOManagerUdpTcp;
    QByteArray address;
    const char *controllerIpAddress(char *buffer) override
    {
        qstrncpy(buffer, address.constData(), IOManager::TextSize);
        return buffer;
    }
    struct Preparation
    {
        bool asynchronous;
        int timeoutMs;
        bool quiet;
    };
    QList<Preparation> preparations;
    QList<QEventLoop::ProcessEventsFlags> waits;
    int waitAsyncReply(QEventLoop::ProcessEventsFlags flags) override
    {
        waits.append(flags);
        return IOManagerUdpTcp::waitAsyncReply(flags);
    }
    int prepareNextCommand(bool asynchronous, int timeoutMs, bool quiet) override
    {
        preparations.append({asynchronous, timeoutMs, quiet});
        return IOManagerUdpTcp::prepareNextCommand(asynchronous, timeoutMs, quiet);
    }
};

struct MoxFixture : BasicSimConnection<PreparingIOManager>
{
    QTemporaryDir program;
    SimHardwareScript hardware;
    SimUpdateScript updateScript;
    std::shared_ptr<SimUpdateLog> updates;

    MoxFixture()
    {
        UpdateInventory::release();
        MoxProgramFolder::setPath(program.path());
    }
    ~MoxFixture()
    {
        UpdateInventory::release();
        MoxProgramFolder::setPath(QString());
    }

    bool start(int defaultTimeoutUs = -1)
    {
        installHardware(sim, hardware);
        updates = installMoxUpdate(sim, updateScript);
        return connect(defaultTimeoutUs);
    }

    // Camera number as the controller reports it: its model id and serial
    // (identity, "0x0005 30411") and its version; the model 0x0005 is
    // described as ARC-6.
    void setCamera(int number, const QString &identity, const QString &version)
    {
        const QString word = QStringLiteral("c%1").arg(number, 2, 10, QLatin1Char('0'));
        sim.setParameter(QStringLiteral("camera camera ") + word, identity);
        sim.setParameter(QStringLiteral("camera version ") + word, version);
        sim.setParameter(QStringLiteral("camera model_desc 0x0005"), QStringLiteral("\"ARC-6\""));
    }

    QString updateFolder() const { return program.path() + QStringLiteral("/controller_update"); }
    bool writeImages(const QString &json) { return writeImageFixtures(updateFolder(), json); }
    UpdateInventory *inventory() { return UpdateInventory::instance(io.get(), program.path(), &versions); }

    // The expected bytes of section index of an image written by mkimage.py.
    static QByteArray sectionBytes(const QString &imagePath, int index)
    {
        QFile file(imagePath + QStringLiteral(".s%1").arg(index));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList setsReceived() const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (c.startsWith(QLatin1String("milvor2 set ")))
                out << c;
        return out;
    }
};

// The wizard page with its two displays recorded.
class RecordingWizardPage : public MoxWizardPage
{
public:
    RecordingWizardPage(IOManager *io, BackendVersions *versions)
        : MoxWizardPage(io, nullptr, MoxProgramFolder::path(), versions)
    {
    }
    QStringList steps;
    QList<QPair<QString, int>> progress;
    void showProgress(QString text, int percent, QString) override { progress.append(qMakePair(text, percent)); }
    void showStep(QString text, QString) override { steps.append(text); }
    QStringList progressTexts() const
    {
        QStringList out;
        for (const auto &p : progress)
            out << p.first;
        return out;
    }
};

#endif
