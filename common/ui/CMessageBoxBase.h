#pragma once
// What the program's two message boxes (CMessageDialog, CSizableMessageDialog) share: the
// layout of their text, their icons and button sets, and the box that draws them.
#include <QDialog>

#include "platform/CMessageService.h"

class IHelpService;
class QPushButton;

namespace MessageText {
// Captions and results of a button set; an empty caption means the button is hidden
// and disabled.
struct ButtonSet {
    int firstCaptionId = 0;
    int secondCaptionId = 0;
    int firstResult = 1;
    int secondResult = 2;
    bool firstShown = true;
    bool secondShown = false;
    bool centred = false;  // the one button stands in the middle
    bool selfClosing = false;
};
ButtonSet ButtonSetOf(zv::MessageButtonSet buttonSet);

// The message font fitted to the text rectangle of a client area of height H: the
// largest height (at most H / maxDivisor) at which every line fits, lines breaking at the
// text's own line breaks. The font never goes below `smallest` pixels: there a line too wide
// wraps (between words where it can), and lines too many for the rectangle ask for a taller
// box.
struct TextLayout {
    QFont font;
    QRect rect;       // where the lines go, already moved down to centre them vertically
    QString lines;    // the text as drawn: its own line breaks and those of the wrapping
    int extraHeight;  // how much taller than the client the box must be to show every line
};
TextLayout FitMessageText(const QString &text, QSize client, int maxDivisor, int smallest);
void DrawMessageText(QPainter &painter, const TextLayout &layout);
// The smallest text a message box draws, in pixels: the program's normal dialog font, and
// never below 8 points.
int ReadablePixelSize();
void DrawMessageIcon(QPainter &painter, zv::MessageIconId icon, QPoint topLeft);
// "\r\n" as "\n": the painter breaks lines at line feeds only.
QString NormaliseLineBreaks(const QString &text);
} // namespace MessageText

// What both boxes share: the text, the icon and the button set with its two results;
// drawing, the keyboard rules (Esc does nothing; Y and N answer the Yes/No set) and no
// close box.
class CMessageBoxBase : public QDialog {
    Q_OBJECT
public:
    CMessageBoxBase(QWidget *parent, int largestFontDivisor);

    // A text that needs more lines than the box has room for makes the box taller.
    void SetText(const QString &text);
    void SetIcon(zv::MessageIconId icon) { m_nIcon = icon; }
    void SetButtonSet(zv::MessageButtonSet buttonSet) { m_nButtonSet = buttonSet; }
    // Where Help goes when no handler is set (the view gives its help panel).
    void SetHelpService(IHelpService *help) { m_pHelpService = help; }

    int FirstResult() const { return m_nFirstResult; }
    int SecondResult() const { return m_nSecondResult; }
    const QString &Text() const { return m_strText; }
    // The text as the box last painted it (font, lines and where they went).
    const MessageText::TextLayout &PaintedText() const { return m_PaintedText; }

protected:
    // The caption of both boxes.
    static QString BoxTitle();
    // The client size of the box's template, before any growth for a long text.
    void SetTemplateSize(QSize client);
    // Captions, enabling and showing of the two buttons for a set; the first button can
    // be kept hidden (the PDF wait notice), and a lone centred one moves to the middle.
    void ApplyButtonSet(QPushButton *first, QPushButton *second, const MessageText::ButtonSet &set, bool hideFirst);
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    IHelpService *m_pHelpService = nullptr;
    zv::MessageButtonSet m_nButtonSet = zv::kButtonSetOk;
    QString m_strText;
    zv::MessageIconId m_nIcon = zv::kIconCaution;
    int m_nFirstResult = 1;
    int m_nSecondResult = 2;

private:
    MessageText::TextLayout LayoutText() const;
    void FitToText();

    int m_nLargestFontDivisor;
    QSize m_TemplateSize;
    int m_nExtraHeight = 0;
    MessageText::TextLayout m_PaintedText{};
};
