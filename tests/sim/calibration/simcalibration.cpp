/*
 * Simulates calibration runs as a timed state machine, one per simulator. installCalibration
 * writes each type's "cal ..." parameters and registers a handler whose CalibrationMachine answers
 * start, start_step and stop, and the run's "status" gets. begin turns a run into a list of
 * phases. Every command first calls advance, which walks past the phases whose time has elapsed,
 * so the state moves on only when a command arrives. Progress values are computed from the current
 * phase and the clock, and finish freezes them when the run ends or is stopped. s_machines maps
 * each simulator to its machine, so addCalibrationType can extend a live one.
 */
#include "simcalibration.h"

#include "controllersim.h"
#include "simparameters.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

// Builds the controller's error line: errorReply(-3, "x") gives milvor2 err -3 "x".
QByteArray errorReply(int code, const char *text)
{
    return "milvor2 err " + QByteArray::number(code) + " \"" + text + '"';
}

// Step words are zero-padded to two digits: 2 gives "s02" and 12 gives "s12". start_step and the
// per-step parameter names use this form.
QString stepWord(int step)
{
    return QStringLiteral("s%1").arg(step, 2, 10, QLatin1Char('0'));
}

// Six fixed decimals, the form of every progress value: 0.5 gives "0.500000".
QString number(double v)
{
    return QString::number(v, 'f', 6);
}

// Phases of one run in order: optional pause 1, then per step an optional
// hold (steps after the first) and the step itself, then calculating.
struct Phase
{
    // Pause1 carries step 1 and Calculate carries the last step number, so stepActive and
    // stepProgress have a step to print for every kind.
    enum Kind { Pause1, Hold, Step, Calculate } kind;
    int step;    // 1-based
    int lengthMs; // -1: until start_step
};

class CalibrationMachine
{
public:
    explicit CalibrationMachine(const SimCalibrationScript &script) : m_script(script) {}

    // Returns true with *reply set when the command belongs to the machine. Returning false passes
    // the command on to the other handlers or the store.
    bool handle(SimState &state, const QByteArray &command, QByteArray *reply);
    // Only while the simulator is not running: a running type is referred to.
    void addType(const SimCalibrationType &type) { m_script.types.append(type); }

private:
    const SimCalibrationType *findType(const QString &name) const
    {
        for (const SimCalibrationType &t : m_script.types)
            if (t.name == name)
                return &t;
        return nullptr;
    }
    void begin(const SimCalibrationType *type);
    void advance(SimState &state);
    // Ends the run; progress and step progress keep their last values.
    void finish(SimState &state, const QString &ending);
    QString stepActive() const;
    double progress() const;
    QString stepProgress() const;
    double fraction() const;
    double cameraProgress(int camera, int cameras) const;

    SimCalibrationScript m_script;
    const SimCalibrationType *m_type = nullptr; // running type, null when idle
    // m_phase indexes this list. The progress methods read it only while m_type is set, because
    // after finish m_phase is left equal to the list's size.
    QList<Phase> m_phases;
    int m_phase = 0;
    QElapsedTimer m_clock;
    // Clock time at which the current phase counts as begun. advance adds each ended phase's
    // nominal length rather than the time at which the end was noticed, so a late command does not
    // push back the phases that follow.
    qint64 m_phaseStartMs = 0;
    QString m_lastEnding = QStringLiteral("none");
    // Values frozen by finish, which progress and stepProgress return while idle. Before any run
    // they read 0 and "1 0.000000".
    double m_endProgress = 0.0;
    QString m_endStepProgress = QStringLiteral("1 ") + number(0.0);
    // The answer to "status err". It changes only when a run ends with the "err" ending.
    QString m_lastError = QStringLiteral("0 \"no error\"");
};

