/*
 * A queue of message texts behind a mutex, shared through a shared_ptr between the SimMessageQueue
 * handle and a command handler on the simulator. post appends a text, pending counts the texts,
 * and each "milvor2 getmsg" removes the oldest one, so texts come out in the order they were
 * posted.
 */
#include "simmessages.h"

#include "controllersim.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>

struct SimMessageQueueState
{
    // Mutable so that the const pending() can still lock it.
    mutable QMutex mutex;
    QList<QByteArray> messages;
};

SimMessageQueue::SimMessageQueue() : m_state(std::make_shared<SimMessageQueueState>()) {}

void SimMessageQueue::post(const QByteArray &text)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->messages.append(text);
}

int SimMessageQueue::pending() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->messages.size();
}

std::shared_ptr<SimMessageQueue> installMessageQueue(ControllerSim &sim)
{
    std::shared_ptr<SimMessageQueue> queue(new SimMessageQueue);
    // The handler keeps the state alive for as long as the simulator runs.
    std::shared_ptr<SimMessageQueueState> state = queue->m_state;
    // Only an exact "milvor2 getmsg" matches, so trailing text does not; for any other command the
    // handler returns false and the other handlers see it.
    sim.addCommandHandler([state](SimState &, const QByteArray &command, QByteArray *reply) {
        if (command != "milvor2 getmsg")
            return false;
        QMutexLocker lock(&state->mutex);
        *reply = state->messages.isEmpty() ? QByteArray("milvor2 ok") : "milvor2 msg " + state->messages.takeFirst();
        return true;
    });
    return queue;
}

// The returned handle is dropped, so nothing can post; the handler's own copy of the state keeps
// answering "milvor2 ok".
void simarea::messages(ControllerSim &sim)
{
    installMessageQueue(sim);
}
