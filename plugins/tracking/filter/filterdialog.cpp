/*
 * Lets the operator read and change one body's 6DOF filter settings on the controller: the enabled
 * flag, preset, strength, prediction and mode. The constructor reads the preset table, the
 * strength and prediction limits and, below protocol 1.21, the mode list. update_and_exec checks
 * availability and the configuration lock, then fills the body list and reads the chosen body with
 * handlersArmed off, so filling the widgets sends no commands. Each change handler writes one
 * parameter and rereads the settings that depend on it. Every failed write, and every failed
 * preset, strength, prediction or mode read, is posted as an event.
 */
#include "filterdialog.h"

#include "controllercount.h"
#include "backendversions.h"
#include "filterhelp.h"
#include "iomanager.h"
#include "presetentry.h"
#include "trackingsupport.h"
#include "ui_filterdialog.h"

#include <algorithm>

using tracking::protocolAtLeast;
using tracking::withoutDoubleQuotes;

namespace {

const char *yesNo(bool on)
{
    return on ? "yes" : "no";
}

}

// The order matters here: the preset table and limits must exist before any body is read. A failed
// query leaves an empty list or a 0 limit.
FilterDialog::FilterDialog(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), ui(new Ui::FilterDialog), ioManager(io), backendVersions(versions)
{
    ui->setupUi(this);
    if (parent)
        setWindowIcon(parent->windowIcon());
    readPresetTable();
    readStrengthLimits();
    readPredictionLimits();
    // From 1.21 on, readMode fills the mode list per body instead.
    if (!protocolAtLeast(backendVersions, 1, 21))
        readModeTable();
}

FilterDialog::~FilterDialog()
{
    // The dialog owns the PresetEntry objects that readPresetTable allocates.
    qDeleteAll(presetTable);
    delete ui;
}

// --- construction ---------------------------------------------------------

void FilterDialog::readPresetTable()
{
    // A failed count gives no presets. A preset whose id or description cannot be read is skipped,
    // so the table can hold fewer than n entries.
    int n = 0;
    if (getCount(ioManager, &n, CountLimit::Numbered, "filter6d number_of_presets") != 0)
        n = 0;
    for (int i = 1; i <= n; ++i) {
        char id[IOManager::TextSize] = "";
        char description[IOManager::TextSize] = "";
        if (ioManager->getString(id, "filter6d preset_id t%.2d", i) != 0)
            continue;
        if (ioManager->getString(description, "filter6d preset_desc %s", id) != 0)
            continue;
        presetTable.append(new PresetEntry(QString::fromLatin1(id), withoutDoubleQuotes(description)));
    }
}

void FilterDialog::readStrengthLimits()
{
    double minimum = 0, maximum = 0;
    // A failed limit query gives 0, so two failures pin the spin box to 0 until readStrength
    // widens it.
    if (ioManager->getDouble(&minimum, "filter6d limit strength_min") != 0)
        minimum = 0;
    if (ioManager->getDouble(&maximum, "filter6d limit strength_max") != 0)
        maximum = 0;
    strengthLimits = {minimum, maximum};
    ui->doubleSpinBox_strength->setMinimum(minimum);
    ui->doubleSpinBox_strength->setMaximum(maximum);
}

void FilterDialog::readPredictionLimits()
{
    double minimum = 0, maximum = 0;
    if (ioManager->getDouble(&minimum, "filter6d limit prediction_min") != 0)
        minimum = 0;
    if (ioManager->getDouble(&maximum, "filter6d limit prediction_max") != 0)
        maximum = 0;
    // The prediction spin box holds milliseconds, while the controller works in seconds.
    predictionLimits = {tracking::secondsToMilliseconds(minimum), tracking::secondsToMilliseconds(maximum)};
    ui->spinBox_prediction->setMinimum(predictionLimits.first);
    ui->spinBox_prediction->setMaximum(predictionLimits.second);
}