// Expands the type into phases. Example: two steps with holdBeforeNextStep and pause1Ms 300 give
// Pause1(300), Step 1, Hold (waits for start_step s02), Step 2 and Calculate. A step's length
// includes its stall, and qMax makes a negative stallMs add nothing.
void CalibrationMachine::begin(const SimCalibrationType *type)
{
    m_type = type;
    m_phases.clear();
    if (type->pause1Ms > 0)
        m_phases.append({Phase::Pause1, 1, type->pause1Ms});
    for (int i = 0; i < type->steps.size(); ++i) {
        if (i > 0 && type->holdBeforeNextStep)
            m_phases.append({Phase::Hold, i + 1, -1});
        const SimCalibrationStep &step = type->steps.at(i);
        m_phases.append({Phase::Step, i + 1, step.runMs + qMax(0, step.stallMs)});
    }
    // With no steps the Calculate phase still reports step 1.
    m_phases.append({Phase::Calculate, qMax(1, int(type->steps.size())), type->calculateMs});
    m_phase = 0;
    m_clock.start();
    m_phaseStartMs = 0;
}

void CalibrationMachine::finish(SimState &state, const QString &ending)
{
    // A run stopped before its phases ran out keeps the progress it had reached. A completed run
    // reads as fully done: two steps give progress 1 and "2 1.000000".
    if (m_phase < m_phases.size()) {
        m_endProgress = progress();
        m_endStepProgress = stepProgress();
    } else {
        const int n = qMax(1, int(m_type->steps.size()));
        m_endProgress = 1.0;
        m_endStepProgress = QString::number(n) + ' ' + number(1.0);
    }
    // Once m_type is cleared, the getters answer the frozen values. The ending also becomes the
    // simulator's status.
    m_type = nullptr;
    m_lastEnding = ending;
    state.status = ending;
}

// Moves through the timed phases that have run out by now.
void CalibrationMachine::advance(SimState &state)
{
    if (!m_type)
        return;
    const qint64 now = m_clock.elapsed();
    // A Hold phase has length -1 and stops the walk here. Only start_step moves past it.
    while (m_phase < m_phases.size()) {
        const Phase &p = m_phases.at(m_phase);
        if (p.lengthMs < 0 || now - m_phaseStartMs < p.lengthMs)
            return;
        m_phaseStartMs += p.lengthMs;
        ++m_phase;
    }
    // Reached only when every phase has passed. An "err" ending records the configured error, and
    // the finished callback writes its results to the store before the run is closed.
    if (m_type->ending == QLatin1String("err"))
        m_lastError = m_type->error;
    if (m_type->finished)
        m_type->finished(state.params);
    finish(state, m_type->ending);
}

// Share of the current phase that is done, from 0 to 1; holds and zero-length phases count as 0.
// Stalled time is taken out. Example: runMs 1000, stallAt 0.5 and stallMs 400 give stallStart 500.
// At elapsed 700 the share is max(500, 300)/1000 = 0.5, at 1000 it is 600/1000 = 0.6, and at 1400
// it reaches 1.0.
double CalibrationMachine::fraction() const
{
    const Phase &p = m_phases.at(m_phase);
    if (p.lengthMs <= 0)
        return 0.0;
    qint64 elapsed = m_clock.elapsed() - m_phaseStartMs;
    int lengthMs = p.lengthMs;
    if (p.kind == Phase::Step) {
        const SimCalibrationStep &step = m_type->steps.at(p.step - 1);
        if (step.stallAt >= 0 && step.stallMs > 0) {
            // The time of the stall does not count.
            const qint64 stallStart = qint64(step.stallAt * step.runMs);
            if (elapsed > stallStart)
                elapsed = qMax(stallStart, elapsed - step.stallMs);
            lengthMs = step.runMs;
            if (lengthMs <= 0)
                return 0.0;
        }
    }
    return qBound(0.0, double(elapsed) / lengthMs, 1.0);
}

// Camera i of n is done when the run has reached 0.5 + 0.5 i / n.
double CalibrationMachine::cameraProgress(int camera, int cameras) const
{
    // Example: two cameras at progress 0.6. Camera 1 is done at 0.75 and reports 0.8; camera 2 is
    // done at 1.0 and reports 0.6. The last camera always reads the run's own progress.
    const double doneAt = 0.5 + 0.5 * camera / qMax(1, cameras);
    return qMin(1.0, progress() / doneAt);
}

