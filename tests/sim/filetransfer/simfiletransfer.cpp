/*
 * Simulates the controller's configuration store, chunked file transfer and cascade slave commands
 * for tests. A SimFileStore is shared between the SimFileTransfer object and a command handler
 * registered on the simulator. The handler answers "milvor2 get", "set", "config" and "cascade"
 * commands: handle splits the words, takes the store mutex and passes them to one of four methods.
 * An upload arrives as numbered chunks of six-bit transfer text and is read as a configuration
 * package whenever it is listed or imported. A download is built from the prepared ids into a
 * package and served in 100-byte chunks; cascade slaves live in the simulator's parameters.
 */
#include "simfiletransfer.h"

#include "controllersim.h"
#include "simparameters.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// A package starts with this exact line: parsePackage refuses anything else, and package writes it
// first.
const char PackageHeader[] = "SIMCONFIGPACKAGE 1\n";
// Id of the base item: it may be prepared for download without being stored, and importing it
// answers ok without adding anything.
const char Base[] = "__base";
// Largest decoded upload chunk and the slice size of a download chunk.
const int ChunkBytes = 100;

QByteArray ok()
{
    return QByteArrayLiteral("milvor2 ok");
}

// For example error(-2, "unknown item") gives milvor2 err -2 "unknown item".
QByteArray error(int code, const char *text)
{
    return "milvor2 err " + QByteArray::number(code) + " \"" + text + '"';
}

// Pads slot numbers to two digits, so 3 gives "03" for t03, i03 or d03; numbers above 99 keep all
// their digits.
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The transfer text written bit by bit, apart from the front end's code.
const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Reads the bits of each byte from least significant up, six per character, the first bit landing
// in bit 0 of the value. Example: the one byte 0x01 has 8 bits, so two characters: bits 0..5 give
// 1 ('B') and bits 6..7 give 0 ('A'), so "BA". There is no padding; n bytes give ceil(8n/6)
// characters.
QByteArray encode(const QByteArray &bytes)
{
    QByteArray text;
    const int bits = bytes.size() * 8;
    for (int start = 0; start < bits; start += 6) {
        int value = 0;
        for (int k = 0; k < 6; ++k) {
            const int bit = start + k;
            if (bit < bits && (static_cast<unsigned char>(bytes.at(bit / 8)) >> (bit % 8)) & 1)
                value |= 1 << k;
        }
        text.append(Alphabet[value]);
    }
    return text;
}

// Only whole bytes are kept: "BA" carries 12 bits, so 12*6/8... that is 2*6/8 = 1 byte, and the
// last 4 bits are dropped. On any character outside the alphabet it returns false and leaves
// *bytes untouched.
bool decode(const QByteArray &text, QByteArray *bytes)
{
    const int count = text.size() * 6 / 8;
    QByteArray out(count, '\0');
    for (int i = 0; i < text.size(); ++i) {
        // A NUL byte is refused first because strchr would find the alphabet's terminator and give
        // value 64.
        const char *found = text.at(i) ? strchr(Alphabet, text.at(i)) : nullptr;
        if (!found)
            return false;
        const int value = int(found - Alphabet);
        for (int k = 0; k < 6; ++k) {
            const int bit = i * 6 + k;
            // Bits past the last whole byte are padding and are ignored.
            if (bit / 8 < count && (value >> k) & 1)
                out[bit / 8] = char(out.at(bit / 8) | (1 << (bit % 8)));
        }
    }
    *bytes = out;
    return true;
}

// Each line after the header holds four tab-separated fields: id, owner, description and settings
// as hex. Any other field count or an empty id fails the whole package, and items may then hold
// the lines read so far, which is why imports clears it.
bool parsePackage(const QByteArray &bytes, QList<SimConfiguration> *items)
{
    if (!bytes.startsWith(PackageHeader))
        return false;
    items->clear();
    // sizeof counts the terminating NUL, hence the minus one.
    const QList<QByteArray> lines = bytes.mid(int(sizeof PackageHeader) - 1).split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Only the empty piece after the final newline is skipped; an empty line anywhere else
        // fails the package.
        if (lines.at(i).isEmpty() && i == lines.size() - 1)
            break;
        const QList<QByteArray> fields = lines.at(i).split('\t');
        if (fields.size() != 4 || fields.at(0).isEmpty())
            return false;
        SimConfiguration c;
        c.id = QString::fromLatin1(fields.at(0));
        c.owner = QString::fromLatin1(fields.at(1));
        c.description = QString::fromLatin1(fields.at(2));
        c.settings = QByteArray::fromHex(fields.at(3));
        items->append(c);
    }
    return true;
}