void FilterDialog::readModeTable()
{
    int n = 0;
    if (getCount(ioManager, &n, CountLimit::Numbered, "filter6d number_of_modes") != 0)
        n = 0;
    for (int i = 1; i <= n; ++i) {
        char id[IOManager::TextSize] = "";
        char description[IOManager::TextSize] = "";
        if (ioManager->getString(id, "filter6d mode_id t%.2d", i) != 0)
            continue;
        if (ioManager->getString(description, "filter6d mode_desc %s", id) != 0)
            continue;
        // Each item keeps the controller id as its data and the unquoted description as its text.
        // Later lookups use findData on the id.
        ui->comboBox_mode->addItem(withoutDoubleQuotes(description), QString::fromLatin1(id));
    }
}

// --- one run --------------------------------------------------------------

int FilterDialog::update_and_exec(int iTabIndex, int iBodyindex)
{
    bool available = false;
    // The filter is available only for tab 0 (standard) or tab 1 (hovrik), on protocol 1.12 or
    // later, and only when the controller answers "yes". A failed query counts as unavailable.
    if (protocolAtLeast(backendVersions, 1, 12) && (iTabIndex == 0 || iTabIndex == 1)) {
        char reply[IOManager::TextSize] = "";
        const int result = ioManager->getString(reply, iTabIndex == 0 ? "filter6d available standard"
                                                                      : "filter6d available hovrik");
        available = result == 0 && qstrcmp(reply, "yes") == 0;
    }
    // configLocked must be set before setFilterAvailable, which uses it to decide whether to show
    // the error text.
    configLocked = isConfigLocked();
    if (!available || configLocked) {
        setFilterAvailable(false, iTabIndex);
    } else {
        setFilterAvailable(true, iTabIndex);
        // The handlers stay disarmed while the widgets are filled. readEnabled must come before
        // readPreset, strength, prediction and mode, because their enabled state follows the
        // checkbox. readPreset must come before readStrength, because updateStrengthControls
        // checks the current preset.
        handlersArmed = false;
        fillBodyList(iTabIndex, iBodyindex);
        readEnabled();
        readPreset();
        readStrength();
        readPrediction();
        readMode();
        handlersArmed = true;
    }
    // The dialog is shown modally even when the filter is unavailable, with its controls disabled.
    return exec();
}

int FilterDialog::update_and_exec(int iTabIndex)
{
    return update_and_exec(iTabIndex, -1);
}

int FilterDialog::update_and_exec()
{
    return update_and_exec(0, -1);
}

bool FilterDialog::isConfigLocked()
{
    // Before protocol 1.9 the configuration never counts as locked. After that it counts as locked
    // only on a successful "no"; a failed query counts as unlocked.
    if (!protocolAtLeast(backendVersions, 1, 9))
        return false;
    char reply[IOManager::TextSize] = "";
    return ioManager->getString(reply, "config is_changeable") == 0 && qstrcmp(reply, "no") == 0;
}

void FilterDialog::setFilterAvailable(bool available, int type)
{
    for (QWidget *w : {static_cast<QWidget *>(ui->label_body), static_cast<QWidget *>(ui->comboBox_body),
                       static_cast<QWidget *>(ui->checkBox_active), static_cast<QWidget *>(ui->label_preset),
                       static_cast<QWidget *>(ui->comboBox_preset), static_cast<QWidget *>(ui->label_strength),
                       static_cast<QWidget *>(ui->doubleSpinBox_strength),
                       static_cast<QWidget *>(ui->label_prediction), static_cast<QWidget *>(ui->spinBox_prediction),
                       static_cast<QWidget *>(ui->label_mode), static_cast<QWidget *>(ui->comboBox_mode)})
        w->setEnabled(available);
    // When the filter is unavailable because the configuration is locked, the error label is left
    // as it is.
    if (available)
        ui->label_error->clear();
    else if (!configLocked)
        ui->label_error->setText(type == 0   ? tr("<b><font color=red>6DOF filter for standard bodies not available</font></b>")
                                 : type == 1 ? tr("<b><font color=red>6DOF filter for hovriks not available</font></b>")
                                             : tr("<b><font color=red>6DOF filter not available</font></b>"));
}

