/*
 * Shows the pause prompt of a test or cruise, with the message painted rather than held in a
 * label. The layout leaves a stretch between the Help row and the settings button. MessageBand
 * finds that gap from the two buttons' geometry, MessageFontHeight fits the message into it, and
 * paintEvent draws it there centred on each repaint, so the text follows resizes. Proceed and Stop
 * close with kProceed and kStop, while the settings button only calls m_AdjustSettings.
 */
#include "testrun/ui/CTestPauseDialog.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "resources/CStringTable.h"
#include "resources/StringIds.h"

CTestPauseDialog::CTestPauseDialog(bool test, const QString &message, zv::HelpTopic helpTopic, QWidget *parent)
    : CTestPromptDialog(parent), m_bTest(test), m_strMessage(message), m_nHelpTopic(helpTopic)
{
    setWindowTitle(CStringTable::Get(Str::TestPause));
    auto *layout = new QVBoxLayout(this);
    auto *help = AddButton(HelpButton, CStringTable::Get(Str::Help), [this] { ShowHelp(m_nHelpTopic); });
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(help);
    layout->addLayout(top);
    layout->addStretch(1); // the message is painted in this band
    layout->addWidget(AddButton(AdjustSettings, CStringTable::Get(Str::AdjustAutoTestSettings), [this] {
        if (m_AdjustSettings)
            m_AdjustSettings();
    }));
    auto *row = new QHBoxLayout;
    row->addWidget(AddButton(Proceed, CStringTable::Get(test ? Str::ProceedWithTest : Str::ProceedWithCruise),
                             [this] { done(kProceed); }));
    row->addWidget(AddButton(Stop, CStringTable::Get(test ? Str::StopTest : Str::StopCruise), [this] { done(kStop); }));
    layout->addLayout(row);
    resize(420, 260);
}

QRect CTestPauseDialog::MessageBand() const
{
    const QPushButton *help = Button(HelpButton);
    const QPushButton *adjust = Button(AdjustSettings);
    // Without a button, the band runs to the dialog's top or bottom edge; its height is kept at
    // least 1 pixel.
    const int top = help ? help->geometry().bottom() + 1 : 0;
    const int bottom = adjust ? adjust->geometry().top() : height();
    return QRect(0, top, width(), std::max(1, bottom - top));
}

int CTestPauseDialog::MessageFontHeight() const
{
    const QRect band = MessageBand();
    const int h = band.height();
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // The message is measured at a trial size of a twentieth of the band height, then that size is
    // scaled by the room left over. Example: a band of 420 by 140 gives a 7 px trial; text of 210
    // by 10 gives scale min(2, 14) = 2, so 14 px, under the cap of 140 / 7 = 20.
    font.setPixelSize(std::max(1, h / 20));
    const QRect text =
        QFontMetrics(font).boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, m_strMessage);
    // An empty message measures zero, so it gets the cap directly.
    if (text.width() <= 0 || text.height() <= 0)
        return std::max(1, h / 7);
    const double scale = std::min(double(band.width()) / text.width(), double(h) / text.height());
    return std::clamp(static_cast<int>(font.pixelSize() * scale), 1, std::max(1, h / 7));
}

void CTestPauseDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(MessageFontHeight());
    painter.setFont(font);
    painter.drawText(MessageBand(), Qt::AlignCenter, m_strMessage);
}
