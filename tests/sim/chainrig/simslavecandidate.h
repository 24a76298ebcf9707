#ifndef MILVOR2_SIMSLAVECANDIDATE_H
#define MILVOR2_SIMSLAVECANDIDATE_H

// A controller that could become a slave, as the cascaded system dialog
// checks it directly: UDP port 50105 on a loopback address of its own,
// answering "milvor2 get system version|access|can_slave" with
// "milvor2 set system <name> <value>" and a NUL, other texts with an error
// reply. A thread of its own serves the port, so a test may block its GUI
// thread in a check meanwhile. Test fixture only.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <memory>

struct SimSlaveCandidateState;

class SimSlaveCandidate
{
public:
    enum class Source {
        Own,             // the candidate's address and port 50105
        ForeignAddress,  // another loopback address, port 50105
        ForeignPort,     // the candidate's address, another port
    };

    SimSlaveCandidate();
    ~SimSlaveCandidate();

    // Binds port 50105 on the address, and the foreign sources beside it.
    bool start(const QHostAddress &address);
    // Tries loopback addresses from an offset of the process id.
    bool startOnFreeAddress();
    QHostAddress address() const;
    QString addressText() const;

    void setVersion(const QString &version);   // "v2.6.0" by default
    void setAccess(const QString &access);     // "full"
    void setCanSlave(const QString &canSlave); // "yes"
    // Where the answers come from.
    void setAnswerSource(Source source);
    // Answers after the first one go unanswered.
    void setSilentAfterFirst(bool silent);
    // Every answer is padded after its NUL to this many bytes (0: not padded).
    void setAnswerBytes(int bytes);
    // Before each answer, a datagram "milvor2 err -1 \"decoy\"" from each
    // foreign source.
    void setDecoys(bool decoys);

    // The questions that arrived, each up to its NUL.
    QList<QByteArray> questions() const;

private:
    std::shared_ptr<SimSlaveCandidateState> d;
};

#endif