// Removes every double quote in the text, not just the outer pair.
QString unquoted(QString text)
{
    return text.remove(QLatin1Char('"'));
}

}

// The shared state behind the handler. upload collects decoded chunks, with uploadCount as the
// announced total and uploadIndex as the last accepted chunk. prepared lists the ids queued for
// download in order, duplicates kept, and download caches the package built from them.
struct SimFileStore
{
    // Guards every field. handle and each SimFileTransfer accessor lock it.
    mutable QMutex mutex;
    QList<SimConfiguration> configurations;
    // Id of the active configuration. It may be empty, and then indexOf gives -1.
    QString active;
    QByteArray upload;
    int uploadCount = 0;
    int uploadIndex = 0;
    QStringList prepared;
    QByteArray download;
    // Slave names that add_scanned_slave accepts; scanned holds those that add_slave accepts.
    QStringList reachable;
    QStringList scanned;
    // Passwords: what "config password" gave last, and whether the super
    // password given last was the controller's.
    QString superPassword = QStringLiteral("oxa-super");
    QString givenPassword;
    bool superGranted = false;
    bool refuseClone = false;

    // Linear search that returns the first match, or -1 when no configuration has the id.
    int indexOf(const QString &id) const
    {
        for (int i = 0; i < configurations.size(); ++i) {
            if (configurations.at(i).id == id)
                return i;
        }
        return -1;
    }

    // The upload parsed as a package. An upload that is no package gives an empty list.
    QList<SimConfiguration> imports() const
    {
        QList<SimConfiguration> items;
        if (!parsePackage(upload, &items))
            items.clear();
        return items;
    }

    bool handle(SimState &state, const QByteArray &command, QByteArray *reply);
    bool get(SimState &state, const QStringList &p, QByteArray *reply);
    bool set(SimState &state, const QString &text, const QStringList &p, const QVector<int> &starts, QByteArray *reply);
    bool configCommand(const QStringList &p, QByteArray *reply);
    bool cascadeCommand(SimState &state, const QStringList &p, QByteArray *reply);
};

// Returns false so that other handlers can try when the command is not "milvor2" with a verb and
// at least one more word, or when the verb is not handled. splitWords also returns each word's
// start offset, and starts.mid(2) aligns those offsets with p so set can read the raw rest of the
// line.
bool SimFileStore::handle(SimState &state, const QByteArray &command, QByteArray *reply)
{
    const QString text = QString::fromLatin1(command);
    QVector<int> starts;
    const QStringList words = SimParameterStore::splitWords(text, &starts);
    if (words.size() < 3 || words.at(0) != QLatin1String("milvor2"))
        return false;
    const QString verb = words.at(1);
    const QStringList p = words.mid(2);
    // Locked only after the cheap checks, and held for the whole dispatch.
    QMutexLocker lock(&mutex);
    if (verb == QLatin1String("get"))
        return get(state, p, reply);
    if (verb == QLatin1String("set"))
        return set(state, text, p, starts.mid(2), reply);
    if (verb == QLatin1String("config"))
        return configCommand(p, reply);
    if (verb == QLatin1String("cascade"))
        return cascadeCommand(state, p, reply);
    return false;
}

