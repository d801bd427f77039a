/*
 * Builds a fixed-size dialog with a message, a single-selection list and an OK button, and turns
 * the user's pick into m_nSelection. The caller fills m_strDevices before the dialog is shown. The
 * first show copies the non-empty entries into the list in order, and later shows leave the list
 * as it was. OK goes through accept, which keeps the dialog open until a row is selected.
 */
#include "devices/ui/CDeviceSelectionDialog.h"

#include <QLabel>
#include <QListWidget>
#include <QShowEvent>

#include "common/ui/CDrawPushButton.h"
#include "platform/CMessageService.h"

CDeviceSelectionDialog::CDeviceSelectionDialog(QWidget *parent)
    : CFieldDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("AutoSelect Single Device Selection"));
    setFixedSize(464, 300);
    auto *text = AddControl(Text,
                            new QLabel(QStringLiteral("A single device is required in AUTO SELECT mode.\n\nMultiple devices are "
                                                      "currently connected.\n\nPlease select the device to be used for this test.")),
                            QRect(16, 10, 432, 96));
    text->setWordWrap(true);
    auto *list = AddControl(List, new QListWidget, QRect(16, 112, 432, 130));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting stays off so that a row number follows the order the entries were added in, and
    // accept reports that row number as the selection.
    list->setSortingEnabled(false);
    auto *ok = AddControl(Ok, new CDrawPushButton(QStringLiteral("OK")), QRect(348, 254, 100, 34));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDeviceSelectionDialog::accept);
}

QListWidget *CDeviceSelectionDialog::ListBox() const
{
    return static_cast<QListWidget *>(Control(List));
}

void CDeviceSelectionDialog::showEvent(QShowEvent *event)
{
    // The flag makes the list fill only once, on the first show, by which time the caller has set
    // m_strDevices.
    if (!m_bInitialised)
        OnInitDialog();
    CFieldDialog::showEvent(event);
}

void CDeviceSelectionDialog::OnInitDialog()
{
    m_bInitialised = true;
    ListBox()->clear();
    for (const QString &entry : m_strDevices)
        if (!entry.isEmpty())
            ListBox()->addItem(entry);
}

void CDeviceSelectionDialog::accept()
{
    // A current item that is not selected counts as no choice, the same as having no current item,
    // and gives -1.
    m_nSelection = ListBox()->currentItem() && ListBox()->currentItem()->isSelected() ? ListBox()->currentRow() : -1;
    if (m_nSelection < 0) {
        zv::MessageRequest request;
        request.text = QStringLiteral("A device must be selected.");
        request.standardBox = true;
        zv::CMessageService::Ask(request);
        // The dialog stays open with m_nSelection at -1 until the user picks a row.
        return;
    }
    CFieldDialog::accept();
}
