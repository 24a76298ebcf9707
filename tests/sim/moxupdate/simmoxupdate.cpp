/*
 * Simulates the controller's firmware update commands and writes demo update image files.
 * installMoxUpdate fills in missing camera versions and a hardware list, then adds a command
 * handler. A redirect command picks the target. System "update" or "ctupdt" commands and camera
 * update commands carry numbered blocks, and takeBlock gathers them into sections in a
 * SimUpdateAssembly. Each finished section goes into the shared SimUpdateLog and raises the
 * matching version parameter from the SimUpdateScript. The SimUpdateImage helpers build
 * little-endian sections of generated bytes, writeSimUpdateImages saves them, and
 * nameCameraModelsAsImages rewrites camera model words into "0x" form.
 */
#include "simmoxupdate.h"

#include "controllersim.h"
#include "simfiletransfer.h"
#include "simparameters.h"

#include <QDir>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Sections being received, by target and word; lives in the handler.
struct SimUpdateAssembly
{
    // "none" stands for the controller itself, so version parameters then get no "_slave" suffix.
    QString target = QStringLiteral("none");
    QList<SimUpdateSection> open;
};

// The returned pointer points into assembly.open, so any append or removal on that list
// invalidates it.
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
    // fields is "count number text"; a missing or non-numeric field reads as 0 through value() and
    // toInt().
    const int count = fields.value(0).toInt();
    const int number = fields.value(1).toInt();
    QByteArray bytes;
    const bool decoded = simTransferDecode(fields.value(2), &bytes);
    SimUpdateSection *section = openSection(assembly, target, word);
    // Block 1 always starts over, dropping any open section with the same key. A section first
    // seen at a later block is opened already marked broken: "3 2 TEXT" with nothing open gives a
    // broken section expecting 3 blocks.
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
        // The pointer is taken again after the append, since the removal above may have
        // invalidated the earlier one.
        section = &assembly.open.last();
    }
    section->bytes += bytes;
    // A section stays broken once any block fails to decode or gives a block count different from
    // the one the section was opened with.
    section->broken = section->broken || !decoded || count != section->blockCount;
    // Completion means only that number equals count: for count 3, blocks 1, 2 and 3 finish the
    // section on the third. A section whose last number is never sent stays open.
    if (number != count)
        return false;
    *complete = *section;
    // The caller's copy is made before this removal, because the removal frees the section's
    // storage.
    for (int i = 0; i < assembly.open.size(); ++i) {
        if (assembly.open.at(i).target == target && assembly.open.at(i).word == word) {
            assembly.open.removeAt(i);
            break;
        }
    }
    return true;
}