// Answers "milvor2 set <name> <value>", where the name is the asked words joined by single spaces.
// A query it does not know returns false.
bool SimFileStore::get(SimState &state, const QStringList &p, QByteArray *reply)
{
    const QString name = p.join(QLatin1Char(' '));
    const auto answer = [&](const QString &value) {
        *reply = "milvor2 set " + name.toLatin1() + ' ' + value.toLatin1();
        return true;
    };
    const int activeIndex = indexOf(active);
    if (p.size() == 2 && p.at(0) == QLatin1String("config")) {
        if (p.at(1) == QLatin1String("number_of_configs"))
            return answer(QString::number(configurations.size()));
        if (p.at(1) == QLatin1String("active_config"))
            return answer(active);
        // Changeable when there is no active configuration, when it has no password, when the
        // super password was granted, or when the last given password matches.
        if (p.at(1) == QLatin1String("is_changeable")) {
            const bool open = activeIndex < 0 || configurations.at(activeIndex).password.isEmpty()
                              || superGranted || givenPassword == configurations.at(activeIndex).password;
            return answer(open ? QStringLiteral("yes") : QStringLiteral("no"));
        }
        // Without an active configuration, desc and owner fall through and the method returns
        // false.
        if (p.at(1) == QLatin1String("desc") && activeIndex >= 0)
            return answer(QLatin1Char('"') + configurations.at(activeIndex).description + QLatin1Char('"'));
        if (p.at(1) == QLatin1String("owner") && activeIndex >= 0)
            return answer(QLatin1Char('"') + configurations.at(activeIndex).owner + QLatin1Char('"'));
    }
    if (p.size() == 3 && p.at(0) == QLatin1String("config")) {
        if (p.at(1) == QLatin1String("config")) {
            // Slots are numbered from t01 in list order; a slot with no configuration answers
            // error -2.
            for (int i = 0; i < configurations.size(); ++i) {
                if (SimParameterStore::wordsMatch(p.at(2), QStringLiteral("t") + twoDigits(i + 1)))
                    return answer(configurations.at(i).id);
            }
            *reply = error(-2, "unknown parameter");
            return true;
        }
        const int index = indexOf(p.at(2));
        const QString &what = p.at(1);
        if (what == QLatin1String("desc_of_config") || what == QLatin1String("owner_of_config")
            || what == QLatin1String("config_has_password")) {
            if (index < 0) {
                *reply = error(-2, "unknown configuration");
                return true;
            }
            const SimConfiguration &c = configurations.at(index);
            if (what == QLatin1String("config_has_password"))
                return answer(c.password.isEmpty() ? QStringLiteral("no") : QStringLiteral("yes"));
            return answer(QLatin1Char('"') + (what == QLatin1String("desc_of_config") ? c.description : c.owner)
                          + QLatin1Char('"'));
        }
    }
    // The upload is parsed again on every query. Anything that is no package reports "0 unknown";
    // a two-line package reports "2 config".
    if (p.size() >= 3 && p.at(0) == QLatin1String("system") && p.at(1) == QLatin1String("import")) {
        QList<SimConfiguration> items;
        const bool isPackage = parsePackage(upload, &items);
        if (p.size() == 3 && p.at(2) == QLatin1String("available"))
            return answer(isPackage ? QString::number(items.size()) + QStringLiteral(" config") : QStringLiteral("0 unknown"));
        if (p.size() == 4 && p.at(2) == QLatin1String("item")) {
            for (int i = 0; i < items.size(); ++i) {
                if (SimParameterStore::wordsMatch(p.at(3), QStringLiteral("i") + twoDigits(i + 1))) {
                    const SimConfiguration &c = items.at(i);
                    // For example: standard 'system' 'default'.
                    return answer(c.id + QStringLiteral(" '") + c.owner + QStringLiteral("' '") + c.description
                                  + QLatin1Char('\''));
                }
            }
            *reply = error(-2, "unknown item");
            return true;
        }
    }
    if (p.size() == 3 && p.at(0) == QLatin1String("system") && p.at(1) == QLatin1String("download")) {
        // The package is made from what is prepared when it is first asked
        // for, and kept until the next cancel.
        if (download.isEmpty() && !prepared.isEmpty()) {
            QList<SimConfiguration> items;
            for (const QString &id : prepared) {
                const int index = indexOf(id);
                // An id removed since it was prepared falls back to the base item.
                items.append(id == QLatin1String(Base) || index < 0 ? SimFileTransfer::baseItem()
                                                                    : configurations.at(index));
            }
            download = SimFileTransfer::package(items);
        }
        if (p.at(2) == QLatin1String("available"))
            return answer(download.isEmpty() ? QStringLiteral("no") : QStringLiteral("yes"));
        bool isNumber = false;
        const int chunk = p.at(2).toInt(&isNumber);
        // Rounds up: 250 bytes give 3 chunks, the last one 50 bytes. With no download the count is
        // 0, so every chunk number is refused.
        const int count = (download.size() + ChunkBytes - 1) / ChunkBytes;
        if (!isNumber || chunk < 1 || chunk > count) {
            *reply = error(-3, "no such chunk");
            return true;
        }
        const QByteArray text = encode(download.mid((chunk - 1) * ChunkBytes, ChunkBytes));
        // The reply carries the total, then the chunk in quotes, e.g. "3 'text'", so the reader
        // knows when to stop.
        return answer(QString::number(count) + QStringLiteral(" '") + QString::fromLatin1(text) + QLatin1Char('\''));
    }
    Q_UNUSED(state);
    return false;
}

