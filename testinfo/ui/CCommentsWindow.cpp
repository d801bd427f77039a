#include "testinfo/ui/CCommentsWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include "common/OneLineText.h"
#include "common/ui/CEditFilters.h"
#include "common/ui/CFieldText.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/CComments.h"
#include "testinfo/ui/CPageWidgets.h"

namespace {
const QStringList kMasticStates = {
    QStringLiteral("No Air Paths Specifically Sealed"), QStringLiteral("Sanitary Ware Only"),
    QStringLiteral("External Walls Only (inc. sanitary ware)"), QStringLiteral("External Walls Only (exc. sanitary ware)"),
    QStringLiteral("External and Internal Walls (inc. sanitary ware)"),
    QStringLiteral("External and Internal Walls (exc. sanitary ware)"), QStringLiteral("Other")};

// Characters as the box counts them: a line break is two.
qsizetype StoredLength(QStringView shown)
{
    return shown.size() + shown.count(QLatin1Char('\n'));
}

// What the user is told of the end of a text put into a box that did not fit: how much of it
// was left out, as rows where whole rows went, and how it begins.
QString DidNotFitMessage(const QString &leftOut)
{
    const qsizetype breaks = leftOut.count(QLatin1Char('\n'));
    QString what;
    if (breaks == leftOut.size()) {
        what = breaks == 1 ? QStringLiteral("a line break") : QStringLiteral("%1 line breaks").arg(breaks);
    } else {
        constexpr int kQuotedChars = 40;
        const QString start = OneLineText(leftOut).simplified();
        const QString quoted = QLatin1Char('"') + start.left(kQuotedChars) +
                               (start.size() > kQuotedChars ? QStringLiteral("...\"") : QStringLiteral("\""));
        if (leftOut.startsWith(QLatin1Char('\n')))
            what = (breaks == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(breaks));
        else
            what = (leftOut.size() == 1 ? QStringLiteral("1 character")
                                        : QStringLiteral("%1 characters").arg(leftOut.size()));
        what += QStringLiteral(", ") + quoted;
    }
    return PageUi::Text(Str::BoxTextDidNotFit).arg(CComments::kMaxLines).arg(CComments::kMaxChars).arg(what);
}

QTextEdit *MakeTextBox()
{
    QTextEdit *box = CEditFilters::MakeRowsBox();
    box->setAcceptRichText(false);
    box->setLineWrapMode(QTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setTabChangesFocus(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}
} // namespace

CCommentsWindow::CCommentsWindow(CComments &page, bool observations, QWidget *parent)
    : CPageWindow(observations ? PageCode::Observations : PageCode::TestingConditions, QSize(590, 380), parent),
      m_Page(page), m_bObservations(observations)
{
    using namespace PageUi;
    auto *title = Add(Title, MakeLabel(QString(), Qt::AlignCenter), QRect(10, 4, 570, 20));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    // The observations box grows down over the room of the testing conditions' fields.
    Add(CommentsLabel, MakeLabel(QStringLiteral("Building Preparation")), QRect(12, 26, 566, 16));
    auto *comments = Add(Comments, MakeTextBox(), QRect(12, 42, 566, 76), PlacementOffsets{0, 0, 0, observations ? 136 : 0});
    auto *devLabel = Add(DeviationsLabel,
                         MakeLabel(QStringLiteral("Building Preparation - Deviations from Test Standard (enter \"None\" if there are no deviations)")),
                         QRect(12, 122, 566, 16));
    auto *deviations = Add(Deviations, MakeTextBox(), QRect(12, 138, 566, 76));
    auto *masticLabel = Add(MasticLabel, MakeLabel(QStringLiteral("Mastic Sealing Status")), QRect(12, 222, 190, 20));
    auto *mastic = Add(Mastic, MakeDropList(kMasticStates), QRect(206, 222, 280, 20));
    auto *fanLabel = Add(FanLocationLabel, MakeLabel(QStringLiteral("Location of Fan Assembly")), QRect(12, 246, 190, 20));
    auto *fan = Add(FanLocation, MakeEdit(), QRect(206, 246, 372, 20));
    auto *intLabel = Add(InternalTubeLabel, MakeLabel(QStringLiteral("Location of Internal Pressure Tube")), QRect(12, 270, 190, 20));
    auto *internal = Add(InternalTube, MakeEdit(), QRect(206, 270, 372, 20));
    auto *extLabel = Add(ExternalTubeLabel, MakeLabel(QStringLiteral("Location of External Pressure Tube")), QRect(12, 294, 190, 20));
    auto *external = Add(ExternalTube, MakeEdit(), QRect(206, 294, 372, 20));

    auto *help = Add(Help, MakeButton(QString()), QRect(12, 324, 80, 26));
    auto *clear = Add(Clear, MakeButton(QString()), QRect(100, 324, 80, 26));
    auto *previous = Add(Previous, MakeButton(QString()), QRect(398, 324, 80, 26));
    auto *next = Add(Next, MakeButton(QString()), QRect(498, 324, 80, 26));
    Add(PreviousLabel, MakeLabel(QString(), Qt::AlignCenter), QRect(368, 352, 120, 16));
    Add(NextLabel, MakeLabel(QString(), Qt::AlignCenter), QRect(488, 352, 90, 16));

    if (observations)
        for (QWidget *w : {static_cast<QWidget *>(devLabel), static_cast<QWidget *>(deviations), static_cast<QWidget *>(masticLabel),
                           static_cast<QWidget *>(mastic), static_cast<QWidget *>(fanLabel), static_cast<QWidget *>(fan),
                           static_cast<QWidget *>(intLabel), static_cast<QWidget *>(internal), static_cast<QWidget *>(extLabel),
                           static_cast<QWidget *>(external)})
            w->hide();

    connect(comments, &QTextEdit::textChanged, this, [this, comments] { LimitBox(comments, m_LastGood[0], m_LastCaret[0]); });
    connect(deviations, &QTextEdit::textChanged, this,
            [this, deviations] { LimitBox(deviations, m_LastGood[1], m_LastCaret[1]); });
    SetHelpButton(help, [this] { return m_bObservations ? zv::kHelpObservations : zv::kHelpTestingConditions; });
    connect(clear, &QPushButton::clicked, this, &CCommentsWindow::OnClear);
    // Both pages leave with their own code.
    connect(previous, &QPushButton::clicked, this, [this] { Navigate(NavKind::Previous); });
    connect(next, &QPushButton::clicked, this, [this] { Navigate(NavKind::Next); });
    // Enter types a line break in the boxes; elsewhere it steps through the fields.
    SetInputIds({Comments, Deviations, Mastic, FanLocation, InternalTube, ExternalTube});
}

QString CCommentsWindow::TextWithSoftBreaks(QTextEdit *box)
{
    QAbstractTextDocumentLayout *layout = box->document()->documentLayout();
    QString result;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        if (block != box->document()->begin())
            result += QStringLiteral("\r\n");
        const QString text = block.text();
        if (layout)
            layout->blockBoundingRect(block); // lays the block out
        QTextLayout *lines = block.layout();
        if (!lines || lines->lineCount() <= 1) {
            result += BreaksAsLineEnds(text, u"\r\n");
            continue;
        }
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const QString piece = text.mid(line.textStart(), line.textLength());
            result += BreaksAsLineEnds(piece, u"\r\n");
            // A line the box ended at a break of the row is ended by that break alone.
            if (i + 1 < lines->lineCount() && LineBreakLengthAt(piece, piece.size() - 1) == 0)
                result += QStringLiteral("\r\r\n");
        }
    }
    return result;
}

