#pragma once
// The print preview: the report's pages on the printer's paper, one or two side by side,
// with the toolbar of the program's preview (Print, Next Page, Prev Page, One/Two Page,
// Zoom In, Zoom Out, Close). A page is drawn only when it is shown, one page per turn of
// the event loop, so a long report opens at once and the window answers while it is read.
#include <array>
#include <map>

#include <QDialog>
#include <QImage>

class IReportPages;
class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class CPreviewSheet;

class CReportPreview : public QDialog {
    Q_OBJECT
public:
    CReportPreview(QPrinter &printer, IReportPages &pages, QWidget *parent = nullptr);
    ~CReportPreview() override;

    // The size in twips of the pages it draws on the printer's paper (its printable area).
    static QSize PageTwips(const QPrinter &printer);

    // True when the user pressed Print: the preview closed so that the report is printed.
    bool PrintChosen() const { return m_bPrintChosen; }

    enum Button { Print, NextPage, PrevPage, NumPage, ZoomIn, ZoomOut, Close, kButtonCount };
    QAction *Action(Button button) const { return m_Actions[button]; }
    // The first page shown (from 1), the pages shown side by side and the report's count.
    int FirstPage() const { return m_nFirstPage; }
    int PagesShown() const;
    int PageCount() const { return m_nPageCount; }
    // Zoom: 0 fits the pages to the window, 1 shows the paper at its size, 2 at twice that.
    int Zoom() const { return m_nZoom; }
    static constexpr int kMostZoom = 2;

private:
    friend class CPreviewSheet;
    void ShowFrom(int first);
    void SetPagesSideBySide(int pages);
    void SetZoom(int zoom);
    void UpdateButtons();
    // The paper of a shown page at the sheet's size, drawn when it is not there yet; the
    // sheet asks for the next missing page after each paint.
    const QImage *ShownPage(int page, QSize size, qreal pixelRatio);
    void DrawNextMissingPage();
    QImage DrawPaper(int page, QSize size, qreal pixelRatio);

    QPrinter &m_Printer;
    IReportPages &m_Pages;
    int m_nPageCount = 1;
    int m_nFirstPage = 1;
    int m_nSideBySide = 1;
    int m_nZoom = 0;
    bool m_bPrintChosen = false;
    std::array<QAction *, kButtonCount> m_Actions{};
    QLabel *m_pPageLabel = nullptr;
    QScrollArea *m_pArea = nullptr;
    CPreviewSheet *m_pSheet = nullptr;
    // The papers of the pages shown, and the pages the sheet last wanted, at their sizes.
    struct Paper {
        QSize size;
        qreal pixelRatio = 1.0;
        QImage image;
    };
    std::map<int, Paper> m_Papers;
    std::map<int, Paper> m_Wanted;
    bool m_bDrawQueued = false;
};