// rest(word) is the raw text from that word's start to the end of the line, so quoted values with
// spaces survive word splitting.
bool SimFileStore::set(SimState &state, const QString &text, const QStringList &p, const QVector<int> &starts,
                       QByteArray *reply)
{
    const auto rest = [&](int word) { return word < starts.size() ? text.mid(starts.at(word)) : QString(); };
    if (p.size() >= 2 && p.at(0) == QLatin1String("config")) {
        const int activeIndex = indexOf(active);
        if (p.at(1) == QLatin1String("active_config") && p.size() == 3) {
            if (indexOf(p.at(2)) < 0) {
                *reply = error(-2, "unknown configuration");
                return true;
            }
            active = p.at(2);
            *reply = ok();
            return true;
        }
        if ((p.at(1) == QLatin1String("new_password") || p.at(1) == QLatin1String("password")
             || p.at(1) == QLatin1String("super_password"))
            && p.size() >= 3) {
            // The value as sent: 'text' between single quotes, or none.
            QString value = rest(2).trimmed();
            // 'abc' gives abc. A lone quote is too short to count as quoted.
            const bool quoted = value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''));
            if (quoted)
                value = value.mid(1, value.size() - 2);
            if (p.at(1) == QLatin1String("new_password")) {
                // A new password must be quoted, or the bare word none, which clears it; both need
                // an active configuration.
                if (activeIndex < 0 || (!quoted && value != QLatin1String("none"))) {
                    *reply = error(-2, "invalid password");
                    return true;
                }
                configurations[activeIndex].password = quoted ? value : QString();
            } else if (p.at(1) == QLatin1String("password")) {
                // Stored as given; get compares it with the active configuration's password when
                // is_changeable is asked.
                givenPassword = value;
            } else {
                // A value that cannot be the super password (one character)
                // takes the right back.
                superGranted = value == superPassword;
            }
            *reply = ok();
            return true;
        }
        // Everything after the keyword becomes the value, with all double quotes removed. Without
        // an active configuration this returns false.
        if ((p.at(1) == QLatin1String("desc") || p.at(1) == QLatin1String("owner")) && p.size() >= 3
            && activeIndex >= 0) {
            SimConfiguration &c = configurations[activeIndex];
            (p.at(1) == QLatin1String("desc") ? c.description : c.owner) = unquoted(rest(2).trimmed());
            *reply = ok();
            return true;
        }
        return false;
    }
    if (p.size() < 3 || p.at(0) != QLatin1String("system"))
        return false;
    if (p.at(1) == QLatin1String("upload")) {
        if (p.size() == 3 && p.at(2) == QLatin1String("cancel")) {
            upload.clear();
            uploadCount = uploadIndex = 0;
            *reply = ok();
            return true;
        }
        bool countOk = false, indexOk = false;
        const int count = p.size() == 5 ? p.at(2).toInt(&countOk) : 0;
        const int index = p.size() == 5 ? p.at(3).toInt(&indexOk) : 0;
        // Chunks must come as 1, 2, … up to count, all with the same count. Chunk 1 is accepted
        // only when uploadIndex is 0, that is at the start or after a cancel. A refused chunk
        // changes nothing.
        if (!countOk || !indexOk || count < 1 || index != uploadIndex + 1 || (index > 1 && count != uploadCount)
            || index > count) {
            *reply = error(-3, "chunk out of order");
            return true;
        }
        QByteArray bytes;
        // 100 bytes encode to 134 characters, and 134 characters decode back to 100 bytes.
        if (!decode(p.at(4).toLatin1(), &bytes) || bytes.size() > ChunkBytes) {
            *reply = error(-3, "invalid data");
            return true;
        }
        if (index == 1)
            upload.clear();
        upload += bytes;
        uploadCount = count;
        uploadIndex = index;
        *reply = ok();
        return true;
    }
    if (p.at(1) == QLatin1String("download")) {
        if (p.size() == 3 && p.at(2) == QLatin1String("cancel")) {
            prepared.clear();
            download.clear();
            *reply = ok();
            return true;
        }
        // Accepts the base id or an existing configuration. The cached package is dropped so the
        // next get includes the new id.
        if (p.size() == 5 && p.at(2) == QLatin1String("prepare") && p.at(3) == QLatin1String("config")) {
            if (p.at(4) != QLatin1String(Base) && indexOf(p.at(4)) < 0) {
                *reply = error(-2, "unknown configuration");
                return true;
            }
            prepared.append(p.at(4));
            download.clear();
            *reply = ok();
            return true;
        }
        return false;
    }
    // The first uploaded item with the id is used. The base item answers ok without being stored,
    // an existing id is refused with -4, and a new one is appended and becomes active only if none
    // is.
    if (p.at(1) == QLatin1String("import") && p.size() == 4 && p.at(2) == QLatin1String("config")) {
        const QString id = p.at(3);
        for (const SimConfiguration &item : imports()) {
            if (item.id != id)
                continue;
            if (id == QLatin1String(Base)) {
                *reply = ok();
            } else if (indexOf(id) >= 0) {
                *reply = error(-4, "configuration exists");
            } else {
                configurations.append(item);
                if (active.isEmpty())
                    active = id;
                *reply = ok();
            }
            return true;
        }
        *reply = error(-2, "no such item");
        return true;
    }
    Q_UNUSED(state);
    return false;
}