QString CCommentsWindow::DisplayText(const QString &stored)
{
    // A soft break after a blank is where the box wraps again by itself; one without a
    // blank before it (a word broken at the edge, or a text wrapped elsewhere) is shown as
    // a line break, so that the words on either side never run together.
    QString text;
    text.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored.mid(i, 3) == u"\r\r\n") {
            if (text.isEmpty() || !text.back().isSpace())
                text += QLatin1Char('\n');
            i += 2;
        } else if (const qsizetype length = LineBreakLengthAt(stored, i); length > 0) {
            text += QLatin1Char('\n');
            i += length - 1;
        } else {
            text += stored[i];
        }
    }
    return text;
}

int CCommentsWindow::DisplayedLineCount(QTextEdit *box)
{
    QAbstractTextDocumentLayout *layout = box->document()->documentLayout();
    int count = 0;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        if (layout)
            layout->blockBoundingRect(block); // lays the block out
        count += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    return count;
}

bool CCommentsWindow::Holds(QTextEdit *box, const QString &text)
{
    if (box->toPlainText() != text) {
        m_bFilling = true;
        box->setPlainText(text);
        m_bFilling = false;
    }
    return StoredLength(text) <= CComments::kMaxChars && DisplayedLineCount(box) <= CComments::kMaxLines;
}

