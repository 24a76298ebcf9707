#ifndef MILVOR2_EXPORTCONFIGURATION_H
#define MILVOR2_EXPORTCONFIGURATION_H

// The controller settings report: a read-only text file of everything the
// connected controller reports, section after section. It changes nothing on
// the controller.
//
// How a section is built (every section follows these rules):
// - A section is one public member writeXxx() in a source file of its own
//   (report_<section>.cpp); writeReport() calls them in the fixed order of
//   its table. Its first line is its title in square brackets, its last an
//   empty line.
// - Every line goes through appendLine(), one call per line, no line breaks
//   inside; the file is opened and closed for every line, so a report that
//   stops half-way keeps what it wrote.
// - Controller queries go through queryString/queryInt/queryBool/
//   queryDouble (printf-style parameter, the IOManager's result code). A
//   failed query never stops a report: it becomes the line's value as
//   errorText(code) ("Error -32"), or the section's fallback.
// - A section that needs a newer controller asks protocolAtLeast(); when it
//   fails, writeTooOld() ends the section.
//
// GUI thread only: every query blocks until its reply or time-out, so the
// report blocks the window until it is complete.

#include "configurationentry.h"
#include "localnetwork.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

struct BackendVersions;
class ConfigurationsMessagereceiver;
class IOManager;

#if defined(__GNUC__)
#define MILVOR2_REPORT_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define MILVOR2_REPORT_PRINTF(fmt, first)
#endif

// One row of the body types table of [Body calibration]: the type name as
// the controller answered it and its number of bodies.
struct BodyTypeCount
{
    QByteArray type;
    int count = 0;
};

class ExportConfiguration : public QObject
{
    Q_OBJECT
public:
    // Registers the bus receiver under "ConfigurationsModule" at once. The
    // report goes to the home folder's "configuration.txt" until
    // writeReport() names another file. parent is also the parent of the
    // report's message boxes.
    ExportConfiguration(IOManager *ioManager, QObject *parent, BackendVersions *versions);
    // Does not unregister the receiver; the module calls unregisterReceiver()
    // when the program shuts down.
    ~ExportConfiguration() override;

    void unregisterReceiver();

    // Writes the whole report to path, appending to what is there unless
    // removeExisting; then the report goes to a temporary file beside path
    // that replaces path only when every line was written (appendFailed()
    // otherwise, and path stays as it was). An empty path does nothing; a
    // file that cannot be written shows the "Log Settings" warning and sends
    // no query. With showResult, an information box names the file at the
    // end.
    void writeReport(const QString &path, bool showResult, bool removeExisting);

    // Lines go to file while the report still names its own path (a
    // temporary file that takes the report file's place when complete);
    // empty: to the report path.
    void setWritePath(const QString &file) { m_writePath = file; }
    // A new file beside path, empty and closed, named path + six characters;
    // empty when the folder takes no file.
    static QString temporaryPathBeside(const QString &path);
    // Renames temporary over path when no line failed since
    // resetAppendFailed(); otherwise removes it (appendFailed() then). True
    // when path was replaced.
    bool replaceWithTemporary(const QString &temporary, const QString &path);

    // Whether a query since resetLinkFailed() got no answer from the link
    // (a lost or broken connection) rather than an error reply.
    bool linkFailed() const { return m_linkFailed; }
    void resetLinkFailed() { m_linkFailed = false; }

    // One line and its line end, appended to the report file in the
    // locale's encoding (controller texts are decoded as Latin-1 before). A
    // line that cannot be written is lost without a message; appendFailed()
    // tells whether that happened since resetAppendFailed().
    void appendLine(const QString &line);
    // The same for a line whose bytes go to the file as they are (a copied
    // log file's).
    void appendBytes(const QByteArray &line);
    bool appendFailed() const { return m_appendFailed; }
    void resetAppendFailed() { m_appendFailed = false; }

    // The configurations stored on the controller; one whose queries fail
    // is left out.
    QList<ConfigurationEntry> queryConfigurations();
    // The label of a hardware list key (hardwarelabel.h).
    static QString hardwareLabel(const QString &key);
    // The front end's version line as received at start-up; empty until then.
    QString frontendVersionLine() const { return frontendVersionInfo; }
    // lastFrontendUpdate as "yyyy-MM-ddThh:mm:ss", or "unknown".
    QString lastFrontendUpdateText() const;