QString CalibrationMachine::stepActive() const
{
    // While idle, step_active reports how the last run ended, and "none" before any run.
    if (!m_type)
        return m_lastEnding;
    const Phase &p = m_phases.at(m_phase);
    switch (p.kind) {
    case Phase::Pause1:
        return QStringLiteral("pause 1");
    case Phase::Hold:
        // A hold names the step it waits to start, so the hold before step 2 reads "pause 2".
        return QStringLiteral("pause %1").arg(p.step);
    case Phase::Step:
    // The calculation still reports the last step as active.
    case Phase::Calculate:
        return QStringLiteral("cal %1").arg(p.step);
    }
    return QString();
}

// Overall progress over n steps. A hold before step k gives (k-1)/n and step k gives
// (k-1+fraction)/n, so step 2 of 2 at half way reads 0.75.
double CalibrationMachine::progress() const
{
    if (!m_type)
        return m_endProgress;
    const int n = qMax(1, int(m_type->steps.size()));
    const Phase &p = m_phases.at(m_phase);
    switch (p.kind) {
    case Phase::Pause1:
        return 0.0;
    case Phase::Hold:
        return double(p.step - 1) / n;
    case Phase::Step:
        return (p.step - 1 + fraction()) / n;
    case Phase::Calculate:
        return 1.0;
    }
    return 0.0;
}

// The step number with that step's own share. During the hold before step k it reports step k-1 as
// fully done.
QString CalibrationMachine::stepProgress() const
{
    if (!m_type)
        return m_endStepProgress;
    const Phase &p = m_phases.at(m_phase);
    switch (p.kind) {
    case Phase::Pause1:
        return QStringLiteral("1 ") + number(0.0);
    case Phase::Hold:
        return QString::number(p.step - 1) + ' ' + number(1.0);
    case Phase::Step:
        return QString::number(p.step) + ' ' + number(fraction());
    case Phase::Calculate:
        return QString::number(p.step) + ' ' + number(1.0);
    }
    return QString();
}

bool CalibrationMachine::handle(SimState &state, const QByteArray &command, QByteArray *reply)
{
    // Brings the run up to date first, so every answer and the start check see the current phase.
    advance(state);
    const QStringList words = SimParameterStore::splitWords(QString::fromLatin1(command));
    if (words.size() < 3 || words.at(0) != QLatin1String("milvor2"))
        return false;
    const QString verb = words.at(1);

    if (verb == QLatin1String("tracking")) {
        // Starting or stopping a measurement ends a calibration run.
        if (m_type)
            finish(state, QStringLiteral("none"));
        // Returns false so that the tracking command is still answered by the other handlers.
        return false;
    }

    if (verb == QLatin1String("cal") && words.size() >= 4) {
        const SimCalibrationType *type = findType(words.at(2));
        const QString action = words.at(3);
        if (!type)
            return false; // another family's calibration, or unknown
        if (action == QLatin1String("start") && words.size() == 4) {
            // A run may start only when none is going and the status is "none" or "err". Otherwise
            // the command is refused with -3.
            if (m_type || (state.status != QLatin1String("none") && state.status != QLatin1String("err"))) {
                *reply = errorReply(-3, "calibration not possible now");
                return true;
            }
            begin(type);
            state.status = QStringLiteral("cal");
            if (type->started)
                type->started(state.params);
            *reply = "milvor2 ok";
            return true;
        }
        if (action == QLatin1String("start_step") && words.size() == 5) {
            // Accepted only from the running type while it holds, and only for the step it waits
            // for. m_type is compared first, so m_phases is not indexed when idle. Resetting the
            // phase time to now keeps the hold's length out of the step's progress.
            if (m_type == type && m_phases.at(m_phase).kind == Phase::Hold
                && SimParameterStore::wordsMatch(words.at(4), stepWord(m_phases.at(m_phase).step))) {
                m_phaseStartMs = m_clock.elapsed();
                ++m_phase;
                *reply = "milvor2 ok";
            } else {
                *reply = errorReply(-4, "step not waiting");
            }
            return true;
        }
        // Stop answers ok even when no run of this type is going. A matching run is ended without
        // its finished callback.
        if (action == QLatin1String("stop") && words.size() == 4) {
            if (m_type == type)
                finish(state, QStringLiteral("none"));
            *reply = "milvor2 ok";
            return true;
        }
        *reply = errorReply(-1, "unknown command");
        return true;
    }

    // Camera progress is answered only when some type of the script asks for it. Otherwise the
    // store answers the get like any other parameter.
    if (verb == QLatin1String("get") && words.size() == 5 && words.at(2) == QLatin1String("status")
        && words.at(3) == QLatin1String("camera_progress")) {
        if (!std::any_of(m_script.types.cbegin(), m_script.types.cend(),
                         [](const SimCalibrationType &t) { return t.cameraProgress; }))
            return false;
        const int cameras = state.params.value(QStringLiteral("camera number_of_cameras")).toInt();
        // Camera words run from c01 up to the store's number_of_cameras. A word that matches none
        // of them gives -2.
        for (int c = 1; c <= cameras; ++c) {
            const QString camera = QStringLiteral("c%1").arg(c, 2, 10, QLatin1Char('0'));
            if (SimParameterStore::wordsMatch(words.at(4), camera)) {
                *reply = "milvor2 set status camera_progress " + camera.toLatin1() + ' '
                    + number(cameraProgress(c, cameras)).toLatin1();
                return true;
            }
        }
        *reply = errorReply(-2, "unknown camera");
        return true;
    }

    // "active" is taken only during a run, so while idle the store's own value answers it.
    if (verb == QLatin1String("get") && words.size() == 4 && words.at(2) == QLatin1String("status")) {
        const QString what = words.at(3);
        QString value;
        if (what == QLatin1String("active") && m_type)
            value = QStringLiteral("cal");
        else if (what == QLatin1String("step_active"))
            value = stepActive();
        else if (what == QLatin1String("progress"))
            value = number(progress());
        else if (what == QLatin1String("step_progress"))
            value = stepProgress();
        else if (what == QLatin1String("err"))
            value = m_lastError;
        else
            return false;
        *reply = "milvor2 set status " + what.toLatin1() + ' ' + value.toLatin1();
        return true;
    }
    return false;
}

}

