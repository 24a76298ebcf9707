/*
 * Implements the module base: it keeps the host's properties, builds the module's user interface
 * on the first menuEntries call, and keeps every owned object behind a QPointer so it can be
 * deleted in order. Registrations with the connection go through make and forget. make remembers
 * each one that succeeds, and aboutToShutdown later undoes them from last to first.
 */
#include "modulebase.h"

#include "iomanager.h"
#include "modulemetatypes.h"

#include <QAction>

namespace {

// A null name stays null, so the connection refuses it as it would the
// module's own call.
const char *nameText(const QByteArray &name)
{
    return name.isNull() ? nullptr : name.constData();
}

} // namespace

ModuleBase::ModuleBase()
{
    // The pointer types must be registered before setModuleProperty takes them out of their
    // QVariants.
    registerModuleMetaTypes();
}

ModuleBase::~ModuleBase()
{
    // After releaseModuleGui both lists are empty, so this call deletes nothing again.
    deleteGui();
}

void ModuleBase::aboutToShutdown()
{
    // Last made, first undone.
    while (!m_registrations.isEmpty()) {
        // Each pass removes one record from the list, so the loop ends.
        const Registration registration = m_registrations.takeLast();
        forget(registration);
    }
}

void ModuleBase::releaseModuleGui()
{
    deleteGui();
    // Without the flag, m_built stays true, and menuEntries keeps returning the emptied list
    // without building again.
    if (m_buildAgainAfterRelease)
        m_built = false;
}

QList<ModuleMenuEntry *> ModuleBase::menuEntries()
{
    // The flag is set before buildGui runs, so a call back into menuEntries from buildGui returns
    // the list instead of building a second time.
    if (!m_built) {
        m_built = true;
        buildGui();
    }
    return m_entries;
}

void ModuleBase::setModuleProperty(QString name, QVariant value)
{
    // A name not in this chain is ignored. A QVariant that holds another type yields null or false
    // here.
    if (name == QLatin1String("CommandManager"))
        m_io = value.value<IOManager *>();
    else if (name == QLatin1String("ModuleParent"))
        m_parentWidget = value.value<QWidget *>();
    else if (name == QLatin1String("BackendVersions"))
        m_versions = value.value<BackendVersions *>();
    else if (name == QLatin1String("ObserverMode"))
        m_observerMode = value.toBool();
}

QAction *ModuleBase::newAction(const QString &text)
{
    // The action has no parent, so only the module's deleteGui deletes it.
    return own(new QAction(text, nullptr));
}

ModuleMenuEntry *ModuleBase::addEntry(QAction *action, int positionInMenu, const QString &menuTitle, int menuOrder,
                                      QObject *widget, bool enabledWhileMeasuring)
{
    // The widget first: a dock's toggle-view action then goes with its dock.
    ownObject(widget);
    ownObject(action);
    ModuleMenuEntry *entry = new ModuleMenuEntry;
    entry->action = action;
    entry->positionInMenu = positionInMenu;
    entry->menuTitle = menuTitle;
    entry->menuOrder = menuOrder;
    entry->widget = widget;
    entry->enabledWhileMeasuring = enabledWhileMeasuring ? 1 : 0;
    m_entries.append(entry);
    return entry;
}

void ModuleBase::ownObject(QObject *object)
{
    if (!object)
        return;
    // A duplicate is skipped, so each object is deleted only once.
    for (const QPointer<QObject> &owned : qAsConst(m_owned)) {
        if (owned == object)
            return;
    }
    m_owned.append(object);
}

void ModuleBase::deleteGui()
{
    // In the order of owning, so containers made first take their contents
    // along; whatever went with an earlier one reads null here.
    const QList<QPointer<QObject>> owned = m_owned;
    // Example: a dock is owned first and its toggle-view action second. Deleting the dock also
    // deletes the action, so the action's QPointer then reads null, and deleting null does
    // nothing.
    m_owned.clear();
    for (const QPointer<QObject> &object : owned)
        delete object.data();
    // The entries hold only pointers, so deleting them after their objects touches nothing that
    // has been freed.
    qDeleteAll(m_entries);
    m_entries.clear();
}

int ModuleBase::registerReceiver(const char *name, MessageReceiver *receiver)
{
    return make({Registration::Receiver, QByteArray(name), receiver, nullptr});
}

int ModuleBase::unregisterReceiver(const char *name, MessageReceiver *receiver)
{
    return forget({Registration::Receiver, QByteArray(name), receiver, nullptr});
}

int ModuleBase::addRequester(Requester *requester)
{
    return make({Registration::Listener, QByteArray(), nullptr, requester});
}

int ModuleBase::removeRequester(Requester *requester)
{
    return forget({Registration::Listener, QByteArray(), nullptr, requester});
}

int ModuleBase::subscribeData(const char *lineKind, Requester *requester)
{
    return make({Registration::Subscription, QByteArray(lineKind), nullptr, requester});
}

int ModuleBase::unsubscribeData(const char *lineKind, Requester *requester)
{
    return forget({Registration::Subscription, QByteArray(lineKind), nullptr, requester});
}

int ModuleBase::make(const Registration &registration)
{
    if (!m_io)
        return -1;
    int result = -1;
    switch (registration.kind) {
    case Registration::Receiver:
        result = m_io->registerReceiver(nameText(registration.name), registration.receiver);
        break;
    case Registration::Listener:
        result = m_io->addRequester(registration.requester);
        break;
    case Registration::Subscription:
        result = m_io->subscribeData(nameText(registration.name), registration.requester);
        break;
    }
    // Only a result of 0 is recorded, and an identical record only once. A registration made twice
    // is therefore undone once at shutdown.
    if (result == 0 && !m_registrations.contains(registration))
        m_registrations.append(registration);
    return result;
}

int ModuleBase::forget(const Registration &registration)
{
    // The record is dropped even when there is no connection or the call fails, so aboutToShutdown
    // never retries it.
    m_registrations.removeAll(registration);
    if (!m_io)
        return -1;
    switch (registration.kind) {
    case Registration::Receiver:
        return m_io->unregisterReceiver(nameText(registration.name), registration.receiver);
    case Registration::Listener:
        return m_io->removeRequester(registration.requester);
    case Registration::Subscription:
        return m_io->unsubscribeData(nameText(registration.name), registration.requester);
    }
    return -1;
}

#include "moc_modulebase.cpp"
