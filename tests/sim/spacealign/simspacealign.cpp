#include "simspacealign.h"

#include "controllersim.h"
#include "simparameters.h"
#include "simprobekit.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <memory>

namespace {

const QByteArray SpacealignRotation =
    "[1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000]";

// A still tool as one phase of the probekit area's tool line script.
SimToolScript stillToolScript(const SimTool &t)
{
    SimToolScript script;
    SimToolPhase phase;
    phase.quality = t.tracked ? 1.0 : -1.0;
    phase.buttons = t.buttons;
    std::copy(t.position, t.position + 3, phase.position);
    script.phases = {phase};
    script.jitter = t.jitter;
    script.lostAfter = t.lostAfter;
    return script;
}

struct HovrikModel
{
    QMutex mutex;
    unsigned buttons = 0;

    QList<QByteArray> lines(bool old)
    {
        QMutexLocker lock(&mutex);
        const QByteArray pose = "[0.000 300.000 -1400.000]" + SpacealignRotation;
        if (old)
            return {"6df 1 [0 1.000 " + QByteArray::number(buttons & 0xff) + ']' + pose};
        return {"6df2 1 1 [0 1.000 8 2]" + pose + '[' + QByteArray::number(buttons & 0xff) + " 0.000 0.000]"};
    }
};

QMutex s_hovrikMutex;
// Weak: the simulator's line scripts own the model, so it goes with the
// simulator and a new simulator at the same address starts afresh.
QHash<const ControllerSim *, std::weak_ptr<HovrikModel>> s_hovriks;

}

void setSimTools(ControllerSim &sim, const QList<SimTool> &tools)
{
    QList<SimProbekitTool> bodies;
    QList<SimToolScript> scripts;
    for (const SimTool &t : tools) {
        SimProbekitTool b;
        b.tipCalibrated = t.tipCalibrated;
        b.duration = t.measurementDuration;
        b.tipTolerance = t.tipTolerance;
        bodies << b;
        scripts << stillToolScript(t);
    }
    setProbekitTools(sim, bodies);
    setProbekitToolScripts(sim, scripts);
}

void updateSimTool(ControllerSim &sim, int number, const SimTool &tool)
{
    setProbekitToolScript(sim, number, stillToolScript(tool));
}

void setSimHovrikButtons(ControllerSim &sim, unsigned buttons)
{
    std::shared_ptr<HovrikModel> model;
    {
        QMutexLocker lock(&s_hovrikMutex);
        model = s_hovriks.value(&sim).lock();
        if (!model) {
            model = std::make_shared<HovrikModel>();
            s_hovriks.insert(&sim, model);
        }
    }
    {
        QMutexLocker lock(&model->mutex);
        model->buttons = buttons;
    }
    sim.setScriptedLines(QStringLiteral("6df2"), [model](quint64) { return model->lines(false); });
    sim.setScriptedLines(QStringLiteral("6df"), [model](quint64) { return model->lines(true); });
}

int simToolMeasurementsStarted(ControllerSim &sim, int number)
{
    return probekitMeasurementsStarted(sim, number);
}

namespace simarea {
void spacealign(ControllerSim &sim)
{
    // With every area the probekit area's tools serve the matching too: a
    // started measurement holds tool 1 still wherever its script has it.
    if (!probekitToolLinesInstalled(sim))
        setSimTools(sim, {SimTool()});
    // A controller set up for measuring with tools sends their lines and the
    // time stamps the matching averages over.
    sim.setParameter(QStringLiteral("output active chmon ts"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("output active chmon 6dmt2"), QStringLiteral("yes"));
    if (!sim.hasParameter(QStringLiteral("spacelearn last_coordinate_type")))
        sim.setParameter(QStringLiteral("spacelearn last_coordinate_type"), QStringLiteral("normal"));
}
}
