#include "simprobekit.h"

#include "controllersim.h"
#include "simcalibration.h"
#include "simparameters.h"
#include "simtracking.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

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
    return QByteArray("milvor2 err -1 \"") + text + '"';
}

const QByteArray Ok("milvor2 ok");

QByteArray num(double value, int decimals)
{
    return QByteArray::number(value, 'f', decimals);
}

// What the line scripts need of the store, refreshed from every command the
// area sees (the main window polls the status every 200 ms), and the
// scripts themselves. Shared between the command handler and the line
// scripts, which run in the simulator thread, and the test thread.
struct ProbekitLines
{
    QMutex mutex;
    bool oldFormat = false;
    int tools = 0;
    int references = 0;
    QList<SimToolScript> scripts;
    QElapsedTimer clock;

    SimToolPhase phaseOf(int tool, qint64 ms) const
    {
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
        if (oldFormat != wantOld)
            return {};
        const qint64 ms = clock.isValid() ? clock.elapsed() : 0;
        QByteArray line = wantOld ? QByteArray("6dmt ") + QByteArray::number(tools)
                                  : "6dmt2 " + QByteArray::number(tools) + ' ' + QByteArray::number(tools);
        for (int i = 0; i < tools; ++i) {
            const SimToolPhase p = phaseOf(i, ms);
            const QByteArray quality = num(p.quality, 3);
            line += wantOld ? " [" + QByteArray::number(i) + ' ' + quality + ' ' + QByteArray::number(p.buttons & 0xf) + ']'
                            : " [" + QByteArray::number(i) + ' ' + quality + " 4 1.000]";
            line += '[' + num(p.position[0], 3) + ' ' + num(p.position[1], 3) + ' ' + num(p.position[2], 3) + ']';
            line += '[';
            for (int k = 0; k < 9; ++k)
                line += (k ? " " : "") + num(p.rotation[k], 6);
            line += ']';
            if (!wantOld)
                line += '[' + QByteArray::number(p.buttons & 0xf) + "][0.0100 0.0100 0.0150 0.0010 0.0000 -0.0005]";
        }
        return {line};
    }

    QList<QByteArray> referenceLine()
    {
        QMutexLocker lock(&mutex);
        QByteArray line = "6dmtr " + QByteArray::number(references) + ' ' + QByteArray::number(references);
        for (int i = 0; i < references; ++i)
            line += " [" + QByteArray::number(i) + " 1.000][" + num(-200.0 * (i + 1), 3)
                    + " 0.000 0.000][1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000]";
        return {line};
    }
};

QMutex s_linesMutex;
QHash<const ControllerSim *, std::weak_ptr<ProbekitLines>> s_lines;

std::shared_ptr<ProbekitLines> linesOf(ControllerSim &sim)
{
    QMutexLocker lock(&s_linesMutex);
    return s_lines.value(&sim).lock();
}

void refresh(ProbekitLines &lines, const SimParameterStore &p)
{
    QMutexLocker lock(&lines.mutex);
    lines.oldFormat = p.value(QStringLiteral("probekit output_6dmt")) == QLatin1String("yes");
    lines.tools = qBound(0, p.value(QStringLiteral("probekit number_of_tools")).toInt(), 99);
    lines.references = qBound(0, p.value(QStringLiteral("probekit number_of_references")).toInt(), 99);
}

// The body number of a "bNN" word, 0 when it is none.
int bodyNumber(const QString &word)
{
    if (!word.startsWith(QLatin1Char('b')))
        return 0;
    bool ok = false;
    const int n = word.mid(1).toInt(&ok);
    return ok ? n : 0;
}

