#ifndef MILVOR2_FULLBACKUP_H
#define MILVOR2_FULLBACKUP_H

// A full backup of a controller: host name and network settings, cascade
// slaves, the active configuration's id and the controller's packed export
// of all configurations (opaque bytes). One object serves one backup or one
// restore.
//
// File: XML 1.0, UTF-8, no attributes, one element a line, indented by tabs,
// validated against the schema resource ":/XMLSchema_backup_xsd" (stored
// zlib-compressed: a 4-byte big-endian length and the zlib stream):
//
//   <OXA>
//     <OXAFileInfo> filetype "OXABackup", version "v1.0.0"
//     <OXAControllerInfo> name, serial, ptVersion, ctVersion (version
//         texts, "v2.14.1"), systemModel ("20" for the compact model
//         "ZENTIQ", else "0")
//     <OXABackupInfo> type "MOXFull", version "v1.0.0", creationDate
//         ("yyyy-MM-ddTHH:mm:ss", local time)
//     <OXABackupData> net, domain, nameServer, ntpServer, slaves (one
//         slave each; self-closing when there is none), activeConfig,
//         configData (one CDATA section of standard base64)
//
// The readers take the children of the info elements in any order and
// refuse unknown children, a file or backup version other than 1.0.0, a
// configData that is no CDATA section and a version text that does not
// parse. An element without text reads as the empty value (an empty
// version as -1/-1/-1), so every file written here reads back. Why a file
// was refused goes to the debug output only.

#include "backendversions.h"
#include "versiontriple.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class IOManager;
class QXmlStreamReader;
class QXmlStreamWriter;

class FullBackup
{
public:
    FullBackup(IOManager *io, BackendVersions *versions);
    virtual ~FullBackup();

    // False when the file cannot be opened or written completely.
    bool writeToFile(const QString &path);
    // False for a missing or unreadable file and any refused element.
    bool readFromFile(const QString &path);

    // Controller side; each blocks until its last command is answered.
    bool readFromController();
    bool isCompatible() const;
    // Checks every value that goes into a command first (checkValues) and
    // sends nothing when one is bad.
    bool restoreToController(bool withNetwork);
    int downloadConfigurations();     // 0; -1 no configurations; -22 download failed
    int uploadConfigurations();       // 0, or non-zero at the first chunk not sent
    bool getConfigurationList(QStringList *ids);
    bool getImportList(QStringList *items);
    bool getConnectedSlaves(QVector<QString> *names);

    // A backup file is outside input: true when every value a restore sends
    // has the form the controller's command takes (host, domain and slave
    // names: letters, digits, "-" and "."; net: "dhcp", "none" or "ip" with
    // address, mask and gateway or "none"; name server: an address or
    // "none"; time server: letters, digits, "-", "_" and "."), and each
    // command stays within the command length. why names the first bad one.
    bool checkValues(QString *why = nullptr) const;

    // "v2.14.1"; "v2" when the minor part is missing; empty without major.
    static QString versionToString(const VersionTriple &version);
    // The schema's text, taken from its compressed resource; empty when the
    // resource cannot be read.
    static QByteArray schemaText();
    // 1 the file is a valid backup, 0 it is not (or is larger than
    // MaxFileBytes), -1 the schema cannot be used. Validates against the
    // built-in schema only: whatever the file names as its schema location
    // is never fetched, from the network or elsewhere.
    static int validateFile(const QString &path);

    // The largest backup file read: the configurations a backup holds are
    // at most ControllerFileTransfer::MaxFileBytes, 4/3 of that as base64,
    // plus a few kB of settings. A larger file is no backup of this program
    // and would block the window for minutes while it is validated and
    // sent.
    enum { MaxFileBytes = 1024 * 1024 };

    QString name;
    QString serial;
    VersionTriple ptVersion;
    VersionTriple ctVersion;
    QString systemModel;
    QVector<QString> slaves;
    QString net;
    QString domain;
    QString nameServer;
    QString ntpServer;
    QString activeConfig;
    QByteArray configData;

private:
    void write_OXAFileInfo_toFile(QXmlStreamWriter &xml);
    void write_OXAControllerInfo_toFile(QXmlStreamWriter &xml);
    void write_OXABackupInfo_toFile(QXmlStreamWriter &xml);
    void write_OXABackupData_toFile(QXmlStreamWriter &xml);
    bool read_OXA_fromFile(QXmlStreamReader &xml);
    bool read_OXAFileInfo_fromFile(QXmlStreamReader &xml);
    bool read_OXAControllerInfo_fromFile(QXmlStreamReader &xml);
    bool read_OXABackupInfo_fromFile(QXmlStreamReader &xml);
    bool read_OXABackupData_fromFile(QXmlStreamReader &xml);
    bool read_slaves_fromFile(QXmlStreamReader &xml);

    int sendQuiet(int timeoutMs, char *reply, const QByteArray &command);

    IOManager *m_io;
    BackendVersions *m_versions;
};

#endif