bool SimFileStore::configCommand(const QStringList &p, QByteArray *reply)
{
    // clone_config <new id> <source id>. It is refused when refuseClone is set, when the source is
    // unknown, or when the new id already exists. The clone drops the password, gets "copy of "
    // before its description and becomes active.
    if (p.size() == 3 && p.at(0) == QLatin1String("clone_config")) {
        const int source = indexOf(p.at(2));
        if (refuseClone || source < 0 || indexOf(p.at(1)) >= 0) {
            *reply = error(-2, "cannot clone");
            return true;
        }
        SimConfiguration clone = configurations.at(source);
        clone.id = p.at(1);
        clone.description = QStringLiteral("copy of ") + clone.description;
        clone.password.clear();
        configurations.append(clone);
        active = clone.id;
        *reply = ok();
        return true;
    }
    // The new configuration becomes active at once.
    if (p.size() == 2 && p.at(0) == QLatin1String("new_config")) {
        if (indexOf(p.at(1)) >= 0) {
            *reply = error(-2, "configuration exists");
            return true;
        }
        SimConfiguration fresh;
        fresh.id = p.at(1);
        fresh.description = QStringLiteral("new configuration");
        configurations.append(fresh);
        active = fresh.id;
        *reply = ok();
        return true;
    }
    // A configuration with a password cannot be deleted.
    if (p.size() == 2 && p.at(0) == QLatin1String("delete_config")) {
        const int index = indexOf(p.at(1));
        if (index < 0 || !configurations.at(index).password.isEmpty()) {
            *reply = error(-2, "cannot delete");
            return true;
        }
        configurations.removeAt(index);
        // A restore replaces the active configuration too; the first one
        // left stands in until an import brings one back.
        if (active == p.at(1))
            active = configurations.isEmpty() ? QString() : configurations.first().id;
        *reply = ok();
        return true;
    }
    return false;
}

