#include "simspacealign.h"

#include "controllersim.h"
#include "simparameters.h"
#include "simtracking.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QStringList>
#include <QVector>

#include <memory>

namespace {

QString bodyWord(int number)
{
    return QStringLiteral("b%1").arg(number, 2, 10, QLatin1Char('0'));
}

QByteArray num(double value, int decimals)
{
    return QByteArray::number(value, 'f', decimals);
}

const QByteArray Rotation = "[1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000]";

struct ToolModel
{
    QMutex mutex;
    QElapsedTimer clock;
    QList<SimTool> tools;
    QVector<double> measuringSince;   // seconds on clock; negative: none
    QVector<int> started;
    unsigned hovrikButtons = 0;
    QRandomGenerator random{2718};

    struct Frame
    {
        QByteArray position;
        bool tracked;
        unsigned buttons;
    };

    Frame frame(int i)
    {
        const SimTool &t = tools.at(i);
        const double now = double(clock.nsecsElapsed()) / 1e9;
        bool measuring = false;
        double into = 0;
        if (measuringSince.at(i) >= 0) {
            into = now - measuringSince.at(i);
            // A little past the duration, so that the first and the last
            // sample's time stamps lie the whole duration apart.
            if (t.measurementDuration > 0 && into < t.measurementDuration + 0.05)
                measuring = true;
            else
                measuringSince[i] = -1;
        }
        double p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = t.position[k] + (t.jitter > 0 ? (random.generateDouble() * 2 - 1) * t.jitter : 0.0);
        Frame f;
        f.position = '[' + num(p[0], 3) + ' ' + num(p[1], 3) + ' ' + num(p[2], 3) + ']';
        f.tracked = t.tracked && !(measuring && t.lostAfter >= 0 && into >= t.lostAfter);
        f.buttons = t.buttons | (measuring ? 1u : 0u);
        return f;
    }

    QList<QByteArray> toolLines()
    {
        QMutexLocker lock(&mutex);
        QByteArray line = "6dmt2 " + QByteArray::number(tools.size()) + ' ' + QByteArray::number(tools.size());
        for (int i = 0; i < tools.size(); ++i) {
            const Frame f = frame(i);
            line += " [" + QByteArray::number(i) + (f.tracked ? " 1.000" : " -1.000") + " 8 2.500]" + f.position
                    + Rotation + '[' + QByteArray::number(f.buttons) + "][0.01 0.01 0.01 0 0 0]";
        }
        return {line};
    }

    QList<QByteArray> oldToolLines()
    {
        QMutexLocker lock(&mutex);
        QByteArray line = "6dmt " + QByteArray::number(tools.size());
        for (int i = 0; i < tools.size(); ++i) {
            const Frame f = frame(i);
            line += " [" + QByteArray::number(i) + (f.tracked ? " 1.000 " : " -1.000 ")
                    + QByteArray::number(f.buttons & 0xf) + ']' + f.position + Rotation;
        }
        return {line};
    }

