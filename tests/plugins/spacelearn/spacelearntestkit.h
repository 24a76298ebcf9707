#ifndef MILVOR2_SPACELEARNTESTKIT_H
#define MILVOR2_SPACELEARNTESTKIT_H

// What the room calibration tests share: a simulated controller with the
// room calibration area, a connection to it, and an operator who acts on
// whatever modal window is open.

#include "backendversions.h"
#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "recording.h"
#include "simcalibration.h"
#include "simspacelearn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include "testmain.h"

#include <functional>
#include <memory>

namespace SpacelearnTest {

inline BackendVersions versions(int protocolMinor = 18, const QString &model = QString())
{
    return BackendVersions(VersionTriple(2, 14, 1), VersionTriple(1, protocolMinor, -1), VersionTriple(1, 4, 2), model);
}

// A quick room run: no pause, 200 ms, camera progress.
inline SimCalibrationType quickRoomRun(int runMs = 200)
{
    SimCalibrationType room = roomCalibrationType();
    room.steps[0].runMs = runMs;
    room.calculateMs = 50;
    return room;
}

// Configuration with the given number of "arc6" cameras, all calibrated.
inline SimRoomConfiguration configuration(const QString &id, const QString &description, int cameras,
                                          const QString &password = QStringLiteral("no"))
{
    SimRoomConfiguration config{id, description, QStringLiteral("admin"), password, {}};
    for (int c = 1; c <= cameras; ++c)
        config.cameras.append({QStringLiteral("arc6"), QString::number(30410 + c), simRoomCalibration(c)});
    return config;
}

struct Fixture
{
    ControllerSim sim;
    RecordingBoxProvider boxes;
    RecordingReceiver events;
    std::unique_ptr<IOManagerUdpTcp> io;
    uint16_t dataPort = 0;

    bool start(const SimSpacelearnScript &script = defaultSpacelearnScript(),
               const SimCalibrationType &room = quickRoomRun())
    {
        installSpacelearn(sim, script);
        addCalibrationType(sim, room);
        if (!sim.startOnFreeAddress())
            return false;
        io.reset(new IOManagerUdpTcp(&boxes));
        io->registerReceiver("standard", &events);
        const QByteArray host = sim.addressText().toLatin1();
        return io->connectToController(host.constData(), sim.port(), &dataPort) == 0;
    }
    ~Fixture()
    {
        if (io)
            io->unregisterReceiver("standard", &events);
    }

    // The commands since the last clear, without the connection's own
    // reads of "status active" around tracking and calibration commands.
    QStringList commands() const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (c != QLatin1String("milvor2 get status active"))
                out << c;
        return out;
    }
};

// Acts on modal windows as an operator would: each modal window that opens
// is handed to the first matching step, in order; a step returns true when
// it is done with that window. Fails the test when a window stays open
// without a step for 10 s.
class Operator : public QObject
{
public:
    using Step = std::function<bool(QWidget *modal)>;

    Operator()
    {
        connect(&m_timer, &QTimer::timeout, this, &Operator::look);
        m_timer.start(5);
        m_clock.start();
    }
    void then(const Step &step) { m_steps.append(step); }
    bool done() const { return m_steps.isEmpty(); }
    QStringList boxTexts;
    QStringList boxTitles;

    // Presses the button with this text (mnemonic ignored) of a modal
    // window, from the event loop: a box the click opens then runs outside
    // this operator's own timer call, where the operator can answer it.
    static bool press(QWidget *modal, const QString &text)
    {
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
            if (b->text().remove(QLatin1Char('&')) == text && b->isVisible()) {
                QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
                return true;
            }
        }
        return false;
    }
    // A step that answers a message box with a button and records it.
    Step answerBox(const QString &button)
    {
        return [this, button](QWidget *modal) {
            auto box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return false;
            boxTitles << box->windowTitle();
            boxTexts << box->text();
            return press(box, button);
        };
    }

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != m_handled)
            m_handled = nullptr;
        if (!modal || !modal->isVisible()) {
            m_clock.restart();
            return;
        }
        // A window a step has finished with is still open until its click
        // has run; the next step waits for the next window.
        if (modal != m_handled && !m_steps.isEmpty() && m_steps.first()(modal)) {
            m_steps.removeFirst();
            m_handled = modal;
            m_clock.restart();
            return;
        }
        if (m_clock.elapsed() > 10000) {
            QTest::qFail(qPrintable("no step for the open window " + modal->windowTitle()), __FILE__, __LINE__);
            if (auto dialog = qobject_cast<QDialog *>(modal))
                dialog->done(0);
            m_clock.restart();
        }
    }

    QList<Step> m_steps;
    QWidget *m_handled = nullptr;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

template <typename W>
W *child(QObject *parent, const char *name)
{
    W *w = parent->findChild<W *>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

}

#endif
