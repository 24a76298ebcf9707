#ifndef MILVOR2_SIMMESSAGES_H
#define MILVOR2_SIMMESSAGES_H

// The simulated controller's message queue. "milvor2 getmsg" (TCP or UDP)
// takes the oldest queued message and answers "milvor2 msg " followed by
// its text, or "milvor2 ok" when none waits.

#include <QByteArray>

#include <memory>

class ControllerSim;
struct SimMessageQueueState;

class SimMessageQueue
{
public:
    // Thread-safe.
    void post(const QByteArray &text);
    int pending() const;

private:
    friend std::shared_ptr<SimMessageQueue> installMessageQueue(ControllerSim &sim);
    SimMessageQueue();
    std::shared_ptr<SimMessageQueueState> m_state;
};

// Adds the command handler; call once per simulator. The queue stays usable
// for as long as the caller keeps it.
std::shared_ptr<SimMessageQueue> installMessageQueue(ControllerSim &sim);

namespace simarea {
// An empty queue nobody posts to.
void messages(ControllerSim &sim);
}

#endif