void CCommentsWindow::LimitBox(QTextEdit *box, QString &lastGood, int &lastCaret)
{
    if (m_bFilling)
        return;
    const QString text = box->toPlainText();
    const int caret = box->textCursor().position();
    if (Holds(box, text)) {
        lastGood = text;
        lastCaret = caret;
        return;
    }
    // The change put in what stands between the text it kept of the start and of the end of the
    // text before; the caret stands after what was put in (a key, a paste, a drop, an input
    // method's commit).
    const qsizetype shorter = std::min(text.size(), lastGood.size());
    qsizetype after = 0;
    while (after < std::min<qsizetype>(shorter, text.size() - caret) &&
           text[text.size() - 1 - after] == lastGood[lastGood.size() - 1 - after])
        ++after;
    qsizetype before = 0;
    while (before < shorter - after && text[before] == lastGood[before])
        ++before;
    const QString put = text.mid(before, text.size() - before - after);
    if (put.isEmpty()) {
        // A change that only took text out (and made the box wrap into more lines) is undone.
        Holds(box, lastGood);
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(std::min<int>(lastCaret, lastGood.size()));
        box->setTextCursor(cursor);
        return;
    }
    const auto with = [&](qsizetype kept) { return text.left(before) + put.left(kept) + text.right(after); };

    // What fits of it: as many characters as the box has room for, and of them as many as keep
    // its lines within the limit; where the lines end it, the rows that fit whole.
    qsizetype room = CComments::kMaxChars - StoredLength(with(0));
    qsizetype byChars = 0;
    while (byChars < put.size() && (room -= StoredLength(QStringView(put).mid(byChars, 1))) >= 0)
        ++byChars;
    qsizetype fit = 0;
    for (qsizetype low = 1, high = byChars; low <= high;) {
        const qsizetype middle = (low + high) / 2;
        if (Holds(box, with(middle)))
            fit = middle, low = middle + 1;
        else
            high = middle - 1;
    }
    if (fit > 0 && fit < byChars && put[fit] != QLatin1Char('\n')) {
        const qsizetype rowEnd = put.lastIndexOf(QLatin1Char('\n'), fit - 1);
        if (rowEnd >= 0)
            fit = rowEnd;
    }
    while (fit > 0 && put[fit - 1] == QLatin1Char('\n'))
        --fit; // no empty row is kept at the end of what fits

    const QString kept = with(fit);
    Holds(box, kept);
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(static_cast<int>(before + fit));
    box->setTextCursor(cursor);
    lastGood = kept;
    lastCaret = cursor.position();
    if (fit < put.size())
        TellDidNotFit(put.mid(fit));
}

void CCommentsWindow::TellDidNotFit(const QString &leftOut)
{
    // Told once the key or the paste has been handled; what a later key could not put in
    // before then is told in its place.
    const bool queued = !m_DidNotFit.isEmpty();
    m_DidNotFit = DidNotFitMessage(leftOut);
    if (queued)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QString text = std::exchange(m_DidNotFit, QString());
            PageUi::Ask(Str::BoxTextDidNotFit, zv::kIconCaution, PageUi::kButtonsOkOnly, zv::kNoHelpTopic, text);
        },
        Qt::QueuedConnection);
}

