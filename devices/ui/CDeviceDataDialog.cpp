/*
 * Builds the Data Box Info dialog: one tab per device up to the page count, each holding three
 * title-and-table pairs and a notice line, all filled from DeviceInfoTables. The first show
 * refreshes every page, while Refresh rereads only the current tab. Each refresh asks
 * RefreshIdentity for a fresh read under a wait cursor and sets the notice from the outcome.
 * FillPage then rebuilds the tables from Build and hides those Build did not return. Widgets are
 * found again by object name, title0 to title2 and table0 to table2, rather than stored.
 */
#include "devices/ui/CDeviceDataDialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/ui/CDrawPushButton.h"
#include "devices/DeviceInfoTables.h"
#include "devices/CZelCommunications.h"

namespace {
// Indexed by page. The constructor reads only the first m_nPageCount names.
const char *kTabNames[CDeviceDataDialog::kPages] = {"Primary Device", "Aux 1 Device", "Aux 2 Device", "Aux 3 Device"};
constexpr int kTables = 3;
constexpr int kRowHeight = 26;

// Read-only tables without selection, focus or scroll bars. Rows keep kRowHeight, which FillPage
// uses to size each table to show all its rows.
QTableWidget *MakeTable(QWidget *parent)
{
    auto *table = new QTableWidget(parent);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->verticalHeader()->hide();
    table->setFocusPolicy(Qt::NoFocus);
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return table;
}
} // namespace

CDeviceDataDialog::CDeviceDataDialog(const std::array<CZelCommunications *, kPages> &devices, int pageCount, QWidget *parent)
    : CFieldDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                               | Qt::WindowStaysOnTopHint),
      m_pDevices(devices), m_nPageCount(std::clamp(pageCount, 0, kPages))
{
    setWindowTitle(QStringLiteral("Data Box Info"));
    setFixedSize(760, 640);
    auto *tabs = AddControl(Tabs, new QTabWidget, QRect(10, 10, 740, 570));
    for (int page = 0; page < m_nPageCount; ++page) {
        auto *widget = new QWidget;
        auto *layout = new QVBoxLayout(widget);
        for (int t = 0; t < kTables; ++t) {
            auto *title = new QLabel(widget);
            // These object names are the only link to the widgets: Table and FillPage find them by
            // name.
            title->setObjectName(QStringLiteral("title%1").arg(t));
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
            layout->addWidget(title);
            auto *table = MakeTable(widget);
            table->setObjectName(QStringLiteral("table%1").arg(t));
            layout->addWidget(table);
        }
        // The notice sits below the three tables and stays empty unless a connected device failed
        // to answer.
        m_pNotice[page] = new QLabel(widget);
        layout->addWidget(m_pNotice[page]);
        layout->addStretch(1);
        tabs->addTab(widget, QString::fromLatin1(kTabNames[page]));
    }
    QPushButton *noAction = MakeNoActionButton(this);
    auto *refresh = AddControl(Refresh, new CDrawPushButton(QStringLiteral("Refresh")), QRect(10, 594, 120, 34));
    auto *ok = AddControl(Ok, new CDrawPushButton(QStringLiteral("OK")), QRect(650, 594, 100, 34));
    refresh->SetNoActionButton(noAction);
    ok->SetNoActionButton(noAction);
    // Refresh rereads only the tab in view.
    connect(refresh, &QPushButton::clicked, this, [this] { RefreshPage(TabWidget()->currentIndex()); });
    connect(ok, &QPushButton::clicked, this, &CDeviceDataDialog::accept);
}

QTabWidget *CDeviceDataDialog::TabWidget() const
{
    return static_cast<QTabWidget *>(Control(Tabs));
}

QTableWidget *CDeviceDataDialog::Table(int page, int table) const
{
    QWidget *widget = TabWidget()->widget(page);
    // widget() gives nullptr for a page with no tab, so such a page yields nullptr here too.
    return widget ? widget->findChild<QTableWidget *>(QStringLiteral("table%1").arg(table)) : nullptr;
}

void CDeviceDataDialog::showEvent(QShowEvent *event)
{
    // All pages are read on the first show only; later shows keep what was read.
    if (!m_bRead) {
        m_bRead = true;
        for (int page = 0; page < m_nPageCount; ++page)
            RefreshPage(page);
    }
    CFieldDialog::showEvent(event);
}

bool CDeviceDataDialog::RefreshPage(int page)
{
    if (page < 0 || page >= m_nPageCount)
        return false;
    CZelCommunications *device = m_pDevices[page];
    bool answered = false;
    if (device) {
        // The wait cursor covers the blocking device read and is restored right after it.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        answered = DeviceInfoTables::RefreshIdentity(*device);
        QApplication::restoreOverrideCursor();
        // Counts the reads attempted, answered or not. A page with no device adds nothing.
        ++m_nReads;
    }
    // The notice stays empty when the device answered, when there is no device, and when it is not
    // connected, because then Build shows no tables rather than old data.
    m_pNotice[page]->setText(answered || !device || !device->m_bConnected
                                 ? QString()
                                 : QStringLiteral("The device did not answer: the information shown was read before."));
    FillPage(page);
    return answered;
}

void CDeviceDataDialog::FillPage(int page)
{
    QWidget *widget = TabWidget()->widget(page);
    const QVector<DeviceInfoTable> tables =
        m_pDevices[page] ? DeviceInfoTables::Build(*m_pDevices[page]) : QVector<DeviceInfoTable>();
    for (int t = 0; t < kTables; ++t) {
        QTableWidget *table = Table(page, t);
        auto *title = widget->findChild<QLabel *>(QStringLiteral("title%1").arg(t));
        table->clear();
        // Tables past Build's count are emptied and hidden, so an unconnected device leaves all
        // three hidden.
        if (t >= tables.size()) {
            table->setRowCount(0);
            table->setColumnCount(0);
            table->setVisible(false);
            title->clear();
            continue;
        }
        const DeviceInfoTable &info = tables[t];
        title->setText(info.title);
        table->setVisible(true);
        // The column count comes from the first row: a gauge calibration row has four entries and
        // a box row three. Shorter rows are padded with empty cells.
        const int columns = info.rows.isEmpty() ? 0 : static_cast<int>(info.rows.first().size());
        table->setRowCount(static_cast<int>(info.rows.size()));
        table->setColumnCount(columns);
        if (info.header.isEmpty())
            table->horizontalHeader()->hide();
        else {
            table->setHorizontalHeaderLabels(info.header);
            table->horizontalHeader()->show();
        }
        for (int r = 0; r < info.rows.size(); ++r) {
            for (int c = 0; c < columns; ++c) {
                auto *item = new QTableWidgetItem(c < info.rows[r].size() ? info.rows[r][c] : QString());
                // The first column holds the label, bold and right-aligned toward its value.
                if (c == 0) {
                    QFont bold = item->font();
                    bold.setBold(true);
                    item->setFont(bold);
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                }
                table->setItem(r, c, item);
            }
        }
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        // Every row shows at once, as on a printed table.
        const int header = !table->horizontalHeader()->isHidden() ? table->horizontalHeader()->sizeHint().height() : 0;
        // For example, four rows without a header need 4 * 26 = 104 pixels plus the two frame
        // edges.
        table->setFixedHeight(table->rowCount() * kRowHeight + header + 2 * table->frameWidth());
    }
}