// The connected list is read from the simulator parameters on each call and written back after
// add_slave or sub_slave. Entries past a smaller new count stay in place, but readers stop at the
// count.
bool SimFileStore::cascadeCommand(SimState &state, const QStringList &p, QByteArray *reply)
{
    if (p.size() != 2)
        return false;
    const QString &name = p.at(1);
    QStringList connected;
    const int n = state.params.value(QStringLiteral("cascade number_of_connected_slaves")).toInt();
    for (int i = 1; i <= n; ++i)
        connected << state.params.value(QStringLiteral("cascade connected_slave d") + twoDigits(i));
    // Only moves a reachable slave into the scanned list, once; the parameters are untouched.
    if (p.at(0) == QLatin1String("add_scanned_slave")) {
        if (!reachable.contains(name)) {
            *reply = error(-5, "slave not found");
            return true;
        }
        if (!scanned.contains(name))
            scanned << name;
        *reply = ok();
        return true;
    }
    if (p.at(0) == QLatin1String("sub_slave")) {
        // Removes the first entry with the name.
        if (!connected.removeOne(name)) {
            *reply = error(-5, "slave not connected");
            return true;
        }
    } else if (p.at(0) == QLatin1String("add_slave")) {
        // A slave must be scanned first and cannot be connected twice.
        if (!scanned.contains(name) || connected.contains(name)) {
            *reply = error(-5, "slave not found");
            return true;
        }
        connected << name;
    } else {
        return false;
    }
    state.params.set(QStringLiteral("cascade number_of_connected_slaves"), QString::number(connected.size()));
    for (int i = 0; i < connected.size(); ++i)
        state.params.set(QStringLiteral("cascade connected_slave d") + twoDigits(i + 1), connected.at(i));
    *reply = ok();
    return true;
}

// Lets tests produce transfer text in the handler's own bit order.
QByteArray simTransferEncode(const QByteArray &bytes)
{
    return encode(bytes);
}

bool simTransferDecode(const QByteArray &text, QByteArray *bytes)
{
    return decode(text, bytes);
}

// Starts with one configuration, "standard", which is active. The network parameters are set only
// where missing, so values set earlier win. The handler captures its own shared pointer, so the
// store outlives this object.
SimFileTransfer::SimFileTransfer(ControllerSim &sim) : d(std::make_shared<SimFileStore>())
{
    SimConfiguration standard;
    standard.id = QStringLiteral("standard");
    standard.description = QStringLiteral("default");
    standard.owner = QStringLiteral("system");
    d->configurations << standard;
    d->active = standard.id;
    const QList<QPair<QString, QString>> network = {
        {QStringLiteral("system domainname"), QStringLiteral("sim.local")},
        {QStringLiteral("system nameserver"), QStringLiteral("none")},
        {QStringLiteral("system ntp_server"), QStringLiteral("none")},
    };
    for (const auto &setting : network) {
        if (!sim.hasParameter(setting.first))
            sim.setParameter(setting.first, setting.second);
    }
    std::shared_ptr<SimFileStore> store = d;
    sim.addCommandHandler([store](SimState &state, const QByteArray &command, QByteArray *reply) {
        return store->handle(state, command, reply);
    });
}

// Replaces the list and the active id as given; nothing checks that the active id exists.
void SimFileTransfer::setConfigurations(const QList<SimConfiguration> &configurations, const QString &active)
{
    QMutexLocker lock(&d->mutex);
    d->configurations = configurations;
    d->active = active;
}

QList<SimConfiguration> SimFileTransfer::configurations() const
{
    QMutexLocker lock(&d->mutex);
    return d->configurations;
}

QStringList SimFileTransfer::configurationIds() const
{
    QStringList ids;
    // configurations() takes a locked copy, so the ids are built without holding the lock.
    for (const SimConfiguration &c : configurations())
        ids << c.id;
    return ids;
}

