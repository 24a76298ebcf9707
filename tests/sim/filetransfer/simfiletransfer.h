#ifndef MILVOR2_SIMFILETRANSFER_H
#define MILVOR2_SIMFILETRANSFER_H

// The simulated controller's configurations and its file store.
//
// Configurations: id, description, owner and password, one of them active.
// Gets "config number_of_configs", "config config tNN", "config
// active_config", "config desc" and "config owner" (of the active one),
// "config desc_of_config <id>", "config owner_of_config <id>", "config
// config_has_password <id>"; sets "config active_config <id>", "config desc
// <text>", "config owner <text>"; commands "milvor2 config clone_config <new>
// <source>" (the clone, described "copy of " and the source's description,
// becomes active; refused while setRefuseClone is on), "milvor2 config
// new_config <id>" (a configuration with default settings, made active) and
// "milvor2 config delete_config <id>" (not "standard", not a locked one).
//
// Passwords: "config new_password none|'<pw>'" unlocks or locks the active
// configuration; "config password '<pw>'" and "config super_password '<pw>'"
// are remembered, and "config is_changeable" answers "yes" when the active
// configuration has no password, the password given last is its password, or
// the super password given last is the controller's (a one-character value
// takes that back).
//
// File store: "system upload cancel" and "system upload <count> <index>
// <text>" assemble an upload (chunks in order, from 1, count unchanged);
// "system import available" ("<n> config", or "0 unknown" when the upload is
// no package), "system import item iNN" ("<id> '<owner>' '<description>'")
// and "system import config <id>" (refused while the id exists) read it.
// "system download cancel", "system download prepare config <id>" (a stored
// id or "__base"), "system download available" ("yes" once something is
// prepared) and "system download <n>" ("<count> '<text>'", 100 bytes a
// chunk) hand out a package of the prepared configurations.
//
// Package (the simulator's own format): "SIMCONFIGPACKAGE 1\n", then one
// line per item: id, owner, description and the settings in hex, separated
// by tabs. "__base" stands for the controller's base settings.
//
// Cascade: "milvor2 cascade sub_slave <name>", "milvor2 cascade add_slave
// <name>" (only a slave found by a scan) and "milvor2 cascade
// add_scanned_slave <name>" (a slave on the network counts as found) change
// "cascade number_of_connected_slaves" and "cascade connected_slave dNN".
//
// The network settings of a restore ("system hostname", "system net",
// "system domainname", "system nameserver", "system ntp_server") are plain
// parameters of the store.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class ControllerSim;
struct SimFileStore;

struct SimConfiguration
{
    QString id;
    QString description;
    QString owner;
    QString password;                    // empty: not locked
    QByteArray settings = QByteArray(40, 's');
};

class SimFileTransfer
{
public:
    // Adds the command handler to sim; installs the default configurations
    // ("standard", active) and the network defaults missing from the store.
    explicit SimFileTransfer(ControllerSim &sim);

    void setConfigurations(const QList<SimConfiguration> &configurations, const QString &active);
    QList<SimConfiguration> configurations() const;
    QStringList configurationIds() const;
    SimConfiguration configuration(const QString &id) const;   // empty id when unknown
    QString activeConfiguration() const;

    void setSuperPassword(const QString &password);   // "oxa-super" by default
    void setRefuseClone(bool refuse);
    bool superPasswordGranted() const;

    QByteArray uploaded() const;         // the assembled upload
    QStringList prepared() const;        // ids prepared for download

    // Slaves on the network that add_scanned_slave finds, and slaves already
    // found by a scan (add_slave takes them at once).
    void setReachableSlaves(const QStringList &names);
    void setScannedSlaves(const QStringList &names);
    static void setConnectedSlaves(ControllerSim &sim, const QStringList &names);
    static QStringList connectedSlaves(const ControllerSim &sim);

    static QByteArray package(const QList<SimConfiguration> &items);
    static SimConfiguration baseItem();

private:
    std::shared_ptr<SimFileStore> d;
};

// The transfer text as the simulator reads and writes it (shared with the
// areas that move files of their own through "system upload" and
// "system download").
QByteArray simTransferEncode(const QByteArray &bytes);
bool simTransferDecode(const QByteArray &text, QByteArray *bytes);

namespace simarea {
void filetransfer(ControllerSim &sim);
}

#endif