    // Seams for tests and golden files: the clock of the report header and
    // the program file the version info names.
    void setClock(std::function<QDateTime()> now);
    void setProgramPath(const QString &path);
    // This computer's names and interfaces for [Network informations];
    // readLocalNetwork() unless set.
    void setLocalNetwork(std::function<LocalNetwork()> provider) { m_localNetwork = std::move(provider); }
    // The file appendLine() writes to, for writing single sections.
    void setReportPath(const QString &path) { reportPath = path; }

    // Sections, in the order writeReport() calls them.
    void writeHeader();                     // title, [System overview], [General info]
    void writeVersionInfo();                // [Version info]
    void writeFrontendModules();            // [Frontend modules (loaded)]
    void writeBackendModules();             // [Backend modules (loaded)]
    void writeControllerSettings();         // [Controller settings]
    void writeNetworkInformations();        // [Network informations]
    void writeConfiguration();              // [Configuration]
    void writeHardwareInfo();               // [Hardware info]
    void writeCascadeSettings();            // [Cascaded System]
    void writeCameraSettings();             // [Camera settings]
    void writePulseboxSettings();           // [Pulsebox settings]
    void writeRadioInfo();                  // [OXA radio info]
    void writeTrackingSettings();           // [Tracking settings]
    void writeBodyAdministration();         // [Body Administration]
    void writeOutputSettings();             // [Output settings]
    void writeHovrikSettings();             // [Hovrik settings]
    void writeProbekitSettings();           // [Vidavododiv Odav settings]
    void writeSpacelearnSettings();         // [Room calibration]
    void writeSpacealignSettings();         // [Room adjustments]
    void writeBodyCalibration();            // [Body calibration]
    void writeDigisenseSettings();          // [Digisense settings]
    void writeTactileSettings();            // [Tactile settings]
    void writeInertialSettings();           // [Inertial settings]

    // Parts of [OXA radio info] and [Controller settings].
    void writeRadioTransceivers();
    void writeRadioDevices();
    void writeCpuTemperature();

    // Parts of [Body Administration], one table per body type.
    void writeStandardBodyTable();
    void writeHovrikBodyTable();
    void writeProbekitTable();
    void writeProbekitReferenceTable();
    void writeDigisenseHandTable();

    // Parts of [Body calibration]: the bodies of the types table, one body's
    // calibration block, its 6DOF filter and fixed-angle lines, and the
    // target types of the target library (from protocol 1.12).
    void writeBodyList(const QList<BodyTypeCount> &types);
    void writeBodyFile(const char *type, int number);
    void writeFilter6dLines(const QString &type, int number);
    void writeFixedAngles(const QString &type, int number);
    void writeTargetTypes();

    // Parts of [Digisense settings]: geometry index + 1 (its id lands in
    // *id), the assignments, the thimble sets.
    void writeHandGeometry(QString *id, int index);
    void writeHandGeometryAssignments(int hands, int geometries);
    void writeThimbleSets();

    // Parts of [Tracking settings], [Vidavododiv Odav settings] and
    // [Inertial settings]: the 6DOF filter block (from protocol 1.12), one
    // tool block and its radio device lines, one dongle or sensor block, and
    // the "Tracking frequency:" block, which ends without an empty line.
    struct InertialBlock;
    void writeFilter6dBlock();
    void writeProbekitTool(int tool);
    void writeProbekitDevice(int tool);
    void writeInertialBlock(const InertialBlock &block, int number);
    void writeTrackingFrequency();

    // Parts of the header's [System overview] (report_systemoverview.cpp).
    void writeSystemOverview();
    // Controller, Network, Sync and Calibration lines; coordinateType gets
    // the reply of "spacelearn coordinate_type" or "error".
    void writeOverviewLines(QString *coordinateType);
    void writeCameraTable(const QString &coordinateType);

    // The calibrated bodies table (report_calibratedbodies.cpp).
    void writeCalibratedBodies();
    void writeBodyRows(const char *type);
    QString calibrationStatusOf(const char *type, int number);
    void readCustomCalibrations();
    QString customCalibrationOf(const char *type, int number) const;

