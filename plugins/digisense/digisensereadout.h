#ifndef MILVOR2_DIGISENSEREADOUT_H
#define MILVOR2_DIGISENSEREADOUT_H

// The live view of the tracked hands: one tree row per hand body and one per
// finger of its geometry, finger tips in hand or room coordinates.
//
// Registered as a measurement listener from construction to shutdown and
// subscribed to "gl" lines while visible. The data thread only tries the
// lock and drops a line that finds it taken; the GUI refreshes every 200 ms
// while a measurement runs.

#include "handlines.h"
#include "requester.h"

#include <QMutex>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

class IOManager;
struct BackendVersions;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class DigisenseReadout : public QWidget, public Requester
{
    Q_OBJECT
public:
    struct TreeItemState
    {
        int fingerCount = 0;
        QTreeWidgetItem *item = nullptr;
        bool geometryKnown = false;
        bool expanded = false;
    };

    DigisenseReadout(IOManager *io, QWidget *parent, BackendVersions *versions, const QString &moduleVersion);
    ~DigisenseReadout() override;

    // Ends the listener registration and writes the preferences file.
    void savePreferences();

    int receiveData(const char *lineKind, const char *line) override;
    void measurementStarted() override;
    void measurementStopped() override;

    QString preferencesFile() const;
    bool useHandCoordinates() const { return m_useHandCoordinates; }
    bool isExpanded(int slot) const { return slot >= 0 && slot < HandLines::TreeSlots && m_treeItems[slot].expanded; }
    int numberOfHands() const { return m_numberOfHands; }
    QTreeWidget *tree() const { return m_tree; }
    // A copy of the table under the lock.
    QVector<HandLines::HandData> hands();

public slots:
    void onUpdateReadout();
    void set_mea_started_deferred();

private slots:
    void on_radioButton_hand_toggled(bool checked);
    void on_treeWidget_itemExpanded(QTreeWidgetItem *item);
    void on_treeWidget_itemCollapsed(QTreeWidgetItem *item);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void loadPreferences();
    void report(const QString &text) const;
    bool protocolAtLeast(int major, int minor) const;
    void updateFingerRows(int hand);
    int shownHands() const;

    BackendVersions *m_versions;
    IOManager *m_io;
    QMutex m_dataMutex;
    QTimer m_updateTimer;
    char m_lineBuffer[HandLines::LineBufferSize];
    int m_numberOfHands = -1;
    bool m_useHandCoordinates = true;
    bool m_radioHandlerEnabled = false;
    bool m_measuring = false;
    bool m_registered = false;
    bool m_subscribed = false;
    QString m_preferencesDir;
    // The file was refused and stays where it is: no save replaces it.
    bool m_preferencesFileStays = false;
    QVector<HandLines::HandData> m_hands;
    QStringList m_geometryTexts;
    TreeItemState m_treeItems[HandLines::TreeSlots];

    QRadioButton *m_radioHand;
    QRadioButton *m_radioRoom;
    QTreeWidget *m_tree;
};

#endif