void FilterDialog::fillBodyList(int type, int bodyIndex)
{
    ui->comboBox_body->clear();
    bodyHasInertialSensor.clear();
    // For hovriks, every entry is recorded as having no inertial sensor.
    if (type == 1) {
        const auto addDevice = [this](int number) {
            const QString digits = tracking::twoDigits(number);
            const QString id = QStringLiteral("hovrik b") + digits;
            ui->comboBox_body->addItem(tr("Hovrik body %1").arg(digits), id);
            bodyHasInertialSensor.insert(id, false);
        };
        // A given bodyIndex is 0-based and fixes the list to that one body, with the combo box
        // disabled. For example, bodyIndex 2 becomes body number 3.
        if (bodyIndex >= 0) {
            addDevice(bodyIndex + 1);
            ui->comboBox_body->setEnabled(false);
            return;
        }
        // The count comes from the hovrik device count, but calibration is asked per body of type
        // hovrik.
        for (int number : calibratedBodies("hovrik number_of_devices", "hovrik"))
            addDevice(number);
    } else if (type == 0) {
        if (bodyIndex >= 0) {
            addStandardBody(bodyIndex + 1);
            ui->comboBox_body->setEnabled(false);
            return;
        }
        for (int number : calibratedBodies("body number_of_bodies standard", "standard"))
            addStandardBody(number);
    } else {
        // Any other type leaves the list empty and the combo box in its current enabled state.
        // currentBody is then empty and the read steps return early.
        return;
    }
    ui->comboBox_body->setEnabled(true);
}

QList<int> FilterDialog::calibratedBodies(const char *countQuery, const char *type)
{
    // Bodies are numbered from 1. For example, if n is 3 and only bodies 1 and 3 answer "yes", the
    // result is {1, 3}. A failed calibration query leaves the body out.
    int n = 0;
    if (getCount(ioManager, &n, CountLimit::Numbered, "%s", countQuery) != 0)
        n = 0;
    QList<int> numbers;
    for (int i = 1; i <= n; ++i) {
        char calibrated[IOManager::TextSize] = "";
        if (ioManager->getString(calibrated, "body calibrated %s b%.2d", type, i) == 0 && qstrcmp(calibrated, "yes") == 0)
            numbers << i;
    }
    return numbers;
}

void FilterDialog::addStandardBody(int number)
{
    char sensor[IOManager::TextSize] = "none";
    // A failed query counts as no sensor. That value decides which presets fillPresetsFromTable
    // offers.
    if (ioManager->getString(sensor, "body inertial_sensor standard b%.2d", number) != 0)
        qstrcpy(sensor, "none");
    const QString digits = tracking::twoDigits(number);
    QString name = tr("standard body %1").arg(digits);
    char description[IOManager::TextSize] = "";
    if (ioManager->getString(description, "body desc standard b%.2d", number) != 0)
        description[0] = '\0';
    const QString text = withoutDoubleQuotes(description);
    // A body with a description is shown as "description (standard body NN)". Without one it is
    // shown only by its type and number.
    if (!text.isEmpty())
        name = text + QStringLiteral(" (") + name + QLatin1Char(')');
    const QString id = QStringLiteral("standard b") + digits;
    ui->comboBox_body->addItem(name, id);
    bodyHasInertialSensor.insert(id, qstrcmp(sensor, "none") != 0);
}

QString FilterDialog::currentBody() const
{
    return ui->comboBox_body->currentData().toString();
}

QString FilterDialog::currentPreset() const
{
    return ui->comboBox_preset->currentData().toString();
}

bool FilterDialog::presetEditable() const
{
    return ui->checkBox_active->isChecked() && tracking::isCustomPreset(currentPreset());
}

template <typename Change>
void FilterDialog::silently(Change change)
{
    // The previous state is restored rather than set to true, so a change made during
    // update_and_exec leaves the handlers disarmed.
    const bool armed = handlersArmed;
    handlersArmed = false;
    change();
    handlersArmed = armed;
}

void FilterDialog::report(const char *text, const QString &body)
{
    // The text is translated before the body is put into its %1.
    tracking::postEvent(ioManager, tr(text).arg(body));
}

// --- reading one body -------------------------------------------------------