// A parameter changes only if it already exists and the version is non-empty, so an empty script
// field leaves the version as it is.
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
    // c01 to c04 get v3.2.0 only where the state has no value yet, so a loaded state keeps its own
    // versions.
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
    // Only the count parameter is checked; if it exists, none of the three hardware entries is
    // written.
    if (!sim.hasParameter(hardware.first().first)) {
        for (const auto &entry : hardware)
            sim.setParameter(entry.first, entry.second);
    }

    auto log = std::make_shared<SimUpdateLog>();
    auto assembly = std::make_shared<SimUpdateAssembly>();
    // The log and the assembly live as long as the handler; the returned log is the same object,
    // so tests read what the handler records.
    sim.addCommandHandler([log, assembly, script](SimState &state, const QByteArray &command, QByteArray *reply) {
        static const QByteArray redirect = "milvor2 set system redirect_update ";
        static const QByteArray system = "milvor2 set system ";
        static const QByteArray camera = "milvor2 set camera update c";
        if (command.startsWith(redirect)) {
            // Any text is accepted, trimmed, made the target of later blocks and recorded as a
            // redirect.
            const QString target = QString::fromLatin1(command.mid(redirect.size())).trimmed();
            assembly->target = target;
            log->addRedirect(target);
            *reply = "milvor2 ok";
            return true;
        }
        // The six characters after the prefix are the word, and the fields start after the
        // following space: "milvor2 set system update 3 1 TEXT" gives word "update" and fields
        // "3", "1", "TEXT". With target "s2", a finished update section raises "system
        // version_slave s2".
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
            // Cutting one character earlier keeps the "c": "milvor2 set camera update c02 5 1
            // TEXT" gives "c02", "5", "1", "TEXT". "c02" serves as both the section target and the
            // version suffix, and the reply is "milvor2 ok" even for broken blocks.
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

SimUpdateScript simUpdateDemoScript()
{
    SimUpdateScript script;
    script.systemVersionAfterUpdate = QStringLiteral("v2.14.2");
    script.controllerVersionAfterUpdate = QStringLiteral("v1.5");
    script.cameraVersionAfterUpdate = QStringLiteral("v2.4.0");
    return script;
}

// Little-endian, low byte first: 0x1234 is written as 0x34 then 0x12.
void SimUpdateImage::putWord(QByteArray *out, quint16 value)
{
    out->append(char(value & 0xFF));
    out->append(char(value >> 8));
}

void SimUpdateImage::putLong(QByteArray *out, quint32 value)
{
    putWord(out, quint16(value & 0xFFFF));
    putWord(out, quint16(value >> 16));
}

// The bytes are fixed by the block and byte index, so images come out the same on every run; in
// block 1, byte 2 is 31 + 14 = 45.
QByteArray SimUpdateImage::blockData(int block, int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((block * 31 + i * 7) & 0xFF);
    return data;
}

// The block count is rounded up, so 250 bytes in blocks of 100 give three blocks of 100, 100 and
// 50. Each block is preceded by its own size, and the block-length word is 0 when system is false.
QByteArray SimUpdateImage::section(quint16 magic, const QByteArray &name, int bytes, int blockLength, bool system)
{
    const int blocks = (bytes + blockLength - 1) / blockLength;
    QByteArray out;
    putWord(&out, magic);
    putWord(&out, quint16(name.size()));
    out += name;
    putLong(&out, quint32(blocks));
    putWord(&out, system ? quint16(blockLength) : 0);
    for (int b = 0; b < blocks; ++b) {
        const int size = qMin(blockLength, bytes - b * blockLength);
        putWord(&out, quint16(size));
        out += blockData(b, size);
    }
    return out;
}

namespace {

using SimUpdateImage::putLong;
using SimUpdateImage::putWord;

void putWords(QByteArray *out, std::initializer_list<quint16> values)
{
    for (const quint16 value : values)
        putWord(out, value);
}

QByteArray demoSystemImage()
{
    const QByteArray firmware = SimUpdateImage::section(0xA258, "firmware", 40 * 100, 100, true);
    const QByteArray system = SimUpdateImage::section(0xA258, "system", 20 * 100, 100, true);
    // The header is 18 words plus one, which is 38 bytes. The two table entries take 7 words plus
    // 2 longs (22 bytes) and 5 words plus 2 longs (18 bytes). So firmware starts at offset 60 and
    // is 18 + 40 × 102 = 4098 bytes long, which puts the system section at 4158.
    const quint32 header = 38;
    const quint32 table = 22 + 18;
    QByteArray out;
    putWords(&out, {0xD208, 0, 1, 0, 0, 0});
    putWords(&out, {2, 14, 2, 1, 5, 0});   // installs v2.14.2 / v1.5
    putWords(&out, {2, 14, 0, 1, 4, 0});   // needs v2.14.0 / v1.4 at least
    putWord(&out, 2);
    putWords(&out, {1, 2, 14, 1, 2, 14, 2});   // firmware v2.14.1 -> v2.14.2
    putLong(&out, header + table);
    putLong(&out, quint32(firmware.size()));
    putWords(&out, {2, 1, 4, 1, 5});   // controller system v1.4 -> v1.5
    putLong(&out, header + table + quint32(firmware.size()));
    putLong(&out, quint32(system.size()));
    return out + firmware + system;
}

QByteArray demoCameraImage()
{
    QByteArray out;
    putWords(&out, {0xD209, 0, 2, 4, 0, 0, 2, 0, 0, 0});   // installs v2.4.0 from v2.0.0
    putWords(&out, {3, 0x0401, 0x0402, 0x0901, 0});
    putWord(&out, 1);
    out += QByteArray(20, '\0');   // the section table, not read
    // Camera sections are written with system false, so their block-length word is 0.
    return out + SimUpdateImage::section(0xA259, "camera firmware", 30 * 100, 100, false);
}

}

bool writeSimUpdateImages(const QString &folder, QString *error)
{
    const QList<QPair<QString, QByteArray>> images = {
        {QStringLiteral("Milvor2_v2.14.2.mv2img"), demoSystemImage()},
        {QStringLiteral("cameras_v2.4.0.MV2mximg"), demoCameraImage()}};
    // mkpath also makes missing parent folders and succeeds if the folder already exists.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    for (const auto &image : images) {
        // QSaveFile writes to a temporary file and commit() renames it, so a failed or short write
        // leaves no partial image under the final name.
        QSaveFile file(folder + QLatin1Char('/') + image.first);
        if (!file.open(QIODevice::WriteOnly) || file.write(image.second) != image.second.size() || !file.commit()) {
            *error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
            return false;
        }
    }
    return true;
}

void nameCameraModelsAsImages(ControllerSim &sim)
{
    // Only model words of exactly four hex digits are rewritten: "0A1B ..." becomes "0x0a1b ...".
    // A word already in "0x" form has six characters and is skipped, so a second call changes
    // nothing.
    static const QRegularExpression plainHex(QStringLiteral("^[0-9a-fA-F]{4}$"));
    const int cameras = sim.parameter(QStringLiteral("camera number_of_cameras")).toInt();
    for (int c = 1; c <= cameras; ++c) {
        const QString name = QStringLiteral("camera camera c%1").arg(c, 2, 10, QLatin1Char('0'));
        QStringList words = sim.parameter(name).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || !plainHex.match(words.first()).hasMatch())
            continue;
        const QString model = words.first();
        words[0] = QStringLiteral("0x") + model.toLower();
        sim.setParameter(name, words.join(QLatin1Char(' ')));
        const QString description = QStringLiteral("camera model_desc ");
        // The description is copied under the new model key; the old key stays as well.
        if (sim.hasParameter(description + model))
            sim.setParameter(description + words.first(), sim.parameter(description + model));
    }
}

// The returned log is dropped; the handler keeps processing update commands for as long as the
// simulator runs.
void simarea::moxupdate(ControllerSim &sim)
{
    installMoxUpdate(sim, simUpdateDemoScript());
}
