/*
 * Implements the camera table's delegates: a painted check box without an editor, a fixed
 * sync-channel combo box and a camera-mode combo box filled from the controller through IOManager.
 * Both combo box delegates refuse an editor for an empty cell and pick the current item by exact
 * text in setEditorData. Both write nothing back when no item is current. The camera-mode delegate
 * writes two cells: the description in its own cell and the mode id in column 23.
 */
#include "cameradelegates.h"

#include "controllercount.h"
#include "cameracolumns.h"
#include "iomanager.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyle>

namespace {

// Both combo box editors open on the item whose text is the cell's text,
// with no selection when there is none.
void selectCellText(QWidget *editor, const QModelIndex &index)
{
    // The static cast relies on the editor coming from this file's createEditor overrides, which
    // both create a QComboBox. When findText finds nothing it returns -1, which clears the
    // selection, so setModelData then writes nothing.
    auto comboBox = static_cast<QComboBox *>(editor);
    comboBox->setCurrentIndex(comboBox->findText(index.data(Qt::DisplayRole).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QString withoutQuotes(const char *text)
{
    // Strips every double quote, wherever it occurs, from the controller's reply before it becomes
    // a combo box item.
    return QString::fromLatin1(text).remove(QLatin1Char('"'));
}

}

CheckboxDelegate::CheckboxDelegate(QObject *parent) : QItemDelegate(parent)
{
}

void CheckboxDelegate::setModel(QAbstractItemModel *model)
{
    m_model = model;
}

void CheckboxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The gate is column 10 of the painted row, whichever column this delegate serves; the cell's
    // own value only picks on or off further down.
    if (!m_model || !m_model->index(index.row(), CameraColumn::HasStaticReflexSuppr).data(Qt::DisplayRole).toBool())
        return;
    const QStyleOptionViewItem item = setOptions(index, option);
    QStyleOptionButton button;
    button.rect = item.rect;
    button.palette = item.palette;
    // Black button text replaces the palette's colour in every colour group.
    button.palette.setBrush(QPalette::All, QPalette::ButtonText, QBrush(Qt::black, Qt::SolidPattern));
    // The box is drawn as enabled and active even though the delegate never opens an editor.
    button.state |= QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Editing;
    button.state |= index.data(Qt::DisplayRole).toBool() ? QStyle::State_On : QStyle::State_Off;
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &button, painter, nullptr);
}

QWidget *CheckboxDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return nullptr;
}

ComboBoxDelegate::ComboBoxDelegate(QObject *parent) : QItemDelegate(parent)
{
}

QWidget *ComboBoxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.data(Qt::DisplayRole).toString().isEmpty())
        return nullptr;
    auto comboBox = new QComboBox(parent);
    comboBox->addItems({QStringLiteral("Channel 1"), QStringLiteral("Channel 2"), QStringLiteral("Channel 3")});
    return comboBox;
}

void ComboBoxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    selectCellText(editor, index);
}

void ComboBoxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto comboBox = static_cast<QComboBox *>(editor);
    // An empty text would go out as channel 0 on OK.
    if (comboBox->currentIndex() < 0)
        return;
    model->setData(index, comboBox->currentText(), Qt::EditRole);
}

ComboCamModeDelegate::ComboCamModeDelegate(QObject *parent, IOManager *ioManager)
    : QItemDelegate(parent), m_ioManager(ioManager)
{
}

QWidget *ComboCamModeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    if (index.data(Qt::DisplayRole).toString().isEmpty())
        return nullptr;
    auto comboBox = new QComboBox(parent);
    // Row 0 is camera 1. The number is formatted with two digits, so row 4 asks for c05.
    const int camera = index.row() + 1;
    int count = 0;
    // A failed count read leaves the editor empty; with nothing current, setModelData then writes
    // nothing.
    if (getCount(m_ioManager, &count, CountLimit::Numbered, "camera number_of_modes c%02d", camera) != 0)
        count = 0;
    for (int i = 1; i <= count; ++i) {
        char text[IOManager::TextSize] = "";
        // A mode whose description cannot be read is skipped, but the others keep their numbers.
        // Example: with three modes and mode 2 unreadable, the items carry m01 and m03.
        if (m_ioManager->getString(text, "camera mode_desc c%02d m%02d", camera, i) == 0)
            comboBox->addItem(withoutQuotes(text), QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')));
    }
    return comboBox;
}

void ComboCamModeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    selectCellText(editor, index);
}

void ComboCamModeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto comboBox = static_cast<QComboBox *>(editor);
    // No choice: an empty mode id would go out as a camera mode command on OK.
    if (comboBox->currentIndex() < 0)
        return;
    model->setData(index, comboBox->currentText(), Qt::EditRole);
    // The description goes first, then the id, each through setData, so a model that records
    // writes sees both cells.
    model->setData(index.sibling(index.row(), CameraColumn::CameraModeData), comboBox->currentData(), Qt::EditRole);
}

#include "moc_cameradelegates.cpp"