bool handle(ProbekitLines &lines, SimState &state, const QByteArray &command, QByteArray *reply)
{
    SimParameterStore &p = state.params;
    refresh(lines, p);
    const QStringList w = SimParameterStore::splitWords(QString::fromLatin1(command));
    if (w.size() == 3 && w.at(0) == QLatin1String("milvor2") && w.at(1) == QLatin1String("tracking")
        && w.at(2) == QLatin1String("start")) {
        QMutexLocker lock(&lines.mutex);
        lines.clock.restart();
        return false;
    }
    if (w.size() < 3 || w.at(0) != QLatin1String("milvor2"))
        return false;
    const int tools = p.value(QStringLiteral("probekit number_of_tools")).toInt();
    // "milvor2 probekit <command> ...": the tool commands.
    if (w.at(1) == QLatin1String("probekit")) {
        if (w.size() == 3 && w.at(2) == QLatin1String("accept_new_calibration")) {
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
            *reply = n >= 1 && n <= tools ? Ok : err("no such tool");
            return true;
        }
        return false;
    }
    // "milvor2 set probekit <parameter> ...": the settings beyond the store's.
    if (w.size() < 4 || w.at(2) != QLatin1String("probekit"))
        return false;
    if (w.at(1) == QLatin1String("set") && w.size() >= 5 && w.at(3) == QLatin1String("device")) {
        const int n = bodyNumber(w.at(4));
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
        refresh(lines, p);
        *reply = Ok;
        return true;
    }
    return false;
}

std::shared_ptr<ProbekitLines> install(ControllerSim &sim)
{
    std::shared_ptr<ProbekitLines> lines = linesOf(sim);
    if (lines)
        return lines;
    lines = std::make_shared<ProbekitLines>();
    {
        QMutexLocker lock(&s_linesMutex);
        s_lines.insert(&sim, lines);
    }
    sim.addCommandHandler([lines](SimState &state, const QByteArray &command, QByteArray *reply) {
        return handle(*lines, state, command, reply);
    });
    sim.setScriptedLines(QStringLiteral("6dmt"), [lines](quint64) { return lines->toolLines(true); });
    sim.setScriptedLines(QStringLiteral("6dmt2"), [lines](quint64) { return lines->toolLines(false); });
    sim.setScriptedLines(QStringLiteral("6dmtr"), [lines](quint64) { return lines->referenceLine(); });
    return lines;
}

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
    setTrackedBodies(sim, QStringLiteral("probekit"), bodies);
    // Tools the controller keeps beyond the count answer too (a raised
    // count reads them).
    for (int n = 1; n <= 4; ++n)
        setToolParameters(sim, n, n <= tools.size() ? tools.at(n - 1) : SimProbekitTool());
    for (int n = tools.size() + 1; n <= 4; ++n)
        sim.setParameter(QStringLiteral("probekit reference_of_tool ") + body(n), QStringLiteral("none"));
    updateProbekitLimits(sim);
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
    sim.setParameter(QStringLiteral("sim probekit result_body"), bodyId);
    sim.setParameter(QStringLiteral("sim probekit result_residual"), residual);
}

void setProbekitToolScripts(ControllerSim &sim, const QList<SimToolScript> &tools)
{
    std::shared_ptr<ProbekitLines> lines = install(sim);
    QMutexLocker lock(&lines->mutex);
    lines->scripts = tools;
    lines->clock.restart();
}

SimToolScript simToolHold(const double *position, int leadMs, int holdMs)
{
    SimToolScript script;
    SimToolPhase lead;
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
    sim.setParameter(QStringLiteral("probekit output_6dmt"), QStringLiteral("no"));
    for (const char *kind : {"6dmt", "6dmt2", "6dmtr"})
        if (!sim.hasParameter(QStringLiteral("output available ") + QLatin1String(kind)))
            sim.setParameter(QStringLiteral("output available ") + QLatin1String(kind), QStringLiteral("yes"));
    setProbekitCalibrationResult(sim, QStringLiteral("b02"), QStringLiteral("0.420"));

    SimCalibrationType tip = oneStepCalibration(QStringLiteral("probekit"), QStringLiteral("Tip calibration"),
                                                QStringLiteral("Seesaw the tool with its tip fixed"),
                                                calibrationRunMs, calibrationRunMs / 6);
    tip.steps[0].pause = QStringLiteral("no 0");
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
    SimToolPhase early = demo.phases.at(1);
    early.ms = 400;
    SimToolPhase rest = demo.phases.at(0);
    demo.phases << early << rest;
    demo.loop = true;
    setProbekitToolScripts(sim, {demo});
}