    QList<QByteArray> hovrikLines(bool old)
    {
        QMutexLocker lock(&mutex);
        const QByteArray pose = "[0.000 300.000 -1400.000]" + Rotation;
        if (old)
            return {"6df 1 [0 1.000 " + QByteArray::number(hovrikButtons & 0xff) + ']' + pose};
        return {"6df2 1 1 [0 1.000 8 2]" + pose + '[' + QByteArray::number(hovrikButtons & 0xff) + " 0.000 0.000]"};
    }
};

QMutex s_modelsMutex;
// Weak: the simulator's command handler owns the model, so it goes with the
// simulator and a new simulator at the same address starts afresh.
QHash<const ControllerSim *, std::weak_ptr<ToolModel>> s_models;

std::shared_ptr<ToolModel> modelOf(ControllerSim &sim)
{
    QMutexLocker lock(&s_modelsMutex);
    return s_models.value(&sim).lock();
}

bool handle(const std::shared_ptr<ToolModel> &model, SimState &state, const QByteArray &command, QByteArray *reply)
{
    const QStringList w = SimParameterStore::splitWords(QString::fromLatin1(command));
    if (w.size() != 4 || w.at(0) != QLatin1String("milvor2") || w.at(1) != QLatin1String("probekit")
        || w.at(2) != QLatin1String("start_measurement"))
        return false;
    const QString word = w.at(3);
    bool ok = false;
    const int number = word.startsWith(QLatin1Char('b')) ? word.mid(1).toInt(&ok) : 0;
    QMutexLocker lock(&model->mutex);
    if (!ok || number < 1 || number > model->tools.size()) {
        *reply = "milvor2 err -2 \"unknown tool\"";
        return true;
    }
    if (state.status != QLatin1String("mea")) {
        *reply = "milvor2 err -5 \"not measuring\"";
        return true;
    }
    model->measuringSince[number - 1] = double(model->clock.nsecsElapsed()) / 1e9;
    ++model->started[number - 1];
    *reply = "milvor2 ok";
    return true;
}

// The tools are the body model's "probekit" bodies (tracking area), so that
// every dialog sees the same tools; the matching's own parameters go beside.
void writeParameters(ControllerSim &sim, const QList<SimTool> &tools)
{
    QList<SimTrackedBody> bodies;
    for (int i = 0; i < tools.size(); ++i) {
        SimTrackedBody body;
        body.body.desc = QStringLiteral("Tool %1").arg(i + 1);
        body.body.tipCalibrated = tools.at(i).tipCalibrated ? QStringLiteral("yes") : QStringLiteral("no");
        body.body.tipResidual = QStringLiteral("0.120");
        bodies.append(body);
    }
    setTrackedBodies(sim, QStringLiteral("probekit"), bodies);
    for (int i = 0; i < tools.size(); ++i) {
        const SimTool &t = tools.at(i);
        const QString b = bodyWord(i + 1);
        sim.setParameter(QStringLiteral("probekit measurement_duration ") + b, QString::number(t.measurementDuration, 'f', 3));
        sim.setParameter(QStringLiteral("probekit measurement_tip_tolerance ") + b, QString::number(t.tipTolerance, 'f', 3));
    }
}

std::shared_ptr<ToolModel> install(ControllerSim &sim)
{
    std::shared_ptr<ToolModel> model = modelOf(sim);
    if (model)
        return model;
    model = std::make_shared<ToolModel>();
    model->clock.start();
    {
        QMutexLocker lock(&s_modelsMutex);
        s_models.insert(&sim, model);
    }
    const std::weak_ptr<ToolModel> weak = model;
    sim.addCommandHandler([model](SimState &state, const QByteArray &command, QByteArray *reply) {
        return handle(model, state, command, reply);
    });
    sim.setScriptedLines(QStringLiteral("6dmt2"), [weak](quint64) {
        const auto m = weak.lock();
        return m ? m->toolLines() : QList<QByteArray>();
    });
    sim.setScriptedLines(QStringLiteral("6dmt"), [weak](quint64) {
        const auto m = weak.lock();
        return m ? m->oldToolLines() : QList<QByteArray>();
    });
    return model;
}

}

void setSimTools(ControllerSim &sim, const QList<SimTool> &tools)
{
    const std::shared_ptr<ToolModel> model = install(sim);
    {
        QMutexLocker lock(&model->mutex);
        model->tools = tools;
        model->measuringSince = QVector<double>(tools.size(), -1.0);
        model->started = QVector<int>(tools.size(), 0);
    }
    writeParameters(sim, tools);
}

void updateSimTool(ControllerSim &sim, int number, const SimTool &tool)
{
    const std::shared_ptr<ToolModel> model = install(sim);
    QMutexLocker lock(&model->mutex);
    if (number >= 1 && number <= model->tools.size())
        model->tools[number - 1] = tool;
}

void setSimHovrikButtons(ControllerSim &sim, unsigned buttons)
{
    const std::shared_ptr<ToolModel> model = install(sim);
    {
        QMutexLocker lock(&model->mutex);
        model->hovrikButtons = buttons;
    }
    const std::weak_ptr<ToolModel> weak = model;
    sim.setScriptedLines(QStringLiteral("6df2"), [weak](quint64) {
        const auto m = weak.lock();
        return m ? m->hovrikLines(false) : QList<QByteArray>();
    });
    sim.setScriptedLines(QStringLiteral("6df"), [weak](quint64) {
        const auto m = weak.lock();
        return m ? m->hovrikLines(true) : QList<QByteArray>();
    });
}

int simToolMeasurementsStarted(ControllerSim &sim, int number)
{
    const std::shared_ptr<ToolModel> model = modelOf(sim);
    if (!model)
        return 0;
    QMutexLocker lock(&model->mutex);
    return number >= 1 && number <= model->started.size() ? model->started.at(number - 1) : 0;
}

namespace simarea {
void spacealign(ControllerSim &sim)
{
    setSimTools(sim, {SimTool()});
    // A controller set up for measuring with tools sends their lines and the
    // time stamps the matching averages over.
    sim.setParameter(QStringLiteral("output active chmon ts"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("output active chmon 6dmt2"), QStringLiteral("yes"));
    if (!sim.hasParameter(QStringLiteral("spacelearn last_coordinate_type")))
        sim.setParameter(QStringLiteral("spacelearn last_coordinate_type"), QStringLiteral("normal"));
}
}
