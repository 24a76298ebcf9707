#include "simmoxupdate.h"

#include "controllersim.h"
#include "simfiletransfer.h"
#include "simparameters.h"

#include <QMutexLocker>

namespace {

// Sections being received, by target and word; lives in the handler.
struct SimUpdateAssembly
{
    QString target = QStringLiteral("none");
    QList<SimUpdateSection> open;
};

SimUpdateSection *openSection(SimUpdateAssembly &assembly, const QString &target, const QByteArray &word)
{
    for (SimUpdateSection &section : assembly.open) {
        if (section.target == target && section.word == word)
            return &section;
    }
    return nullptr;
}

// "N n TEXT": the block joins its section; true when the section is complete.
bool takeBlock(SimUpdateAssembly &assembly, const QString &target, const QByteArray &word,
               const QList<QByteArray> &fields, SimUpdateSection *complete)
{
    const int count = fields.value(0).toInt();
    const int number = fields.value(1).toInt();
    QByteArray bytes;
    const bool decoded = simTransferDecode(fields.value(2), &bytes);
    SimUpdateSection *section = openSection(assembly, target, word);
    if (number == 1 || !section) {
        if (section) {
            for (int i = 0; i < assembly.open.size(); ++i) {
                if (&assembly.open[i] == section) {
                    assembly.open.removeAt(i);
                    break;
                }
            }
        }
        assembly.open.append(SimUpdateSection{target, word, count, QByteArray(), number != 1});
        section = &assembly.open.last();
    }
    section->bytes += bytes;
    section->broken = section->broken || !decoded || count != section->blockCount;
    if (number != count)
        return false;
    *complete = *section;
    for (int i = 0; i < assembly.open.size(); ++i) {
        if (assembly.open.at(i).target == target && assembly.open.at(i).word == word) {
            assembly.open.removeAt(i);
            break;
        }
    }
    return true;
}

void raise(SimParameterStore &params, const QString &name, const QString &version)
{
    if (!version.isEmpty() && params.contains(name))
        params.set(name, version);
}

}

QList<SimUpdateSection> SimUpdateLog::sections() const
{
    QMutexLocker lock(&m_mutex);
    return m_sections;
}

QStringList SimUpdateLog::redirects() const
{
    QMutexLocker lock(&m_mutex);
    return m_redirects;
}

void SimUpdateLog::clear()
{
    QMutexLocker lock(&m_mutex);
    m_sections.clear();
    m_redirects.clear();
}

void SimUpdateLog::addSection(const SimUpdateSection &section)
{
    QMutexLocker lock(&m_mutex);
    m_sections.append(section);
}

void SimUpdateLog::addRedirect(const QString &target)
{
    QMutexLocker lock(&m_mutex);
    m_redirects.append(target);
}

std::shared_ptr<SimUpdateLog> installMoxUpdate(ControllerSim &sim, const SimUpdateScript &script)
{
    for (int c = 1; c <= 4; ++c) {
        const QString name = QStringLiteral("camera version c%1").arg(c, 2, 10, QLatin1Char('0'));
        if (!sim.hasParameter(name))
            sim.setParameter(name, QStringLiteral("v3.2.0"));
    }
    // The controller's hardware list, as the update wizard's check reads it.
    const QList<QPair<QString, QString>> hardware = {
        {QStringLiteral("system extra number_of_hardware"), QStringLiteral("3")},
        {QStringLiteral("system extra hardware h1"), QStringLiteral("cpu_name \"Neutral Cpu 2\"")},
        {QStringLiteral("system extra hardware h2"), QStringLiteral("cpu_cores \"4\"")},
        {QStringLiteral("system extra hardware h3"), QStringLiteral("memory_ram \"8 GB\"")}};
    if (!sim.hasParameter(hardware.first().first)) {
        for (const auto &entry : hardware)
            sim.setParameter(entry.first, entry.second);
    }

    auto log = std::make_shared<SimUpdateLog>();
    auto assembly = std::make_shared<SimUpdateAssembly>();
    sim.addCommandHandler([log, assembly, script](SimState &state, const QByteArray &command, QByteArray *reply) {
        static const QByteArray redirect = "milvor2 set system redirect_update ";
        static const QByteArray system = "milvor2 set system ";
        static const QByteArray camera = "milvor2 set camera update c";
        if (command.startsWith(redirect)) {
            const QString target = QString::fromLatin1(command.mid(redirect.size())).trimmed();
            assembly->target = target;
            log->addRedirect(target);
            *reply = "milvor2 ok";
            return true;
        }
        if (command.startsWith(system + "update ") || command.startsWith(system + "ctupdt ")) {
            const QByteArray word = command.mid(system.size(), 6);
            const QList<QByteArray> fields = command.mid(system.size() + 7).split(' ');
            SimUpdateSection complete;
            if (takeBlock(*assembly, assembly->target, word, fields, &complete)) {
                log->addSection(complete);
                const QString suffix = assembly->target == QLatin1String("none")
                    ? QString() : QStringLiteral("_slave ") + assembly->target;
                if (word == "update")
                    raise(state.params, QStringLiteral("system version") + suffix, script.systemVersionAfterUpdate);
                else
                    raise(state.params, QStringLiteral("system controller_version") + suffix,
                          script.controllerVersionAfterUpdate);
            }
            *reply = "milvor2 ok";
            return true;
        }
        if (command.startsWith(camera)) {
            const QList<QByteArray> fields = command.mid(camera.size() - 1).split(' ');
            const QString cameraWord = QString::fromLatin1(fields.value(0));
            SimUpdateSection complete;
            if (takeBlock(*assembly, cameraWord, "camera", fields.mid(1), &complete)) {
                log->addSection(complete);
                raise(state.params, QStringLiteral("camera version ") + cameraWord, script.cameraVersionAfterUpdate);
            }
            *reply = "milvor2 ok";
            return true;
        }
        return false;
    });
    return log;
}

void simarea::moxupdate(ControllerSim &sim)
{
    installMoxUpdate(sim, SimUpdateScript());
}
