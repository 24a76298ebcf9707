#ifndef MILVOR2_CONFIGURATIONLISTENTRY_H
#define MILVOR2_CONFIGURATIONLISTENTRY_H

#include <QDateTime>
#include <QList>
#include <QString>

// One configuration stored on the controller as the configurations dialog
// lists it; the texts hold no double quote.
struct ConfigurationListEntry
{
    QString id;
    QString description;
    QString owner;
    bool locked = false;
};

using ConfigurationList = QList<ConfigurationListEntry>;

// The base settings item of a controller's export package.
inline constexpr char BaseConfigurationItem[] = "__base";

// A new configuration's id: "config", the time as "yyyyMMddHHmmss" and the
// milliseconds without leading zeros (7 ms past 09:30:05 on 11 January
// 2026 gives "config202601110930057").
QString configurationIdAt(const QDateTime &time);

// An import list item value, "<id> '<owner>' '<description>'": the id up to
// the first blank and single quote (the whole value without one), owner and
// description with every single quote removed.
ConfigurationListEntry parseImportItem(const QString &value);

class QAbstractButton;
class QTableWidget;

// The buttons under a configuration table after its selection changed:
// clear and the action button need a selected row, select all a row left
// unselected.
void updateSelectionButtons(QTableWidget *table, QAbstractButton *selectAll, QAbstractButton *clearSelection,
                            QAbstractButton *action);

// The width a column needs for its title and the texts it holds.
int columnWidthForTexts(const QTableWidget *table, int column);

// A configuration table's columns as wide as their titles and texts (at
// least minimumWidth each), and its dialog wider, up to the screen it is
// on, until the table shows all of them.
void fitColumnsToTexts(QTableWidget *table, int minimumWidth = 0);

#endif