// Gives a default-constructed SimConfiguration when no configuration has the id.
SimConfiguration SimFileTransfer::configuration(const QString &id) const
{
    for (const SimConfiguration &c : configurations()) {
        if (c.id == id)
            return c;
    }
    return SimConfiguration();
}

QString SimFileTransfer::activeConfiguration() const
{
    QMutexLocker lock(&d->mutex);
    return d->active;
}

QByteArray SimFileTransfer::uploaded() const
{
    QMutexLocker lock(&d->mutex);
    return d->upload;
}

QStringList SimFileTransfer::prepared() const
{
    QMutexLocker lock(&d->mutex);
    return d->prepared;
}

void SimFileTransfer::setSuperPassword(const QString &password)
{
    QMutexLocker lock(&d->mutex);
    d->superPassword = password;
}

void SimFileTransfer::setRefuseClone(bool refuse)
{
    QMutexLocker lock(&d->mutex);
    d->refuseClone = refuse;
}

bool SimFileTransfer::superPasswordGranted() const
{
    QMutexLocker lock(&d->mutex);
    return d->superGranted;
}

void SimFileTransfer::setReachableSlaves(const QStringList &names)
{
    QMutexLocker lock(&d->mutex);
    d->reachable = names;
}

void SimFileTransfer::setScannedSlaves(const QStringList &names)
{
    QMutexLocker lock(&d->mutex);
    d->scanned = names;
}

// Writes the same parameters that cascadeCommand reads, numbered from d01.
void SimFileTransfer::setConnectedSlaves(ControllerSim &sim, const QStringList &names)
{
    sim.setParameter(QStringLiteral("cascade number_of_connected_slaves"), QString::number(names.size()));
    for (int i = 0; i < names.size(); ++i)
        sim.setParameter(QStringLiteral("cascade connected_slave d") + twoDigits(i + 1), names.at(i));
}

// Reads the slaves up to the stored count, in parameter order.
QStringList SimFileTransfer::connectedSlaves(const ControllerSim &sim)
{
    QStringList names;
    const int n = sim.parameter(QStringLiteral("cascade number_of_connected_slaves")).toInt();
    for (int i = 1; i <= n; ++i)
        names << sim.parameter(QStringLiteral("cascade connected_slave d") + twoDigits(i));
    return names;
}

// Writes the format that parsePackage reads: the header, then one line per item ending in a
// newline, with settings as hex.
QByteArray SimFileTransfer::package(const QList<SimConfiguration> &items)
{
    QByteArray bytes(PackageHeader);
    for (const SimConfiguration &c : items)
        bytes += c.id.toLatin1() + '\t' + c.owner.toLatin1() + '\t' + c.description.toLatin1() + '\t'
                 + c.settings.toHex() + '\n';
    return bytes;
}

// The base item carries 24 bytes of 'b' as settings and empty owner and description.
SimConfiguration SimFileTransfer::baseItem()
{
    SimConfiguration base;
    base.id = QLatin1String(Base);
    base.settings = QByteArray(24, 'b');
    return base;
}

// Sets up three configurations with "standard" active; only the "Studio" one has a password, so it
// reports no changes and refuses deletion until that password is given.
void simarea::filetransfer(ControllerSim &sim)
{
    // The handler keeps the store alive as long as the simulator.
    SimFileTransfer files(sim);
    SimConfiguration hall;
    hall.id = QStringLiteral("config20260112093015120");
    hall.description = QStringLiteral("Hall A");
    hall.owner = QStringLiteral("operator");
    SimConfiguration locked;
    locked.id = QStringLiteral("config20260203141500007");
    locked.description = QStringLiteral("Studio");
    locked.owner = QStringLiteral("service");
    locked.password = QStringLiteral("secret");
    // configuration("standard") reads back the one the constructor created.
    files.setConfigurations({files.configuration(QStringLiteral("standard")), hall, locked}, QStringLiteral("standard"));
    // The form a controller reports (its address is rewritten when the
    // simulator binds), so that a backup of the simulator restores.
    sim.setParameter(QStringLiteral("system net"), QStringLiteral("ip 127.0.0.2 255.0.0.0 none"));
}