void CCommentsWindow::TransferData(bool save)
{
    auto *comments = static_cast<QTextEdit *>(Control(Comments));
    auto *deviations = static_cast<QTextEdit *>(Control(Deviations));
    auto *mastic = static_cast<QComboBox *>(Control(Mastic));
    auto *fan = static_cast<QLineEdit *>(Control(FanLocation));
    auto *internal = static_cast<QLineEdit *>(Control(InternalTube));
    auto *external = static_cast<QLineEdit *>(Control(ExternalTube));
    if (save) {
        // A box the user has not changed keeps its stored text as it is: showing a page
        // never changes what it holds (nor its soft breaks).
        if (comments->toPlainText() != m_Shown[0])
            m_Page.m_strComments = TextWithSoftBreaks(comments);
        if (!m_bObservations) {
            if (deviations->toPlainText() != m_Shown[1])
                m_Page.m_strDeviations = TextWithSoftBreaks(deviations);
            m_Page.m_strMasticSealingStatus = FieldText::Taken(mastic);
            m_Page.m_strFanAssemblyLocation = FieldText::Taken(fan);
            m_Page.m_strInternalTubeLocation = FieldText::Taken(internal);
            m_Page.m_strExternalTubeLocation = FieldText::Taken(external);
        }
        return;
    }
    m_bFilling = true;
    comments->setPlainText(DisplayText(m_Page.m_strComments));
    m_LastGood[0] = m_Shown[0] = comments->toPlainText();
    if (!m_bObservations) {
        deviations->setPlainText(DisplayText(m_Page.m_strDeviations));
        m_LastGood[1] = m_Shown[1] = deviations->toPlainText();
        PageUi::SetComboText(mastic, m_Page.m_strMasticSealingStatus);
        FieldText::Show(fan, m_Page.m_strFanAssemblyLocation);
        FieldText::Show(internal, m_Page.m_strInternalTubeLocation);
        FieldText::Show(external, m_Page.m_strExternalTubeLocation);
    }
    m_bFilling = false;
}

void CCommentsWindow::Commit()
{
    // Only a box the user changed is committed (wrapping taken, trailing white space
    // removed); the other keeps its text exactly.
    const bool commentsEdited = static_cast<QTextEdit *>(Control(Comments))->toPlainText() != m_Shown[0];
    const bool deviationsEdited =
        !m_bObservations && static_cast<QTextEdit *>(Control(Deviations))->toPlainText() != m_Shown[1];
    const QString keptComments = m_Page.m_strComments;
    const QString keptDeviations = m_Page.m_strDeviations;
    TransferData(true);
    if (!commentsEdited && !deviationsEdited)
        return;
    m_Page.CommitTexts(m_Page.m_strComments, m_Page.m_strDeviations);
    if (!commentsEdited)
        m_Page.m_strComments = keptComments;
    if (!deviationsEdited)
        m_Page.m_strDeviations = keptDeviations;
    TransferData(false);
}

void CCommentsWindow::Relabel()
{
    SetCaption(Help, PageUi::Text(Str::Help));
    SetCaption(Clear, PageUi::Text(Str::Clear));
    SetCaption(Next, PageUi::Text(Str::Next));
    SetCaption(Previous, PageUi::Text(Str::Previous));
    if (m_bObservations) {
        SetCaption(Title, QStringLiteral("Test Observations and Comments"));
        SetCaption(PreviousLabel, QStringLiteral("to Testing Conditions"));
        SetCaption(NextLabel, PageUi::Text(Str::ToTestSettings));
        // A label shows "&&" as one ampersand; ours shows plain text.
        QString label = PageUi::Text(Str::TestObservationsAndComment);
        label.replace(QStringLiteral("&&"), QStringLiteral("&"));
        SetCaption(CommentsLabel, label);
    } else {
        SetCaption(Title, QStringLiteral("Testing Conditions"));
        SetCaption(PreviousLabel, PageUi::Text(Str::ToBuildingInfo));
        SetCaption(NextLabel, PageUi::Text(Str::ToObservations));
    }
}

void CCommentsWindow::Initialise()
{
    FitFirstBoxWidth();
    if (m_Page.m_bFirstShow) {
        FocusControl(Comments);
        m_Page.m_bFirstShow = false;
    }
}

void CCommentsWindow::FitFirstBoxWidth()
{
    // The building preparation text wraps at a line width fixed by the font (44 character
    // heights), so its soft breaks do not depend on the window's size.
    auto *comments = static_cast<QTextEdit *>(Control(Comments));
    const int fontHeight = std::max(1, comments->font().pixelSize() > 0 ? comments->font().pixelSize()
                                                                        : QFontMetrics(comments->font()).height());
    const int width = 44 * fontHeight;
    if (width < comments->viewport()->width()) {
        comments->setLineWrapMode(QTextEdit::FixedPixelWidth);
        comments->setLineWrapColumnOrWidth(width);
    }
}

void CCommentsWindow::OnClear()
{
    if (PageUi::Ask(Str::WarnClearAllEntries, zv::kIconStop, PageUi::kButtonsYesNo, zv::kNoHelpTopic) != zv::kIdYes)
        return;
    m_Page.ClearComments();
    TransferData(false);
}
