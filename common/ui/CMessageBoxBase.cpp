/*
 * Shared base of the program's message boxes, with the MessageText helpers it draws through.
 * ButtonSetOf turns a button set into captions, results and visibility, and ApplyButtonSet puts
 * them on the two push buttons. FitMessageText scales a bold sans font to the client size, wraps
 * what is still too wide, and reports how much taller the box must get. SetTemplateSize must come
 * first: FitToText does nothing until a size is set. SetText then grows the box and shifts its
 * direct children down by the change. The box has no close box, ignores Escape and spontaneous
 * closes, and answers Yes/No by first letter.
 */
#include "common/ui/CMessageBoxBase.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QTimerEvent>

#include "common/IHelpService.h"
#include "common/ui/CDrawPushButton.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace {

constexpr QPoint kIconPosition(18, 15);
constexpr int kIconSize = 32;
// Room kept on the screen for the box's caption and frame when it grows.
constexpr int kFrameAllowance = 48;

Qt::WindowFlags BoxFlags()
{
    // Caption without system menu or close box, always on top.
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;
}

void DrawProhibitionSign(QPainter &painter, QRect box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(120, 90, 0), 1));
    painter.setBrush(QColor(255, 215, 0));
    // Shrunk by one pixel so the 1-pixel outline stays inside the box.
    painter.drawEllipse(box.adjusted(0, 0, -1, -1));
    const QRectF ring = QRectF(box).adjusted(6, 6, -6, -6);
    painter.setPen(QPen(QColor(210, 0, 0), 3.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    // d is the radius times the square root of a half, so the bar's ends meet the ring at 45
    // degrees; a 32-pixel box gives a ring 20 wide and d of about 7.
    const double d = ring.width() / 2.0 * std::sqrt(0.5);
    const QPointF c = ring.center();
    painter.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
    painter.restore();
}

} // namespace

namespace MessageText {

ButtonSet ButtonSetOf(zv::MessageButtonSet buttonSet)
{
    ButtonSet set;
    // Starts as OK alone; each case either changes a few fields or replaces the whole set.
    set.firstCaptionId = Str::Ok;
    switch (buttonSet) {
    case zv::kButtonSetOk: set.centred = true; break;
    case zv::kButtonSetOkCancel:
        set.secondCaptionId = Str::Cancel;
        set.secondShown = true;
        break;
    case zv::kButtonSetYesNo:
        set = {Str::Yes, Str::No, zv::kIdYes, zv::kIdNo, true, true, false, false};
        break;
    case zv::kButtonSetRetryCancel:
        set = {Str::Retry, Str::Cancel, zv::kIdRetry, zv::kIdCancel, true, true, false, false};
        break;
    case zv::kButtonSetNone:
        set = {0, 0, zv::kIdOk, zv::kIdCancel, false, false, false, true};
        break;
    case zv::kButtonSetProceedCancelTest:
        set = {Str::ProceedWithTest, Str::CancelTest, zv::kIdYes, zv::kIdNo, true, true, false, false};
        break;
    case zv::kButtonSetEndTest:
        set.firstCaptionId = Str::EndTest;
        set.centred = true;
        break;
    case zv::kButtonSetReenterProceed:
        set = {Str::Reenter, Str::Proceed, zv::kIdRetry, zv::kIdCancel, true, true, false, false};
        break;
    default: break; // OK alone, where the template puts it
    }
    return set;
}

QString NormaliseLineBreaks(const QString &text)
{
    QString result = text;
    // CR LF is replaced first, so it becomes one LF rather than two.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(u'\r', u'\n');
    return result;
}

namespace {
// The lines of the text wrapped to the width, between words where a line has them and
// anywhere in a word wider than the whole width (a long folder name).
QString WrapLines(const QString &lines, const QFont &font, int width)
{
    QStringList wrapped;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : lines.split(u'\n')) {
        // An empty paragraph stays as a blank line, keeping the message's spacing.
        if (paragraph.isEmpty()) {
            wrapped << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString text = paragraph.mid(line.textStart(), line.textLength());
            // Spaces left at a break are dropped, so a centred line is centred on its visible
            // text.
            while (!text.isEmpty() && text.back().isSpace())
                text.chop(1);
            wrapped << text;
        }
        layout.endLayout();
    }
    return wrapped.join(u'\n');
}
} // namespace

int ReadablePixelSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // At 96 dpi, eight points is ceil(10.67) = 11 pixels; the dialog font wins if it is larger.
    const int eightPoints = static_cast<int>(std::ceil(8.0 * dpi / 72.0));
    return std::max(QFontInfo(QApplication::font("QDialog")).pixelSize(), eightPoints);
}

TextLayout FitMessageText(const QString &text, QSize client, int maxDivisor, int smallest)
{
    const int w = client.width();
    const int h = client.height();
    const int side = w / 16;
    const int top = h / 6;
    const int baseHeight = std::max(1, h / 20);
    const int largest = std::max(1, h / maxDivisor);
    smallest = std::max(1, smallest);
    // A 320 x 200 client gives side 20 and top 33, so the text rectangle starts at (20, 33) and is
    // 280 x 118, leaving top/2 + top below it.
    QRect rect(QPoint(side, top), QSize(w - 2 * side, h - top - top / 2 - top));

    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Bold);
    font.setPixelSize(baseHeight);
    QString lines = NormaliseLineBreaks(text);
    const QSize measured = QFontMetrics(font).size(0, lines);
    int height = largest;
    if (measured.width() > 0 && measured.height() > 0) {
        // The size scales the way the measured text does: text 140 wide at 10 pixels in a width of
        // 280 allows 20 pixels; the smallest of width, height and largest wins.
        const int byWidth = static_cast<int>(double(rect.width()) / measured.width() * baseHeight);
        const int byHeight = static_cast<int>(double(rect.height()) / measured.height() * baseHeight);
        height = std::min({byWidth, byHeight, largest});
    }
    // Font metrics do not scale exactly with the height: step down until it really fits, but
    // not below a readable size.
    height = std::max(smallest, height);
    font.setPixelSize(height);
    QSize fitted = QFontMetrics(font).size(0, lines);
    while (height > smallest && (fitted.width() > rect.width() || fitted.height() > rect.height())) {
        font.setPixelSize(--height);
        fitted = QFontMetrics(font).size(0, lines);
    }
    // Still too wide at the smallest size, so lines are wrapped to the width and measured again.
    if (fitted.width() > rect.width()) {
        lines = WrapLines(lines, font, rect.width());
        fitted = QFontMetrics(font).size(0, lines);
    }
    int extraHeight = 0;
    // Still too tall: the rectangle grows to the text, and extraHeight tells the box how much
    // taller to get.
    if (fitted.height() > rect.height()) {
        extraHeight = fitted.height() - rect.height();
        rect.setHeight(fitted.height());
    }
    // Centres the text vertically in the rectangle; after growing, the offset is zero.
    rect.translate(0, (rect.height() - fitted.height()) / 2);
    return {font, rect, lines, extraHeight};
}

void DrawMessageText(QPainter &painter, const TextLayout &layout)
{
    painter.save();
    painter.setFont(layout.font);
    painter.setBackgroundMode(Qt::TransparentMode);
    // TextDontClip lets wrapped lines drawn past the rectangle still show.
    painter.drawText(layout.rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, layout.lines);
    painter.restore();
}

void DrawMessageIcon(QPainter &painter, zv::MessageIconId icon, QPoint topLeft)
{
    const QRect box(topLeft, QSize(kIconSize, kIconSize));
    if (icon == zv::kIconCaution) {
        const QIcon warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        painter.drawPixmap(box, warning.pixmap(kIconSize, kIconSize));
    } else if (icon == zv::kIconStop) {
        DrawProhibitionSign(painter, box);
    } else if (icon == zv::kIconQuestion) {
        const QIcon question = QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion);
        painter.drawPixmap(box, question.pixmap(kIconSize, kIconSize));
    }
    // The program has no other icon resources: any other id draws nothing.
}

} // namespace MessageText