namespace {

// The machine of each simulator, for addCalibrationType. A simulator owns
// its machine through its handler; an entry of one that is gone has expired.
QMutex s_machinesMutex;
QHash<const ControllerSim *, std::weak_ptr<CalibrationMachine>> s_machines;

// Writes the parameters the front end reads for a type. number_of_steps falls back to the count of
// steps, for example "1" for a one-step type.
void setTypeParameters(ControllerSim &sim, const SimCalibrationType &type)
{
    sim.setParameter("cal type_desc " + type.name, type.description);
    sim.setParameter("cal available " + type.name, type.available);
    sim.setParameter("cal number_of_steps " + type.name,
                     type.numberOfSteps.isEmpty() ? QString::number(type.steps.size()) : type.numberOfSteps);
    for (int i = 0; i < type.steps.size(); ++i) {
        const SimCalibrationStep &step = type.steps.at(i);
        const QString suffix = ' ' + type.name + ' ' + stepWord(i + 1);
        sim.setParameter("cal step_pause" + suffix, step.pause);
        sim.setParameter("cal step_desc" + suffix, step.description);
        sim.setParameter("cal step_duration" + suffix, step.duration);
    }
}

}

// Looks up the live machine under the lock. If the simulator has none, or its machine has expired,
// a new machine is installed with this type alone. Otherwise the type's parameters are written and
// the type is appended to that machine's script.
void addCalibrationType(ControllerSim &sim, const SimCalibrationType &type)
{
    std::shared_ptr<CalibrationMachine> machine;
    {
        QMutexLocker lock(&s_machinesMutex);
        machine = s_machines.value(&sim).lock();
    }
    if (!machine) {
        installCalibration(sim, SimCalibrationScript{{type}});
        return;
    }
    setTypeParameters(sim, type);
    machine->addType(type);
}