void FilterDialog::readEnabled()
{
    const QString body = currentBody();
    // With no body selected the checkbox is cleared without side effects. A failed read also shows
    // the filter as off.
    if (body.isEmpty()) {
        silently([&] { ui->checkBox_active->setChecked(false); });
        return;
    }
    char reply[IOManager::TextSize] = "";
    const int result = ioManager->getString(reply, "body filter6d_enabled %s", body.toLatin1().constData());
    silently([&] { ui->checkBox_active->setChecked(result == 0 && qstrcmp(reply, "yes") == 0); });
    updateActiveVisibility();
}

// A body with an inertial sensor is filtered whenever it is tracked.
void FilterDialog::updateActiveVisibility()
{
    // Below protocol 1.12 the checkbox is always shown.
    if (!protocolAtLeast(backendVersions, 1, 12)) {
        ui->checkBox_active->setVisible(true);
        return;
    }
    char sensor[IOManager::TextSize] = "";
    // A failed sensor query counts as "none", so the checkbox stays visible.
    if (ioManager->getString(sensor, "body inertial_sensor %s", currentBody().toLatin1().constData()) != 0)
        qstrcpy(sensor, "none");
    ui->checkBox_active->setVisible(qstrcmp(sensor, "none") == 0);
}

void FilterDialog::readPreset()
{
    const QString body = currentBody();
    if (body.isEmpty()) {
        ui->comboBox_preset->setCurrentIndex(-1);
        return;
    }
    // From 1.21 on, the offered presets are asked per body. Below that, they come from the table
    // read at construction, filtered by sensor.
    if (protocolAtLeast(backendVersions, 1, 21)) {
        static const ListCommands presets = {
            "filter6d number_of_presets", "filter6d preset_id t%02d", "body filter6d_preset_available %s %s",
            "filter6d preset_desc %s", "Error: Unable to get number of filter 6d presets",
            "Error: Unable to get filter 6d preset id", "Error: Unable to get filter 6d preset id available",
            "Error: Unable to get filter 6d preset description"};
        readAvailableList(ui->comboBox_preset, presets);
    } else {
        fillPresetsFromTable();
    }
    char reply[IOManager::TextSize] = "";
    // On a failed read the combo box keeps its items but is disabled.
    if (ioManager->getString(reply, "body filter6d_preset %s", body.toLatin1().constData()) != 0) {
        report("Error: Unable to get filter 6d preset for body %1", body);
        ui->comboBox_preset->setEnabled(false);
        return;
    }
    // What the controller holds is shown, never sent back.
    silently([&] { ui->comboBox_preset->setCurrentIndex(ui->comboBox_preset->findData(QString::fromLatin1(reply))); });
    // The preset can be changed only while the filter is enabled.
    ui->comboBox_preset->setEnabled(ui->checkBox_active->isChecked());
}

void FilterDialog::fillPresetsFromTable()
{
    // Presets not marked allowedWithInertialSensor are left out for a body with a sensor. A body
    // missing from the map counts as having none.
    const bool sensor = bodyHasInertialSensor.value(currentBody(), false);
    silently([&] {
        ui->comboBox_preset->clear();
        for (const PresetEntry *entry : presetTable)
            if (!sensor || entry->allowedWithInertialSensor)
                ui->comboBox_preset->addItem(entry->description, entry->id);
    });
}

