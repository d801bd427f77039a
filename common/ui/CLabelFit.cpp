#include "common/ui/CLabelFit.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QTextDocument>
#include <QtMath>

namespace {
// The font the label's owner gave it, while it draws in one fitted from it.
constexpr char kGivenFont[] = "zvGivenFont";
constexpr int kSmallestPixels = 6;

bool IsRichText(const QLabel &label)
{
    return label.textFormat() == Qt::RichText ||
           (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}
} // namespace

void CLabelFit::Install(QApplication &app)
{
    if (!app.findChild<CLabelFit *>(QString(), Qt::FindDirectChildrenOnly))
        app.installEventFilter(new CLabelFit(&app));
}

QRect CLabelFit::TextArea(const QLabel &label, const QFont &font)
{
    const int margin = label.margin();
    QRect area = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    // A framed label with no indent of its own keeps half an x from its aligned sides.
    int indent = label.indent();
    if (indent < 0 && label.frameWidth())
        indent = QFontMetrics(font).horizontalAdvance(u'x') / 2 - margin;
    if (indent > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
        area.adjust(align & Qt::AlignLeft ? indent : 0, align & Qt::AlignTop ? indent : 0,
                    align & Qt::AlignRight ? -indent : 0, align & Qt::AlignBottom ? -indent : 0);
    }
    return area;
}

QSize CLabelFit::TextSize(const QLabel &label, const QFont &font, const QRect &area)
{
    if (IsRichText(label)) {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        document.setHtml(label.text());
        if (label.wordWrap())
            document.setTextWidth(area.width());
        return QSize(qCeil(document.idealWidth()), qCeil(document.size().height()));
    }
    // Centring only moves the lines; measured without it, a half pixel is not rounded up.
    int flags = int(label.alignment() & ~(Qt::AlignHCenter | Qt::AlignVCenter));
    if (label.wordWrap())
        flags |= Qt::TextWordWrap;
    if (label.buddy())
        flags |= Qt::TextShowMnemonic;
    return QFontMetrics(font).boundingRect(area, flags, label.text()).size();
}

bool CLabelFit::Fits(const QLabel &label, const QFont &font)
{
    const QRect area = TextArea(label, font);
    const QSize needs = TextSize(label, font, area);
    return needs.width() <= area.width() && needs.height() <= area.height();
}

QFont CLabelFit::FittingFont(const QLabel &label, const QFont &given)
{
    if (Fits(label, given))
        return given;
    const int pixels = QFontInfo(given).pixelSize();
    const int smallest = std::max(kSmallestPixels, (pixels * 2 + 2) / 3);
    QFont font = given;
    for (int size = pixels - 1; size >= smallest; --size) {
        font.setPixelSize(size);
        if (Fits(label, font))
            return font;
    }
    return font;
}

void CLabelFit::Fit(QLabel &label)
{
    if (label.text().isEmpty() || label.isWindow())
        return;
    // The font it was given: its own, unless it holds the one fitted here last.
    const QVariant given = label.property(kGivenFont);
    const QFont font = FittingFont(label, given.isValid() ? given.value<QFont>() : label.font());
    if (font == label.font())
        return;
    if (!given.isValid())
        label.setProperty(kGivenFont, label.font());
    m_bFitting = true;
    label.setFont(font);
    m_bFitting = false;
}

bool CLabelFit::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Paint || type == QEvent::FontChange) && watched->isWidgetType()) {
        if (auto *label = qobject_cast<QLabel *>(watched)) {
            // A font from its owner (or its parent) is the one to fit from from now on.
            if (type == QEvent::FontChange && !m_bFitting)
                label->setProperty(kGivenFont, QVariant());
            // Just before it draws: its text, box and font are the ones it draws with.
            if (type == QEvent::Paint && (!label->parentWidget() || !label->parentWidget()->layout()))
                Fit(*label);
        }
    }
    return QObject::eventFilter(watched, event);
}
