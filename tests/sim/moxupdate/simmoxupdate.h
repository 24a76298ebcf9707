#ifndef MILVOR2_SIMMOXUPDATE_H
#define MILVOR2_SIMMOXUPDATE_H

// The simulated controller's update: the block commands of system and
// camera update images ("milvor2 set system update|ctupdt N n TEXT",
// "milvor2 set camera update cNN N n TEXT"), decoded here on their own
// (base64 alphabet over a bit stream taken least significant bit first) and
// put together per section; the redirect of the next sections to a slave
// ("system redirect_update <slave>|none"); the camera versions and the
// controller's hardware list. A complete section raises the version that
// its kind updates on the controller it was sent to.
//
// Refused or late blocks are the simulator's fault rules (overrideReply,
// delayReply) on the block's command text, e.g. "milvor2 set system update
// 3 3 ".

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

class ControllerSim;

struct SimUpdateSection
{
    QString target;       // "none" (the master) or the slave's name; "c01".. for cameras
    QByteArray word;      // "update", "ctupdt" or "camera"
    int blockCount = 0;
    QByteArray bytes;     // the blocks' bytes, decoded, in order
    bool broken = false;  // a block out of order or a text outside the alphabet
};

struct SimUpdateScript
{
    // Versions reported once a section of the kind is complete (empty: the
    // version stays).
    QString systemVersionAfterUpdate = QStringLiteral("v2.14.1");
    QString controllerVersionAfterUpdate = QStringLiteral("v1.5");
    QString cameraVersionAfterUpdate = QStringLiteral("v3.2.0");
};

// What the controller received; shared with the handler thread.
class SimUpdateLog
{
public:
    QList<SimUpdateSection> sections() const;
    QStringList redirects() const;
    void clear();

    void addSection(const SimUpdateSection &section);
    void addRedirect(const QString &target);

private:
    mutable QMutex m_mutex;
    QList<SimUpdateSection> m_sections;
    QStringList m_redirects;
};

std::shared_ptr<SimUpdateLog> installMoxUpdate(ControllerSim &sim, const SimUpdateScript &script);

// An update to try against the simulated controller (controller-sim
// --update-images FOLDER, which scripts/run --updates gives the program
// folder's "controller_update"). The images take the default controller
// (v2.14.1 / v1.4.2) to v2.14.2 / v1.5 in one firmware row, and the cameras
// of the models 0x0401, 0x0402 and 0x0901 from v2.3.4 to v2.4.0; the fourth
// camera's model 0x0a01 has no image. The update area's default script
// reports these versions once the sections are complete.
SimUpdateScript simUpdateDemoScript();
// Writes the images into folder (made when missing); false, with a message,
// when a file cannot be written.
bool writeSimUpdateImages(const QString &folder, QString *error);
// The update images name a camera model by "0x" and four hexadecimal
// digits: every camera whose model word is four such digits without the
// "0x" answers with it in that form, its model description with it.
void nameCameraModelsAsImages(ControllerSim &sim);

// Update image files as the simulator's demo and the benchmarks write them,
// words and longs little-endian as the files hold them.
namespace SimUpdateImage {
void putWord(QByteArray *out, quint16 value);
void putLong(QByteArray *out, quint32 value);
// The data of a section's block number block (from 0), size bytes: byte i
// is (block * 31 + i * 7) & 0xFF.
QByteArray blockData(int block, int size);
// A section: magic, name, block count, a word (the maximum block length of
// a system section, reserved in a camera section), then bytes of blockData
// in blocks of blockLength, the last one shorter where bytes ends.
QByteArray section(quint16 magic, const QByteArray &name, int bytes, int blockLength, bool system);
}

namespace simarea {
// The update commands with simUpdateDemoScript().
void moxupdate(ControllerSim &sim);
}

#endif