void FilterDialog::readAvailableList(QComboBox *combo, const ListCommands &c)
{
    const QByteArray body = currentBody().toLatin1();
    int n = 0;
    // A failed count is posted and gives an empty list. A failed id or availability query drops
    // that entry. A failed description falls back to the id as the shown text.
    if (getCount(ioManager, &n, CountLimit::Numbered, "%s", c.number) != 0) {
        tracking::postEvent(ioManager, tr(c.numberFailed));
        n = 0;
    }
    // The map sorts the entries by id, and a repeated id keeps only its last description.
    QMap<QString, QString> entries;
    for (int i = 1; i <= n; ++i) {
        char id[IOManager::TextSize] = "";
        if (ioManager->getString(id, c.id, i) != 0) {
            tracking::postEvent(ioManager, tr(c.idFailed));
            continue;
        }
        bool allowed = false;
        if (ioManager->getBool(&allowed, c.available, body.constData(), id) != 0) {
            tracking::postEvent(ioManager, tr(c.availableFailed));
            continue;
        }
        if (!allowed)
            continue;
        char description[IOManager::TextSize] = "";
        if (ioManager->getString(description, c.description, id) != 0) {
            tracking::postEvent(ioManager, tr(c.descriptionFailed));
            qstrcpy(description, id);
        }
        entries.insert(QString::fromLatin1(id), withoutDoubleQuotes(description));
    }
    // The combo box is rebuilt only when the set of ids has changed. For example, if it holds t01
    // and t02 and the body offers the same two, the items and current selection stay untouched.
    bool same = combo->count() == entries.size();
    for (auto it = entries.cbegin(); same && it != entries.cend(); ++it)
        same = combo->findData(it.key()) >= 0;
    if (same)
        return;
    // The rebuild runs silently, so clearing the combo box sends no preset or mode command.
    silently([&] {
        combo->clear();
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            combo->addItem(it.value(), it.key());
    });
}

void FilterDialog::readStrength()
{
    const QString body = currentBody();
    if (body.isEmpty()) {
        ui->doubleSpinBox_strength->setValue(0);
        return;
    }
    double strength = 0;
    // A failed read shows 0 and widens the range to hold 0 if needed.
    if (ioManager->getDouble(&strength, "body filter6d_strength %s", body.toLatin1().constData()) != 0) {
        report("Error: Unable to get filter 6d strength for body %1", body);
        strength = 0;
    }
    // The limits grow to hold the body's value: a clamped one would be sent
    // when the operator merely leaves the field.
    QDoubleSpinBox *spin = ui->doubleSpinBox_strength;
    spin->setRange(std::min(strengthLimits.first, strength), std::max(strengthLimits.second, strength));
    spin->setValue(strength);
    // The value actually shown is kept so editingFinished can tell whether the operator changed
    // it.
    shownStrength = spin->value();
    updateStrengthControls();
}

// Hybrid presets have no strength of their own.
void FilterDialog::updateStrengthControls()
{
    const bool hybrid = tracking::isHybridPreset(currentPreset());
    // The strength is editable only when the filter is enabled, the preset is custom and the
    // preset is not hybrid.
    ui->doubleSpinBox_strength->setEnabled(presetEditable() && !hybrid);
    ui->label_strength->setVisible(!hybrid);
    ui->doubleSpinBox_strength->setVisible(!hybrid);
}

void FilterDialog::readPrediction()
{
    const QString body = currentBody();
    if (body.isEmpty()) {
        ui->spinBox_prediction->setValue(0);
        return;
    }
    double seconds = 0;
    if (ioManager->getDouble(&seconds, "body filter6d_prediction %s", body.toLatin1().constData()) != 0) {
        report("Error: Unable to get filter 6d prediction for body %1", body);
        seconds = 0;
    }
    QSpinBox *spin = ui->spinBox_prediction;
    const int milliseconds = tracking::secondsToMilliseconds(seconds);
    // The range widens the same way as for strength. For example, limits of 0 to 100 ms and a body
    // value of 150 ms give 0 to 150.
    spin->setRange(std::min(predictionLimits.first, milliseconds), std::max(predictionLimits.second, milliseconds));
    spin->setValue(milliseconds);
    shownPrediction = spin->value();
    ui->spinBox_prediction->setEnabled(presetEditable());
}

void FilterDialog::readMode()
{
    const QString body = currentBody();
    // With no body the mode combo box keeps its current state.
    if (body.isEmpty())
        return;
    if (protocolAtLeast(backendVersions, 1, 21)) {
        static const ListCommands modes = {
            "filter6d number_of_modes", "filter6d mode_id t%02d", "body filter6d_mode_available %s %s",
            "filter6d mode_desc %s", "Error: Unable to get number of filter 6d modes",
            "Error: Unable to get filter 6d mode id", "Error: Unable to get filter 6d mode id available",
            "Error: Unable to get filter 6d mode description"};
        readAvailableList(ui->comboBox_mode, modes);
    }
    char reply[IOManager::TextSize] = "";
    if (ioManager->getString(reply, "body filter6d_mode %s", body.toLatin1().constData()) != 0) {
        report("Error: Unable to get filter 6d mode for body %1", body);
        // A failed read clears the selection without sending anything and leaves the enabled state
        // unchanged.
        silently([&] { ui->comboBox_mode->setCurrentIndex(-1); });
        return;
    }
    silently([&] { ui->comboBox_mode->setCurrentIndex(ui->comboBox_mode->findData(QString::fromLatin1(reply))); });
    ui->comboBox_mode->setEnabled(presetEditable());
}

