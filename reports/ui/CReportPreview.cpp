/*
 * Shows the report's pages on the printer's paper in a dialog whose first page, side-by-side count
 * and zoom all change through UpdateButtons, which refreshes the toolbar and page label, drops
 * cached papers no longer shown, forgets pending requests and resizes the sheet. The sheet widget
 * paints the papers and asks the dialog for each page's image. A missing image is recorded, and a
 * zero-delay timer draws it on a later turn of the event loop, caches it and repaints, which asks
 * for the next missing page. Each paper takes its size from the printer's whole sheet in points,
 * and the page's place from the printable area.
 */
#include "reports/ui/CReportPreview.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QPageLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "reports/ui/CReportPrinter.h"
#include "reports/ui/IReportPages.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace {
constexpr int kGap = 16;           // pixels around and between the papers
constexpr double kTwipsPerPoint = 20.0;
constexpr double kPointsPerInch = 72.0;
} // namespace

// The papers shown, on the grey of the preview.
class CPreviewSheet : public QWidget {
public:
    explicit CPreviewSheet(CReportPreview &preview) : m_Preview(preview) {}

    // Pixels per point of the paper at the zoom and in the space the sheet has.
    double Scale(QSize space) const
    {
        const QSizeF paper = Paper();
        const int n = m_Preview.PagesShown();
        // At a set zoom z the scale is z times the screen's logical dpi over 72, so zoom 1 at 96
        // dpi gives 1.33 pixels per point (the paper at its printed size), and space is not read.
        if (m_Preview.Zoom() > 0)
            return m_Preview.Zoom() * logicalDpiX() / kPointsPerInch;
        // At fit the scale is the smaller of two fits: n papers and n+1 gaps across, and one paper
        // and two gaps down. For example, 1000 pixels wide and two papers 595 points wide give
        // (1000 - 48) / 1190 = 0.8. The floor of 0.05 keeps it above zero in a tiny window.
        const double across = (space.width() - (n + 1) * kGap) / (n * paper.width());
        const double down = (space.height() - 2 * kGap) / paper.height();
        return std::max(0.05, std::min(across, down));
    }
    // The size the sheet takes at a zoom (at fit: none of its own).
    QSize ZoomedSize() const
    {
        const QSizeF paper = Paper() * Scale(QSize());
        const int n = m_Preview.PagesShown();
        return QSize(static_cast<int>(n * paper.width()) + (n + 1) * kGap, static_cast<int>(paper.height()) + 2 * kGap);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        const double scale = Scale(size());
        const QSize paper(static_cast<int>(Paper().width() * scale), static_cast<int>(Paper().height() * scale));
        if (paper.isEmpty())
            return; // a window too small to show a page
        const int n = m_Preview.PagesShown();
        const int across = n * paper.width() + (n - 1) * kGap;
        // The row of papers is centred, but it never starts closer than one gap to the edge.
        int x = std::max(kGap, (width() - across) / 2);
        const int y = std::max(kGap, (height() - paper.height()) / 2);
        for (int i = 0; i < n; ++i, x += paper.width() + kGap) {
            const QRect box(QPoint(x, y), paper);
            painter.fillRect(box.translated(3, 3), Qt::black);
            // ShownPage returns null until this page has been drawn at this size and pixel ratio,
            // and queues it meanwhile.
            if (const QImage *image = m_Preview.ShownPage(m_Preview.FirstPage() + i, paper, devicePixelRatioF()))
                painter.drawImage(box.topLeft(), *image);
            else
                painter.fillRect(box, Qt::white); // drawn on one of the next turns
        }
    }

private:
    QSizeF Paper() const { return m_Preview.m_Printer.pageLayout().fullRectPoints().size(); }

    CReportPreview &m_Preview;
};

