#include "iomanager.h"
#include "messagereceiver.h"
#include "testmodule.h"

#include <QFile>

#include <memory>
#include <vector>

// Records every message sent to one bus name as
// "bus|<target>|<sender>|<type>|<text>".
class BusRecorder : public MessageReceiver
{
public:
    explicit BusRecorder(const char *target) : m_target(target) {}
    const char *target() const { return m_target; }

    int receiveMessage(int type, const char *sender, const char *text) override
    {
        recordCall(QStringLiteral("bus|%1|%2|%3|%4")
                       .arg(QString::fromLatin1(m_target), QString::fromLatin1(sender))
                       .arg(type)
                       .arg(QString::fromLatin1(text)));
        return 0;
    }

private:
    const char *m_target;
};

// The body calibration as the main window sees it: one entry that must not
// be used while measuring, and receivers under the names the main window
// tells things at start-up. When it winds down it records which of the files
// named in the application property "milvor2test.watchFiles" exist, and
// still talks to the controller once.
class CalibrationModule : public RecordingModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)

public:
    CalibrationModule() : RecordingModule("GUI Body Calibration") {}

    QString moduleVersion() override { return QStringLiteral("v1.4.0"); }

    void setModuleProperty(QString name, QVariant value) override
    {
        RecordingModule::setModuleProperty(name, value);
        if (name != QLatin1String("CommandManager"))
            return;
        m_io = value.value<IOManager *>();
        for (const char *target : {"ServiceModule", "UpdateModule", "ConfigurationsModule", "CameraSettingsModule",
                                   "BodyAdministrationModule"}) {
            m_receivers.emplace_back(new BusRecorder(target));
            m_io->registerReceiver(target, m_receivers.back().get());
        }
    }

    void aboutToShutdown() override
    {
        QStringList present;
        for (const QString &file : qApp->property("milvor2test.watchFiles").toStringList())
            present << (QFile::exists(file) ? "exists" : "missing");
        recordCall("GUI Body Calibration|aboutToShutdown|" + present.join(','));
        char reply[IOManager::TextSize];
        m_io->sendCommand(reply, "milvor2 get system controller_serial");
    }

    void releaseModuleGui() override
    {
        for (const auto &receiver : m_receivers)
            m_io->unregisterReceiver(receiver->target(), receiver.get());
        m_receivers.clear();
        RecordingModule::releaseModuleGui();
    }

protected:
    void buildGui() override { addEntry(newAction("Body calibration"), 350, "&Calibration", 300, nullptr, 0); }

private:
    IOManager *m_io = nullptr;
    std::vector<std::unique_ptr<BusRecorder>> m_receivers;
};

#include "calibrationmodule.moc"