    // The camera tables of [Room adjustments] (positions, rotations) and of
    // [Room calibration] (room data and reference status, from protocol
    // 1.18) (report_cameratables.cpp); the reference status table lists
    // cameraCount cameras.
    void writeCameraPositionTable();
    void writeCameraRotationTable();
    void writeCameraRoomDataStatusTable();
    void writeCameraReferenceStatusTable(int cameraCount);
    // The other tables of [Room calibration]: static cameras of a
    // re-calibration, the calibration reference, the cameras of the last
    // calibration and the missing ones (report_roomcalibrationtables.cpp).
    void writeStaticCameras();
    void writeCalibrationReference();
    void writeLastCalibrationCameras();
    void writeMissingCameras();

private:
    // The rows of the position or rotation table: row() builds one from the
    // words of "tracking room c<nn>" and the camera number.
    void writeCameraRoomRows(const std::function<QString(const QStringList &, int)> &row);
    void writeCameraStatusRows(const QString &title, int cameras, const char *query);
    // The whole reply of "milvor2 get <parameter>" sent as a command.
    int queryWholeReply(QString *reply, const QByteArray &parameter);

public slots:
    void onSendModulParentVersion(QString text);
    void onreceiveLastFeUpdateDate(QString text);

protected:
    // Query helpers: the parameter is formatted printf-style (Latin-1); the
    // result is the IOManager's code, 0 on success. On failure *value is
    // left as it was, so callers preset their fallback.
    int queryString(QString *value, const char *format, ...) MILVOR2_REPORT_PRINTF(3, 4);
    int queryInt(int *value, const char *format, ...) MILVOR2_REPORT_PRINTF(3, 4);
    // A count that sizes a list or drives a loop: a value below 0 or above
    // limit (CountLimit) fails like a failed query; value is written only on
    // success.
    int queryCount(int *value, int limit, const char *format, ...) MILVOR2_REPORT_PRINTF(4, 5);
    int queryDouble(double *value, const char *format, ...) MILVOR2_REPORT_PRINTF(3, 4);
    int queryBool(bool *value, const char *format, ...) MILVOR2_REPORT_PRINTF(3, 4);
    // count values of one reply into values; on failure values are left.
    int queryDoubles(double *values, int count, const char *format, ...) MILVOR2_REPORT_PRINTF(4, 5);

    // The gate of a section: the controller's protocol version is at least
    // major.minor, any patch.
    bool protocolAtLeast(int major, int minor) const;
    // "Version of Controller is too old." and the section's empty line.
    void writeTooOld();
    // "Error " and the code: the value of a line whose query failed.
    static QString errorText(int code);

private:
    void createMessageReceiver();

    // Section parts (in the section's source file).
    struct RadioList;
    void writeRadioList(const RadioList &list);
    bool writeCameraBlock(int camera);
    bool cameraQuery(QString *reply, const QString &errorLabel, const char *format, int camera,
                     const QByteArray &argument = QByteArray());
    void writeCameraAreas(int camera, const QString &areaCount);
    bool writeCameraCascadeLine(int camera);
    bool pulseboxDivisorIsFixed() const;
    void writePulseboxCard();
    void writeOutputTypeRow(int channel, int type);
    void writeHovrikRow(int number);
    void writeHandRow(int number);
    void writeTableHead(const QStringList &lines);
    int bodyCount(const char *query);
    bool probekitAvailable();
    QString bodyActive(const char *type, int number);
    QString bodyName(const char *type, int number);
    bool bodyCalibrated(const char *type, int number);
    QString bodyTargetLibrary(const char *type, int number);
    QString bodyFilter(const char *type, int number);

    IOManager *ioManager;
    BackendVersions *backendVersions;
    QObject *parentWidget;
    ConfigurationsMessagereceiver *messageReceiver = nullptr;
    QString homePath;
    QString reportPath;
    QString frontendVersionInfo;
    QDateTime lastFrontendUpdate;
    // "<type> b<nn>" to the target-library target whose custom calibration
    // that body carries; kept between reports.
    QMap<QString, QString> customCalibrationTargets;

    std::function<QDateTime()> m_now;
    std::function<LocalNetwork()> m_localNetwork;
    QString m_programPath;
    bool m_appendFailed = false;
    bool m_linkFailed = false;
    QString m_writePath;

    QString writePath() const { return m_writePath.isEmpty() ? reportPath : m_writePath; }
    void noteQueryResult(int result);
};

#endif
