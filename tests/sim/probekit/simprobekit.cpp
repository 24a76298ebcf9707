/*
 * Simulates the probekit tools: per-tool parameters, radio devices, a tip calibration, point
 * measurements and the scripted 6dmt, 6dmt2 and 6dmtr data lines. One ProbekitLines per simulator,
 * made by install and found again through a weak-pointer registry, is shared by the command
 * handler, the three line scripts and the test-side setters, all under its mutex. Every command
 * refreshes the line format and counts from the store; tracking start restarts the script clock;
 * start_measurement freezes a tool's current scripted pose for its configured duration, which
 * frameOf reports with button 1 held. install reuses a live instance, so repeated setters add no
 * second handler.
 */
#include "simprobekit.h"

#include "controllersim.h"
#include "simcalibration.h"
#include "simparameters.h"
#include "simtracking.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QVector>

#include <algorithm>
#include <memory>

namespace {

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString body(int n)
{
    return QLatin1Char('b') + twoDigits(n);
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

QByteArray err(const char *text)
{
    // Every error built here carries code -1; the not-measuring reply in handle uses -5 instead.
    return QByteArray("milvor2 err -1 \"") + text + '"';
}

const QByteArray Ok("milvor2 ok");

QByteArray num(double value, int decimals)
{
    // Fixed-point with the given decimals: num(410.25, 3) is "410.250".
    return QByteArray::number(value, 'f', decimals);
}

// What the line scripts need of the store, refreshed from every command the
// area sees (the main window polls the status every 200 ms), and the
// scripts themselves. Shared between the command handler and the line
// scripts, which run in the simulator thread, and the test thread.
struct ProbekitLines
{
    QMutex mutex;
    // true selects the 6dmt layout; toolLines asked for the other layout then returns no line.
    bool oldFormat = false;
    // Both counts are clamped to 0..99 whenever they are taken from the store.
    int tools = 0;
    int references = 0;
    QList<SimToolScript> scripts;
    // Script clock, restarted by tracking start and setProbekitToolScripts; while invalid it reads
    // as 0.
    QElapsedTimer clock;
    // The measurements started on the controller, on a clock of their own
    // (the script clock restarts with tracking).
    struct Measurement
    {
        qint64 since = -1;                   // ms on running; negative: none
        // End of the held pose on running's clock; the measurement counts as active only while
        // since is not negative.
        qint64 until = -1;
        double position[3] = {0, 0, 0};
        double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    };
    QElapsedTimer running;
    QVector<Measurement> measurements;
    // start_measurement commands per tool index, counted even when their duration starts no hold.
    QVector<int> started;
    // Fixed seed: the jitter values follow the same sequence in each run.
    QRandomGenerator random{2718};

    // Called with the mutex held.
    SimToolPhase frameOf(int tool, qint64 ms)
    {
        // Starts from the scripted phase; an active measurement then overrides its pose and
        // buttons.
        SimToolPhase p = phaseOf(tool, ms);
        const SimToolScript *s = tool < scripts.size() ? &scripts.at(tool) : nullptr;
        if (tool < measurements.size() && measurements.at(tool).since >= 0) {
            Measurement &m = measurements[tool];
            const qint64 now = running.elapsed();
            // While the measurement lasts, the frozen pose is reported with button bit 0 set; once
            // running passes until, the next frame clears the measurement. A 1.0 s duration
            // started at 5000 ms holds until 6050 ms.
            if (now < m.until) {
                std::copy(m.position, m.position + 3, p.position);
                std::copy(m.rotation, m.rotation + 9, p.rotation);
                p.buttons |= 1u;
                // lostAfter counts from the measurement's start, not the script clock: 0.5 with a
                // start at 5000 ms gives quality -1 from 5500 ms until 6050 ms.
                if (s && s->lostAfter >= 0 && now - m.since >= qint64(s->lostAfter * 1000))
                    p.quality = -1;
            } else {
                m.since = -1;
            }
        }
        // Applied after the override, so a held pose jitters too; each axis gets its own offset in
        // [-jitter, jitter).
        if (s && s->jitter > 0)
            for (double &c : p.position)
                c += (random.generateDouble() * 2 - 1) * s->jitter;
        return p;
    }

    // The tool's measurement for durationS seconds (and 50 ms more, so that
    // the first and the last sample's time stamps lie the whole duration
    // apart), its pose held from now. Called with the mutex held.
    void startMeasurement(int tool, double durationS)
    {
        // Both vectors grow to cover the tool; the start is counted before the duration check, so
        // a zero or negative duration counts without a hold.
        if (measurements.size() <= tool)
            measurements.resize(tool + 1);
        if (started.size() <= tool)
            started.resize(tool + 1);
        ++started[tool];
        if (durationS <= 0)
            return;
        // The pose held is the script's at the current script-clock time, without jitter and
        // without any earlier hold.
        const SimToolPhase now = phaseOf(tool, clock.isValid() ? clock.elapsed() : 0);
        Measurement &m = measurements[tool];
        m.since = running.elapsed();
        // Duration plus 50 ms: 1.5 s gives until = since + 1550.
        m.until = m.since + qint64(durationS * 1000) + 50;
        std::copy(now.position, now.position + 3, m.position);
        std::copy(now.rotation, now.rotation + 9, m.rotation);
    }

    void stopMeasurement(int tool)
    {
        // Ends the hold only; the count in started stays.
        if (tool < measurements.size())
            measurements[tool].since = -1;
    }

    SimToolPhase phaseOf(int tool, qint64 ms) const
    {
        // A tool without phases stands still at x = 100 per tool number: index 1 gives (200, 50,
        // 20).
        SimToolPhase still;
        still.position[0] = 100.0 * (tool + 1);
        still.position[1] = 50.0;
        still.position[2] = 20.0;
        if (tool >= scripts.size() || scripts.at(tool).phases.isEmpty())
            return still;
        const SimToolScript &s = scripts.at(tool);
        qint64 total = 0;
        for (const SimToolPhase &p : s.phases)
            total += p.ms;
        // A looped script wraps time by its total length; otherwise time runs past the phases and
        // the last one holds. Phases of 2000, 1500 and 1000 ms looped: 5000 ms wraps to 500,
        // inside the first phase.
        if (s.loop && total > 0)
            ms %= total;
        for (const SimToolPhase &p : s.phases) {
            if (ms < p.ms)
                return p;
            ms -= p.ms;
        }
        return s.phases.last();
    }

    QList<QByteArray> toolLines(bool wantOld)
    {
        QMutexLocker lock(&mutex);
        // Both 6dmt and 6dmt2 scripts are installed; only the one matching the stored format
        // yields a line, the other an empty list.
        if (oldFormat != wantOld)
            return {};
        const qint64 ms = clock.isValid() ? clock.elapsed() : 0;
        // The header gives the tool count (twice in 6dmt2); each tool follows as an id and quality
        // block, the position, and the nine rotation values with six decimals, buttons limited to
        // their low four bits.
        QByteArray line = wantOld ? QByteArray("6dmt ") + QByteArray::number(tools)
                                  : "6dmt2 " + QByteArray::number(tools) + ' ' + QByteArray::number(tools);
        for (int i = 0; i < tools; ++i) {
            const SimToolPhase p = frameOf(i, ms);
            const QByteArray quality = num(p.quality, 3);
            line += wantOld ? " [" + QByteArray::number(i) + ' ' + quality + ' ' + QByteArray::number(p.buttons & 0xf) + ']'
                            : " [" + QByteArray::number(i) + ' ' + quality + " 4 1.000]";
            line += '[' + num(p.position[0], 3) + ' ' + num(p.position[1], 3) + ' ' + num(p.position[2], 3) + ']';
            line += '[';
            for (int k = 0; k < 9; ++k)
                line += (k ? " " : "") + num(p.rotation[k], 6);
            line += ']';
            // 6dmt2 carries the buttons in a block of their own after the rotation, followed by a
            // constant block.
            if (!wantOld)
                line += '[' + QByteArray::number(p.buttons & 0xf) + "][0.0100 0.0100 0.0150 0.0010 0.0000 -0.0005]";
        }
        return {line};
    }

    QList<QByteArray> referenceLine()
    {
        QMutexLocker lock(&mutex);
        // References take no script: each has quality 1.000, x = -200 per number, and the identity
        // rotation.
        QByteArray line = "6dmtr " + QByteArray::number(references) + ' ' + QByteArray::number(references);
        for (int i = 0; i < references; ++i)
            line += " [" + QByteArray::number(i) + " 1.000][" + num(-200.0 * (i + 1), 3)
                    + " 0.000 0.000][1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000]";
        return {line};
    }
};

// Weak pointers: the registry alone keeps no instance alive.
QMutex s_linesMutex;
QHash<const ControllerSim *, std::weak_ptr<ProbekitLines>> s_lines;

std::shared_ptr<ProbekitLines> linesOf(ControllerSim &sim)
{
    QMutexLocker lock(&s_linesMutex);
    // Null when none was installed for this simulator or the instance has gone.
    return s_lines.value(&sim).lock();
}

void refresh(ProbekitLines &lines, const SimParameterStore &p)
{
    QMutexLocker lock(&lines.mutex);
    // Anything but "yes" selects the 6dmt2 layout; an unparsable count reads as 0.
    lines.oldFormat = p.value(QStringLiteral("probekit output_6dmt")) == QLatin1String("yes");
    lines.tools = qBound(0, p.value(QStringLiteral("probekit number_of_tools")).toInt(), 99);
    lines.references = qBound(0, p.value(QStringLiteral("probekit number_of_references")).toInt(), 99);
}

// The body number of a "bNN" word, 0 when it is none.
int bodyNumber(const QString &word)
{
    // "b03" gives 3; "bx" and "none" give 0, which every caller rejects as out of range.
    if (!word.startsWith(QLatin1Char('b')))
        return 0;
    bool ok = false;
    const int n = word.mid(1).toInt(&ok);
    return ok ? n : 0;
}

bool handle(ProbekitLines &lines, SimState &state, const QByteArray &command, QByteArray *reply)
{
    SimParameterStore &p = state.params;
    // Refreshed on every command, so a count changed by a plain store set reaches the lines with
    // the next command of any kind.
    refresh(lines, p);
    const QStringList w = SimParameterStore::splitWords(QString::fromLatin1(command));
    // Tracking start only restarts the script clock and returns false, so the start itself is
    // still handled elsewhere.
    if (w.size() == 3 && w.at(0) == QLatin1String("milvor2") && w.at(1) == QLatin1String("tracking")
        && w.at(2) == QLatin1String("start")) {
        QMutexLocker lock(&lines.mutex);
        lines.clock.restart();
        return false;
    }
    if (w.size() < 3 || w.at(0) != QLatin1String("milvor2"))
        return false;
    // The range checks below use this stored count unclamped, not lines.tools.
    const int tools = p.value(QStringLiteral("probekit number_of_tools")).toInt();
    // "milvor2 probekit <command> ...": the tool commands.
    if (w.at(1) == QLatin1String("probekit")) {
        if (w.size() == 3 && w.at(2) == QLatin1String("accept_new_calibration")) {
            // The calibration's finished hook leaves the pending body here; accepting marks its
            // tip and body calibrated and sets the pending id to "none", so a second accept fails.
            const QString pending = p.value(QStringLiteral("sim probekit new_calibration"));
            const int n = bodyNumber(pending);
            if (n < 1 || n > tools) {
                *reply = err("no new calibration");
                return true;
            }
            p.set(QStringLiteral("probekit tip_calibrated ") + body(n), QStringLiteral("yes"));
            p.set(QStringLiteral("body calibrated probekit ") + body(n), QStringLiteral("yes"));
            p.set(QStringLiteral("sim probekit new_calibration"), QStringLiteral("none"));
            *reply = Ok;
            return true;
        }
        if (w.size() == 4
            && (w.at(2) == QLatin1String("start_measurement") || w.at(2) == QLatin1String("stop_measurement"))) {
            const int n = bodyNumber(w.at(3));
            if (n < 1 || n > tools) {
                *reply = err("no such tool");
                return true;
            }
            const bool start = w.at(2) == QLatin1String("start_measurement");
            // Starting needs status "mea"; stopping does not.
            if (start && state.status != QLatin1String("mea")) {
                *reply = "milvor2 err -5 \"not measuring\"";
                return true;
            }
            QMutexLocker lock(&lines.mutex);
            // A missing or unparsable measurement_duration reads as 0, which counts the start
            // without a hold.
            if (start)
                lines.startMeasurement(n - 1, p.value(QStringLiteral("probekit measurement_duration ") + body(n)).toDouble());
            else
                lines.stopMeasurement(n - 1);
            *reply = Ok;
            return true;
        }
        return false;
    }
    // "milvor2 set probekit <parameter> ...": the settings beyond the store's.
    if (w.size() < 4 || w.at(2) != QLatin1String("probekit"))
        return false;
    if (w.at(1) == QLatin1String("set") && w.size() >= 5 && w.at(3) == QLatin1String("device")) {
        const int n = bodyNumber(w.at(4));
        // Only "none" alone or "oxawpan" with three more words pass, e.g. "... device b01 oxawpan
        // 0x00c7 0x0031 00042" (nine words); the stored value is those words joined by spaces.
        const bool valid = (w.size() == 6 && w.at(5) == QLatin1String("none"))
                           || (w.size() == 9 && w.at(5) == QLatin1String("oxawpan"));
        if (n < 1 || n > tools || !valid) {
            *reply = err("invalid device");
            return true;
        }
        p.set(QStringLiteral("probekit device ") + body(n), QStringList(w.mid(5)).join(QLatin1Char(' ')));
        *reply = Ok;
        return true;
    }
    if (w.at(1) == QLatin1String("set") && w.size() == 5 && w.at(3) == QLatin1String("output_6dmt")) {
        if (w.at(4) != QLatin1String("yes") && w.at(4) != QLatin1String("no")) {
            *reply = err("yes or no");
            return true;
        }
        p.set(QStringLiteral("probekit output_6dmt"), w.at(4));
        // Refreshed again: the refresh at the top read the old format.
        refresh(lines, p);
        *reply = Ok;
        return true;
    }
    // Other probekit sets and gets fall through to the store.
    return false;
}

std::shared_ptr<ProbekitLines> install(ControllerSim &sim)
{
    // A live instance is reused, so its handler and line scripts are installed once.
    std::shared_ptr<ProbekitLines> lines = linesOf(sim);
    if (lines)
        return lines;
    lines = std::make_shared<ProbekitLines>();
    // running starts here; measurement times are relative to it and it never restarts.
    lines->running.start();
    {
        QMutexLocker lock(&s_linesMutex);
        s_lines.insert(&sim, lines);
    }
    // The lambdas hold shared pointers, keeping the instance alive as long as the simulator keeps
    // them.
    sim.addCommandHandler([lines](SimState &state, const QByteArray &command, QByteArray *reply) {
        return handle(*lines, state, command, reply);
    });
    sim.setScriptedLines(QStringLiteral("6dmt"), [lines](quint64) { return lines->toolLines(true); });
    sim.setScriptedLines(QStringLiteral("6dmt2"), [lines](quint64) { return lines->toolLines(false); });
    sim.setScriptedLines(QStringLiteral("6dmtr"), [lines](quint64) { return lines->referenceLine(); });
    return lines;
}

// Writes every per-tool parameter with three decimals, e.g. tipRadius 1.5 as "1.500", and a fixed
// tip residual of "0.100".
void setToolParameters(ControllerSim &sim, int n, const SimProbekitTool &t)
{
    const QString b = QLatin1Char(' ') + body(n);
    sim.setParameter(QStringLiteral("probekit tip_calibrated") + b, yesNo(t.tipCalibrated));
    sim.setParameter(QStringLiteral("probekit tip_residual") + b, QStringLiteral("0.100"));
    sim.setParameter(QStringLiteral("probekit device") + b, t.device);
    sim.setParameter(QStringLiteral("probekit tip_radius") + b, QString::number(t.tipRadius, 'f', 3));
    sim.setParameter(QStringLiteral("probekit measurement_duration") + b, QString::number(t.duration, 'f', 3));
    sim.setParameter(QStringLiteral("probekit measurement_tip_tolerance") + b, QString::number(t.tipTolerance, 'f', 3));
    sim.setParameter(QStringLiteral("probekit measurement_start_simulation") + b, yesNo(t.startSimulation));
    sim.setParameter(QStringLiteral("probekit measurement_start_angle") + b, QString::number(t.startAngle, 'f', 3));
    sim.setParameter(QStringLiteral("probekit measurement_start_lead_time") + b, QString::number(t.leadTime, 'f', 3));
}

}

void setProbekitTools(ControllerSim &sim, const QList<SimProbekitTool> &tools)
{
    QList<SimTrackedBody> bodies;
    for (const SimProbekitTool &t : tools) {
        SimTrackedBody b;
        b.body.calibrated = t.bodyCalibrated;
        b.extras.toolReference = t.reference > 0 ? body(t.reference) : QStringLiteral("none");
        bodies << b;
    }
    // Body calibration and the tool's reference go through the tracking area's body model under
    // "probekit"; reference 0 becomes "none".
    setTrackedBodies(sim, QStringLiteral("probekit"), bodies);
    // Tools the controller keeps beyond the count answer too (a raised
    // count reads them).
    for (int n = 1; n <= 4; ++n)
        setToolParameters(sim, n, n <= tools.size() ? tools.at(n - 1) : SimProbekitTool());
    // Slots past the list, up to four, get reference "none".
    for (int n = tools.size() + 1; n <= 4; ++n)
        sim.setParameter(QStringLiteral("probekit reference_of_tool ") + body(n), QStringLiteral("none"));
    updateProbekitLimits(sim);
    // The lines follow the count at once, not only from the next command.
    std::shared_ptr<ProbekitLines> lines = install(sim);
    QMutexLocker lock(&lines->mutex);
    // The count is taken directly and every measurement and start count is reset, so
    // probekitMeasurementsStarted counts from here.
    lines->tools = qBound(0, int(tools.size()), 99);
    lines->measurements = QVector<ProbekitLines::Measurement>(lines->tools);
    lines->started = QVector<int>(lines->tools, 0);
}

void setProbekitReferences(ControllerSim &sim, const QList<bool> &calibrated)
{
    QList<SimTrackedBody> bodies;
    for (bool c : calibrated) {
        SimTrackedBody b;
        b.body.calibrated = c;
        bodies << b;
    }
    setTrackedBodies(sim, QStringLiteral("probekit_reference"), bodies);
    updateProbekitLimits(sim);
}

void setProbekitRadioDevices(ControllerSim &sim, const QList<SimProbekitRadio> &devices)
{
    // Devices are numbered from d01, each value in the "oxawpan vendor model serial" layout of a
    // tool's device.
    sim.setParameter(QStringLiteral("probekit number_of_oxawpan_devices"), QString::number(devices.size()));
    for (int i = 0; i < devices.size(); ++i) {
        const SimProbekitRadio &d = devices.at(i);
        sim.setParameter(QStringLiteral("probekit oxawpan_device d") + twoDigits(i + 1),
                         QStringLiteral("oxawpan %1 %2 %3").arg(d.vendor, d.model, d.serial));
        setDeviceModelDescription(sim, d.vendor, d.model, d.description);
        // The settings report's one-word forms of the same descriptions.
        sim.setParameter(QStringLiteral("oxawpan device_vendor_desc ") + d.vendor, QStringLiteral("OXA"));
        sim.setParameter(QStringLiteral("oxawpan device_model_desc ") + d.model, d.description);
    }
}

void setProbekitCalibrationResult(ControllerSim &sim, const QString &bodyId, const QString &residual)
{
    // Read by the tip calibration's finished hook in installProbekit, not acted on here.
    sim.setParameter(QStringLiteral("sim probekit result_body"), bodyId);
    sim.setParameter(QStringLiteral("sim probekit result_residual"), residual);
}

void setProbekitToolScripts(ControllerSim &sim, const QList<SimToolScript> &tools)
{
    std::shared_ptr<ProbekitLines> lines = install(sim);
    QMutexLocker lock(&lines->mutex);
    // Replacing the scripts restarts the script clock, so every tool begins at its first phase.
    lines->scripts = tools;
    lines->clock.restart();
}

void setProbekitToolScript(ControllerSim &sim, int number, const SimToolScript &script)
{
    std::shared_ptr<ProbekitLines> lines = install(sim);
    QMutexLocker lock(&lines->mutex);
    if (number < 1 || number > 99)
        return;
    // Gaps below number are filled with empty scripts, which phaseOf reads as still tools.
    while (lines->scripts.size() < number)
        lines->scripts.append(SimToolScript());
    lines->scripts[number - 1] = script;
}

bool probekitToolLinesInstalled(ControllerSim &sim)
{
    return bool(linesOf(sim));
}

int probekitMeasurementsStarted(ControllerSim &sim, int number)
{
    const std::shared_ptr<ProbekitLines> lines = linesOf(sim);
    if (!lines)
        return 0;
    QMutexLocker lock(&lines->mutex);
    // 0 for numbers outside started, e.g. a tool beyond the count last given to setProbekitTools.
    return number >= 1 && number <= lines->started.size() ? lines->started.at(number - 1) : 0;
}

SimToolScript simToolHold(const double *position, int leadMs, int holdMs)
{
    SimToolScript script;
    SimToolPhase lead;
    // Lead and after sit 30 above the point with no button; the hold is at the point with button
    // 1. Lead 2000 and hold 1500 give 4500 ms, the last phase holding on unless looped.
    lead.ms = leadMs;
    std::copy(position, position + 3, lead.position);
    lead.position[2] += 30;
    SimToolPhase hold = lead;
    hold.ms = holdMs;
    hold.buttons = 1;
    std::copy(position, position + 3, hold.position);
    SimToolPhase after = lead;
    after.ms = 1000;
    script.phases = {lead, hold, after};
    return script;
}

void simarea::probekit(ControllerSim &sim)
{
    // A 3000 ms calibration run, 500 ms of it calculating.
    installProbekit(sim, 3000);
}

void installProbekit(ControllerSim &sim, int calibrationRunMs)
{
    install(sim);
    setProbekitBodyLimit(sim, 6, 4);
    SimProbekitTool first;
    first.reference = 1;
    first.device = QStringLiteral("oxawpan 0x00c7 0x0031 00042");
    SimProbekitTool second;
    second.tipCalibrated = false;
    second.tipRadius = 1.5;
    setProbekitTools(sim, {first, second});
    setProbekitReferences(sim, {true});
    SimProbekitRadio other;
    other.serial = QStringLiteral("1234567");
    setProbekitRadioDevices(sim, {SimProbekitRadio(), other});
    // The 6dmt2 layout by default.
    sim.setParameter(QStringLiteral("probekit output_6dmt"), QStringLiteral("no"));
    // The three line kinds are made available unless their availability is already set.
    for (const char *kind : {"6dmt", "6dmt2", "6dmtr"})
        if (!sim.hasParameter(QStringLiteral("output available ") + QLatin1String(kind)))
            sim.setParameter(QStringLiteral("output available ") + QLatin1String(kind), QStringLiteral("yes"));
    setProbekitCalibrationResult(sim, QStringLiteral("b02"), QStringLiteral("0.420"));

    SimCalibrationType tip = oneStepCalibration(QStringLiteral("probekit"), QStringLiteral("Tip calibration"),
                                                QStringLiteral("Seesaw the tool with its tip fixed"),
                                                calibrationRunMs, calibrationRunMs / 6);
    tip.steps[0].pause = QStringLiteral("no 0");
    // On finishing, the run copies the scripted result into the reported parameters and marks it
    // pending, which accept_new_calibration consumes.
    tip.finished = [](SimParameterStore &params) {
        const QString id = params.value(QStringLiteral("sim probekit result_body"));
        params.set(QStringLiteral("probekit calibration_body_id"), id);
        params.set(QStringLiteral("probekit calibration_tip_residual"),
                   params.value(QStringLiteral("sim probekit result_residual")));
        params.set(QStringLiteral("sim probekit new_calibration"), id);
    };
    addCalibrationType(sim, tip);

    // Tool 1 measures a point, then is released too early, again and again.
    const double point[3] = {120.0, -35.5, 410.25};
    SimToolScript demo = simToolHold(point, 2000, 1500);
    // Appends a 400 ms hold and another lead, so the looped 6900 ms script alternates a 1500 ms
    // hold with a 400 ms one.
    SimToolPhase early = demo.phases.at(1);
    early.ms = 400;
    SimToolPhase rest = demo.phases.at(0);
    demo.phases << early << rest;
    demo.loop = true;
    setProbekitToolScripts(sim, {demo});
}