namespace {
// Both boxes: with the Yes/No set the first letters of "Yes" and "No" answer. The result
// the key gives, or 0 when the key has no meaning here.
int MessageKeyResult(zv::MessageButtonSet buttonSet, const QString &keyText, int firstResult, int secondResult)
{
    if (buttonSet != 4 || keyText.isEmpty())
        return 0;
    const QChar letter = keyText.at(0).toUpper();
    if (letter == CStringTable::FirstLetterOfString(Str::Yes, true))
        return firstResult;
    if (letter == CStringTable::FirstLetterOfString(Str::No, true))
        return secondResult;
    return 0;
}
} // namespace

// --- CMessageBoxBase ------------------------------------------------------------------

QString CMessageBoxBase::BoxTitle()
{
    // The title is the application's title, a space, then the message title, both from the string
    // table.
    return CStringTable::Get(Str::AppTitle) + u' ' + CStringTable::Get(Str::MessageTitle);
}

CMessageBoxBase::CMessageBoxBase(QWidget *parent, int largestFontDivisor)
    : QDialog(parent, BoxFlags()), m_nLargestFontDivisor(largestFontDivisor)
{
}

void CMessageBoxBase::ApplyButtonSet(QPushButton *first, QPushButton *second, const MessageText::ButtonSet &set,
                                     bool hideFirst)
{
    first->setText(CStringTable::Get(set.firstCaptionId));
    // A hidden button is also disabled, so no key can press it; hideFirst hides the first button
    // but leaves it enabled.
    first->setEnabled(set.firstShown);
    first->setVisible(set.firstShown && !hideFirst);
    if (set.centred) {
        QRect r = first->geometry();
        // Centring uses the box's current width, so the size must already be set when this runs.
        r.moveLeft(width() / 2 - r.width() / 2);
        first->setGeometry(r);
    }
    second->setText(CStringTable::Get(set.secondCaptionId));
    second->setEnabled(set.secondShown);
    second->setVisible(set.secondShown);
}

void CMessageBoxBase::SetText(const QString &text)
{
    m_strText = text;
    FitToText();
    update();
}

void CMessageBoxBase::SetTemplateSize(QSize client)
{
    // The extra height starts again from zero for the new template.
    m_TemplateSize = client;
    m_nExtraHeight = 0;
    setFixedSize(client);
}

MessageText::TextLayout CMessageBoxBase::LayoutText() const
{
    return MessageText::FitMessageText(m_strText, m_TemplateSize, m_nLargestFontDivisor, MessageText::ReadablePixelSize());
}

void CMessageBoxBase::FitToText()
{
    if (m_TemplateSize.isEmpty())
        return;
    int extra = LayoutText().extraHeight;
    // Taller, never beyond the screen: what the buttons stand under moves down with them.
    if (const QScreen *shown = screen())
        extra = std::min(extra, std::max(0, shown->availableGeometry().height() - kFrameAllowance - m_TemplateSize.height()));
    // Only the change is applied: a fit needing 30 moves the children down 30, and a later one
    // needing 10 moves them back up 20.
    const int move = extra - m_nExtraHeight;
    if (move == 0)
        return;
    m_nExtraHeight = extra;
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->move(child->pos() + QPoint(0, move));
    setFixedSize(m_TemplateSize + QSize(0, extra));
}

void CMessageBoxBase::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    MessageText::DrawMessageIcon(painter, m_nIcon, kIconPosition);
    // Laid out again on every paint, from the current text and template.
    m_PaintedText = LayoutText();
    MessageText::DrawMessageText(painter, m_PaintedText);
}

void CMessageBoxBase::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken here so it never rejects the dialog; only a button or an answering key ends
    // it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // A letter that answers ends the box at once with that button's result; any other key goes to
    // QDialog.
    const int result = MessageKeyResult(m_nButtonSet, event->text(), m_nFirstResult, m_nSecondResult);
    if (result != 0) {
        done(result);
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMessageBoxBase::closeEvent(QCloseEvent *event)
{
    // No close box: the window manager cannot end the box behind the caller's back.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