// --- the operator's changes -------------------------------------------------

void FilterDialog::on_comboBox_body_currentIndexChanged(int)
{
    // The enabled flag is read first, because the other controls' enabled state follows it.
    if (!handlersArmed)
        return;
    readEnabled();
    readPreset();
    readStrength();
    readPrediction();
    readMode();
}

void FilterDialog::on_checkBox_active_stateChanged(int)
{
    const QString body = currentBody();
    if (!handlersArmed || body.isEmpty())
        return;
    // The write goes out before the rereads, so the controller's response to the new flag is what
    // gets shown.
    if (ioManager->setParameter("body filter6d_enabled %s %s", body.toLatin1().constData(),
                                yesNo(ui->checkBox_active->isChecked()))
        != 0)
        report("Error: Unable to activate/deactivate filter 6d for body %1", body);
    readPreset();
    readStrength();
    readPrediction();
    readMode();
}

void FilterDialog::on_comboBox_preset_currentIndexChanged(int index)
{
    const QString body = currentBody();
    // Index -1 comes from clearing the combo box and is ignored.
    if (!handlersArmed || body.isEmpty() || index < 0)
        return;
    const QByteArray preset = ui->comboBox_preset->itemData(index).toString().toLatin1();
    if (ioManager->setParameter("body filter6d_preset %s %s", body.toLatin1().constData(), preset.constData()) != 0)
        report("Error: Unable to set filter 6d preset for body %1", body);
    // The controller may change strength, prediction and mode with the preset, so they are reread.
    readStrength();
    readPrediction();
    readMode();
}

void FilterDialog::on_doubleSpinBox_strength_editingFinished()
{
    const QString body = currentBody();
    // Leaving the field without a change sends nothing.
    if (!handlersArmed || body.isEmpty() || ui->doubleSpinBox_strength->value() == shownStrength)
        return;
    // The shown value is updated before sending, so a failed write is not retried on the next
    // focus loss.
    shownStrength = ui->doubleSpinBox_strength->value();
    if (ioManager->setParameter("body filter6d_strength %s %f", body.toLatin1().constData(),
                                ui->doubleSpinBox_strength->value())
        != 0)
        report("Error: Unable to set filter 6d strength for body %1", body);
}

void FilterDialog::on_spinBox_prediction_editingFinished()
{
    const QString body = currentBody();
    if (!handlersArmed || body.isEmpty() || ui->spinBox_prediction->value() == shownPrediction)
        return;
    shownPrediction = ui->spinBox_prediction->value();
    // The spin box's milliseconds are sent as seconds. For example, 25 becomes 0.025.
    if (ioManager->setParameter("body filter6d_prediction %s %f", body.toLatin1().constData(),
                                ui->spinBox_prediction->value() / 1000.0)
        != 0)
        report("Error: Unable to set filter 6d prediction for body %1", body);
}

void FilterDialog::on_comboBox_mode_currentIndexChanged(int index)
{
    const QString body = currentBody();
    if (!handlersArmed || body.isEmpty() || index < 0)
        return;
    const QByteArray mode = ui->comboBox_mode->itemData(index).toString().toLatin1();
    if (ioManager->setParameter("body filter6d_mode %s %s", body.toLatin1().constData(), mode.constData()) != 0)
        report("Error: Unable to set filter 6d mode for body %1", body);
}

void FilterDialog::on_pushButton_help_clicked()
{
    // The help dialog is modal and is destroyed when it closes.
    FilterHelp help;
    help.exec();
}

void FilterDialog::on_pushButton_exit_clicked()
{
    close();
}

#include "moc_filterdialog.cpp"
