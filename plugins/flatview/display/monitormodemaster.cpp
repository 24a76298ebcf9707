#include "monitormodemaster.h"

#include "iomanager.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstring>

MonitorModeMaster::MonitorModeMaster(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions,
                                     StartReflexScanWidget *scanWidget, const QString &moduleVersion)
    : QWidget(parent),
      m_io(ioManager),
      m_versions(backendVersions),
      m_scanWidget(scanWidget),
      m_preferenceFolder(QDir::homePath() + QStringLiteral("/.OXA/Milvor2/modules/flatviewof/") + moduleVersion
                         + QStringLiteral("/config"))
{
    m_lineBuffer[0] = '\0';
    m_io->addRequester(this);
    m_io->subscribeData("2dmon", this);
}

MonitorModeMaster::~MonitorModeMaster()
{
    m_io->unsubscribeData("2dmon", this);
    m_io->removeRequester(this);
}

int MonitorModeMaster::receiveData(const char *, const char *line)
{
    // A line that does not fit the buffer is dropped, never cut.
    const size_t length = strnlen(line, MonitorLineBufferSize);
    if (length >= size_t(MonitorLineBufferSize))
        return -1;
    std::memcpy(m_lineBuffer, line, length + 1);
    const int parsed = ::parseMonitorLine(m_lineBuffer, &m_scratch);

    std::lock_guard<std::mutex> lock(m_frameLock);
    m_lastAspectRatio = m_scratch.aspectRatio;
    if (parsed != 0 || m_scratch.camera < 0 || size_t(m_scratch.camera) >= m_frames.size())
        return -1;
    m_frames[size_t(m_scratch.camera)] = m_scratch;
    return 0;
}

void MonitorModeMaster::measurementStarted()
{
}

void MonitorModeMaster::measurementStopped()
{
}

CameraFrame MonitorModeMaster::frameForCamera(int cameraIndex)
{
    std::lock_guard<std::mutex> lock(m_frameLock);
    if (cameraIndex < 0 || size_t(cameraIndex) >= m_frames.size())
        return CameraFrame();
    return m_frames[size_t(cameraIndex)];
}

float MonitorModeMaster::lastAspectRatio()
{
    std::lock_guard<std::mutex> lock(m_frameLock);
    return m_lastAspectRatio;
}

QString MonitorModeMaster::cameraOrderText() const
{
    QStringList parts;
    for (int index : m_cameraOrder)
        parts << QString::number(index);
    return parts.join(QLatin1Char(','));
}

void MonitorModeMaster::onResetCamData()
{
    std::lock_guard<std::mutex> lock(m_frameLock);
    for (CameraFrame &frame : m_frames) {
        frame.intensity = 0;
        frame.markerCount = 0;
    }
}

void MonitorModeMaster::updateMonitor()
{
    clearFrameStore();
    readCameraCount();
}

void MonitorModeMaster::clearFrameStore()
{
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_frames.clear();
}

void MonitorModeMaster::readCameraCount()
{
    const int previous = m_cameraCount;
    int count = 0;
    if (m_io->getInt(&count, "camera number_of_cameras") != 0 || count < 0)
        count = 0;
    m_cameraCount = count;
    const int orderSize = m_cameraCount + m_missingCameraCount;
    const int oldSize = m_cameraOrder.size();
    m_cameraOrder.resize(orderSize);
    for (int i = qMin(previous, oldSize); i < orderSize; ++i)
        m_cameraOrder[i] = i;

    CameraFrame empty;
    empty.camera = -1;
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_frames.insert(m_frames.end(), size_t(m_cameraCount), empty);
}

bool MonitorModeMaster::isStaticReflexScanActive()
{
    return m_staticReflexScanActive;
}

void MonitorModeMaster::prepareContextMenu(CameraNode *node, int windowId)
{
    Q_UNUSED(windowId);
    m_contextNode = node;
}

void MonitorModeMaster::updateStartScanAction()
{
}

bool MonitorModeMaster::updateAreaActions()
{
    return false;
}

void MonitorModeMaster::updateUpsideDownAction()
{
}

void MonitorModeMaster::toggle_fullscreen()
{
}

void MonitorModeMaster::reportError(const QString &text)
{
    m_io->sendMessage("standard", "Milvor2", 1, text.toLatin1().constData());
}

void MonitorModeMaster::writePreferences()
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("MILVOR"));
    doc.appendChild(root);
    QDomElement order = doc.createElement(QStringLiteral("CAM_ORDER"));
    order.setAttribute(QStringLiteral("SEQ"), cameraOrderText());
    root.appendChild(order);
    QDomElement openGl = doc.createElement(QStringLiteral("OPENGL_MONITOR_MODE"));
    openGl.setAttribute(QStringLiteral("ENABLED"), m_openGlMonitorMode ? QStringLiteral("1") : QStringLiteral("0"));
    root.appendChild(openGl);

    QDir folder(m_preferenceFolder);
    if (!folder.exists() && !QDir().mkpath(m_preferenceFolder)) {
        reportError(QStringLiteral("Error: Writing flatviewOF preferences. Directory %1 doesn't exist and cannot be created")
                        .arg(m_preferenceFolder));
        return;
    }
    const QString fileName = m_preferenceFolder + QStringLiteral("/flatview-preferences.xml");
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        reportError(QStringLiteral("Error: Writing flatviewOF preferences. File %1 cannot be opened for writing")
                        .arg(fileName));
        return;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    doc.save(stream, 4);
}