void installCalibration(ControllerSim &sim, const SimCalibrationScript &script)
{
    for (const SimCalibrationType &type : script.types)
        setTypeParameters(sim, type);
    // The handler's lambda owns the machine, and the map holds only a weak reference, so the entry
    // expires with the handler.
    auto machine = std::make_shared<CalibrationMachine>(script);
    {
        QMutexLocker lock(&s_machinesMutex);
        // A second install for the same simulator replaces the map entry, so addCalibrationType
        // then reaches the newer machine.
        s_machines.insert(&sim, machine);
    }
    sim.addCommandHandler([machine](SimState &state, const QByteArray &command, QByteArray *reply) {
        return machine->handle(state, command, reply);
    });
}

// Adds the quotes here. The duration is written in seconds with one decimal, so 3000 ms gives
// "3.0", while runMs keeps the real length.
SimCalibrationType oneStepCalibration(const QString &name, const QString &description, const QString &stepDescription,
                                      int runMs, int calculateMs)
{
    SimCalibrationStep step;
    step.description = QLatin1Char('"') + stepDescription + QLatin1Char('"');
    step.duration = QString::number(runMs / 1000.0, 'f', 1);
    step.runMs = runMs;
    SimCalibrationType type;
    type.name = name;
    type.description = QLatin1Char('"') + description + QLatin1Char('"');
    type.steps = {step};
    type.calculateMs = calculateMs;
    return type;
}

SimCalibrationScript defaultCalibrationScript()
{
    SimCalibrationStep scanStep;
    scanStep.pause = QStringLiteral("no 0");
    scanStep.description = QStringLiteral("\"Keep the volume free of markers\"");
    scanStep.duration = QStringLiteral("1.5");
    scanStep.runMs = 1500;
    SimCalibrationType reflexScan;
    reflexScan.name = QStringLiteral("reflex_scan");
    reflexScan.description = QStringLiteral("\"Static reflex scan\"");
    reflexScan.steps = {scanStep};
    reflexScan.calculateMs = 100;
    // After the scan, every camera gets its scanned-area count. A camera with static reflex skip
    // on also gets one area whose first two numbers rise with its number: camera 1 gives "0.410
    // 0.460 0.400 0.450" and camera 2 gives "0.420 0.470 0.400 0.450".
    reflexScan.finished = [](SimParameterStore &params) {
        const int cameras = params.value(QStringLiteral("camera number_of_cameras")).toInt();
        for (int c = 1; c <= cameras; ++c) {
            const QString camera = QStringLiteral(" c%1").arg(c, 2, 10, QLatin1Char('0'));
            const bool on = params.value(QStringLiteral("camera static_reflex_skip") + camera) == QLatin1String("yes");
            params.set(QStringLiteral("camera number_of_scanned_areas") + camera, on ? QStringLiteral("1") : QStringLiteral("0"));
            if (on) {
                // A reflex near the image centre, a little different per camera.
                const double x0 = 0.4 + 0.01 * c;
                params.set(QStringLiteral("camera scanned_area") + camera + QStringLiteral(" t01"),
                           QStringLiteral("%1 %2 0.400 0.450").arg(x0, 0, 'f', 3).arg(x0 + 0.05, 0, 'f', 3));
            }
        }
    };
    SimCalibrationType identification = oneStepCalibration(
        QStringLiteral("targetlib"), QStringLiteral("Target library identification"),
        QStringLiteral("Show the targets to the cameras"), 5000, 200);
    // At the start, every target the store marks as shown is set to tracked.
    identification.started = [](SimParameterStore &params) {
        const int targets = params.value(QStringLiteral("targetlib number_of_targets")).toInt();
        for (int t = 1; t <= targets; ++t) {
            const QString id = QStringLiteral(" t%1").arg(t, 2, 10, QLatin1Char('0'));
            if (params.value(QStringLiteral("sim targetlib shown") + id) == QLatin1String("yes"))
                params.set(QStringLiteral("targetlib target_status_tracked") + id, QStringLiteral("yes 4 1.0"));
        }
    };
    // The types come in the order body, targetlib, reflex_scan, and installCalibration writes
    // their parameters in that order.
    return SimCalibrationScript{
        {oneStepCalibration(QStringLiteral("body"), QStringLiteral("Body calibration"),
                            QStringLiteral("Move the body through the measurement volume"), 3000, 500),
         identification, reflexScan}};
}

void simarea::calibration(ControllerSim &sim)
{
    installCalibration(sim, defaultCalibrationScript());
}