// The page count is at least 1, so page 1 is a valid first page even for an empty report.
CReportPreview::CReportPreview(QPrinter &printer, IReportPages &pages, QWidget *parent)
    : QDialog(parent), m_Printer(printer), m_Pages(pages), m_nPageCount(std::max(pages.PageCount(), 1))
{
    setWindowTitle(QStringLiteral("Print Preview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);
    const int captions[kButtonCount] = {Str::PreviewPrint,   Str::PreviewNextPage, Str::PreviewPrevPage,
                                        Str::PreviewTwoPage, Str::PreviewZoomIn,   Str::PreviewZoomOut,
                                        Str::PreviewClose};
    for (int b = 0; b < kButtonCount; ++b)
        m_Actions[b] = bar->addAction(CStringTable::Get(captions[b]));
    m_Actions[NextPage]->setShortcut(QKeySequence(Qt::Key_PageDown));
    m_Actions[PrevPage]->setShortcut(QKeySequence(Qt::Key_PageUp));
    m_pPageLabel = new QLabel(bar);
    m_pPageLabel->setContentsMargins(kGap, 0, kGap, 0);
    bar->addWidget(m_pPageLabel);

    // The flag is set before accept, so PrintChosen reads true once the modal run returns.
    connect(m_Actions[Print], &QAction::triggered, this, [this] {
        m_bPrintChosen = true;
        accept();
    });
    connect(m_Actions[NextPage], &QAction::triggered, this, [this] { ShowFrom(m_nFirstPage + 1); });
    connect(m_Actions[PrevPage], &QAction::triggered, this, [this] { ShowFrom(m_nFirstPage - 1); });
    connect(m_Actions[NumPage], &QAction::triggered, this, [this] { SetPagesSideBySide(m_nSideBySide == 1 ? 2 : 1); });
    connect(m_Actions[ZoomIn], &QAction::triggered, this, [this] { SetZoom(m_nZoom + 1); });
    connect(m_Actions[ZoomOut], &QAction::triggered, this, [this] { SetZoom(m_nZoom - 1); });
    connect(m_Actions[Close], &QAction::triggered, this, &QDialog::reject);

    // At fit the sheet is resized with the viewport; at a zoom UpdateButtons turns that off, and
    // the area scrolls the fixed-size sheet.
    m_pArea = new QScrollArea(this);
    m_pArea->setAlignment(Qt::AlignCenter);
    m_pArea->setWidgetResizable(true);
    m_pSheet = new CPreviewSheet(*this);
    m_pArea->setWidget(m_pSheet);
    layout->addWidget(m_pArea, 1);

    // Nine tenths of the screen's height, and of its width up to 1000 pixels.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    resize(std::min(screen.width() * 9 / 10, 1000), screen.height() * 9 / 10);
    UpdateButtons();
}

CReportPreview::~CReportPreview() = default;

int CReportPreview::PagesShown() const
{
    // This is fewer than the side-by-side count when the report ends first: 5 pages, page 5 first
    // and two side by side give min(2, 1) = 1.
    return std::min(m_nSideBySide, m_nPageCount - m_nFirstPage + 1);
}

void CReportPreview::ShowFrom(int first)
{
    m_nFirstPage = std::clamp(first, 1, m_nPageCount);
    UpdateButtons();
}

void CReportPreview::SetPagesSideBySide(int pages)
{
    m_nSideBySide = std::clamp(pages, 1, 2);
    UpdateButtons();
}

void CReportPreview::SetZoom(int zoom)
{
    m_nZoom = std::clamp(zoom, 0, kMostZoom);
    UpdateButtons();
}

void CReportPreview::UpdateButtons()
{
    m_Actions[NextPage]->setEnabled(m_nFirstPage + PagesShown() - 1 < m_nPageCount);
    m_Actions[PrevPage]->setEnabled(m_nFirstPage > 1);
    m_Actions[NumPage]->setText(CStringTable::Get(m_nSideBySide == 1 ? Str::PreviewTwoPage : Str::PreviewOnePage));
    m_Actions[ZoomIn]->setEnabled(m_nZoom < kMostZoom);
    m_Actions[ZoomOut]->setEnabled(m_nZoom > 0);
    const int last = m_nFirstPage + PagesShown() - 1;
    m_pPageLabel->setText(last > m_nFirstPage
                              ? QStringLiteral("Pages %1-%2 of %3").arg(m_nFirstPage).arg(last).arg(m_nPageCount)
                              : QStringLiteral("Page %1 of %2").arg(m_nFirstPage).arg(m_nPageCount));
    // Papers of pages no longer shown are let go: a long report never sits whole in memory.
    for (auto it = m_Papers.begin(); it != m_Papers.end();)
        it = (it->first < m_nFirstPage || it->first > last) ? m_Papers.erase(it) : std::next(it);
    // Pages wanted for the former view are dropped; the repaint below asks again for every page it
    // still shows, at its new size.
    m_Wanted.clear();
    if (m_nZoom == 0) {
        m_pArea->setWidgetResizable(true);
        m_pSheet->setMinimumSize(0, 0);
        m_pSheet->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        m_pArea->setWidgetResizable(false);
        m_pSheet->setFixedSize(m_pSheet->ZoomedSize());
    }
    m_pSheet->update();
}

const QImage *CReportPreview::ShownPage(int page, QSize size, qreal pixelRatio)
{
    const auto found = m_Papers.find(page);
    // A hit needs the same size and pixel ratio, so a resized window, a new zoom or a screen of
    // another ratio draws the page again.
    if (found != m_Papers.end() && found->second.size == size && found->second.pixelRatio == pixelRatio)
        return &found->second.image;
    // The map is keyed by page, so a page asked for twice keeps only the latest size.
    m_Wanted[page] = {size, pixelRatio, QImage()};
    if (!m_bDrawQueued) {
        m_bDrawQueued = true;
        QTimer::singleShot(0, this, [this] { DrawNextMissingPage(); });
    }
    return nullptr;
}

void CReportPreview::DrawNextMissingPage()
{
    // The flag is cleared first, so that the repaint this draw triggers can queue the next missing
    // page.
    m_bDrawQueued = false;
    if (m_Wanted.empty())
        return;
    auto [page, paper] = *m_Wanted.begin();
    m_Wanted.erase(m_Wanted.begin());
    paper.image = DrawPaper(page, paper.size, paper.pixelRatio);
    m_Papers[page] = std::move(paper);
    m_pSheet->update(); // shows it, and asks for the next page still missing
}

QSize CReportPreview::PageTwips(const QPrinter &printer)
{
    // The printable area in points times 20: an area 451.3 points wide is 9026 twips, truncated.
    const QRectF area = printer.pageLayout().paintRectPoints();
    return QSize(static_cast<int>(area.width() * kTwipsPerPoint), static_cast<int>(area.height() * kTwipsPerPoint));
}

QImage CReportPreview::DrawPaper(int page, QSize size, qreal pixelRatio)
{
    QImage image(size * pixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The page's printable area where the printer puts it on the paper.
    const QPageLayout layout = m_Printer.pageLayout();
    const QRectF paper = layout.fullRectPoints();
    const QRectF area = layout.paintRectPoints();
    // The image is as wide as the whole sheet, so its width over the paper's width in points gives
    // pixels per point.
    const double pixelsPerPoint = size.width() / paper.width();
    // Moving the origin by the printable area's offset from the sheet's corner puts the page where
    // the printer prints it.
    painter.translate((area.left() - paper.left()) * pixelsPerPoint, (area.top() - paper.top()) * pixelsPerPoint);
    const QSize twips = PageTwips(m_Printer);
    // At twenty twips per point, 0.8 pixels per point makes a twip 0.04 pixels.
    const double perTwip = pixelsPerPoint / kTwipsPerPoint;
    CReportPrinter::DrawPage(painter, perTwip, perTwip, twips, m_Pages, page);
    return image;
}
