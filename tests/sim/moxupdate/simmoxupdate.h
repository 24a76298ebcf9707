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

namespace simarea {
void moxupdate(ControllerSim &sim);
}

#endif
