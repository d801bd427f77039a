#include "common/ui/CPageWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWhatsThis>

#include "common/ui/CEditFilters.h"

CPageWindow::CPageWindow(int pageCode, QSize templateSize, QWidget *parent)
    : QWidget(parent), m_nPageCode(pageCode), m_TemplateSize(templateSize)
{
    setAutoFillBackground(true);
    resize(templateSize);
    m_FocusConnection = connect(qApp, &QApplication::focusChanged, this, &CPageWindow::OnFocusChanged);
}

CPageWindow::~CPageWindow()
{
    disconnect(m_FocusConnection);
}

void CPageWindow::AddControl(int id, QWidget *widget, const QRect &rect, PlacementOffsets offsets)
{
    widget->setParent(this);
    widget->setGeometry(rect);
    widget->setObjectName(QStringLiteral("c%1").arg(id));
    m_Controls[id] = ControlEntry{widget, rect, offsets};
    widget->installEventFilter(this);
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    CEditFilters::KeepOneLine(widget);
}

void CPageWindow::SetHelpButton(QAbstractButton *button, std::function<zv::HelpTopic()> topic)
{
    m_HelpTopic = std::move(topic);
    connect(button, &QAbstractButton::clicked, this, [this] { ShowPageHelp(); });
}

bool CPageWindow::ShowPageHelp() const
{
    if (!m_HelpTopic)
        return false;
    ShowHelp(m_HelpTopic());
    return true;
}

bool CPageWindow::event(QEvent *event)
{
    // Context help (Shift+F1, then a click): any control of the page that has no help of
    // its own passes the click up to here, and the page's topic is shown. The panel opens
    // once the event loop runs again, after context-help mode has ended, so that the
    // mode does not swallow the clicks meant for the panel.
    if (m_HelpTopic && (event->type() == QEvent::QueryWhatsThis || event->type() == QEvent::WhatsThis)) {
        event->accept();
        if (event->type() == QEvent::WhatsThis) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QWhatsThis::leaveWhatsThisMode();
                    ShowPageHelp();
                },
                Qt::QueuedConnection);
        }
        return true;
    }
    return QWidget::event(event);
}

bool CPageWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QWidget::eventFilter(watched, event);
    // Multi-line boxes take Enter as a line break, buttons as a press, open lists as a choice.
    const bool box = qobject_cast<QTextEdit *>(watched) || qobject_cast<QPlainTextEdit *>(watched);
    if (box && (key->modifiers() & Qt::ShiftModifier)) {
        // Shift+Enter breaks the line as Enter does, not with a line separator of its own.
        QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ShiftModifier, key->text(),
                        key->isAutoRepeat(), static_cast<ushort>(key->count()));
        QCoreApplication::sendEvent(watched, &plain);
        return true;
    }
    if (box || qobject_cast<QAbstractButton *>(watched))
        return false;
    auto *combo = qobject_cast<QComboBox *>(watched);
    if (!combo && watched->parent())
        combo = qobject_cast<QComboBox *>(watched->parent());
    if (combo && combo->view() && combo->view()->isVisible())
        return false;
    FocusNextInput();
    return true;
}

QWidget *CPageWindow::Control(int id) const
{
    const auto it = m_Controls.find(id);
    return it == m_Controls.end() ? nullptr : it->second.widget.data();
}

QRect CPageWindow::TemplateRect(int id) const
{
    const auto it = m_Controls.find(id);
    return it == m_Controls.end() ? QRect() : it->second.rect;
}

void CPageWindow::ApplyScale(double scale, const QFont &font)
{
    setFont(font);
    for (auto &[id, entry] : m_Controls) {
        if (!entry.widget)
            continue;
        entry.widget->setGeometry(CPagePlacement::ScaleRect(entry.rect, entry.offsets, scale));
        entry.widget->setFont(font);
    }
}

void CPageWindow::SetCaption(int id, const QString &text)
{
    QWidget *w = Control(id);
    if (!w)
        return;
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        button->setText(text);
    else if (w->metaObject()->indexOfProperty("text") >= 0)
        w->setProperty("text", text);
    else if (w->metaObject()->indexOfProperty("title") >= 0)
        w->setProperty("title", text);
}

bool CPageWindow::FocusControl(int id)
{
    QWidget *w = Control(id);
    if (!w || !w->isEnabled() || w->isHidden())
        return false;
    w->setFocus(Qt::OtherFocusReason);
    m_nFocusControlId = id;
    return true;
}

void CPageWindow::OnFocusChanged(QWidget *, QWidget *now)
{
    if (!now || !isAncestorOf(now))
        return;
    for (const auto &[id, entry] : m_Controls)
        if (entry.widget && (entry.widget == now || entry.widget->isAncestorOf(now))) {
            m_nFocusControlId = id;
            return;
        }
}

void CPageWindow::FocusNextInput()
{
    // Walk the tab chain from the focused widget to the next one that is an input field
    // other than the one holding the focus (an editable list has a field inside it).
    QWidget *start = focusWidget();
    if (!start || !isAncestorOf(start))
        start = this;
    auto controlOf = [this](QWidget *w) -> QWidget * {
        for (const auto &[id, entry] : m_Controls)
            if (entry.widget && (entry.widget == w || entry.widget->isAncestorOf(w)))
                return entry.widget;
        return nullptr;
    };
    QWidget *current = controlOf(start);
    QWidget *w = start->nextInFocusChain();
    for (int guard = 0; w && w != start && guard < 1000; ++guard, w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !w->isEnabled() || !w->isVisibleTo(this) || w->focusPolicy() == Qt::NoFocus)
            continue;
        QWidget *control = controlOf(w);
        if (!control || control == current)
            continue;
        for (int id : m_InputIds) {
            QWidget *input = Control(id);
            if (input == control && input->isEnabled() && input->isVisibleTo(this)) {
                input->setFocus(Qt::TabFocusReason);
                m_nFocusControlId = id;
                return;
            }
        }
    }
}

void CPageWindow::Navigate(int kind, int codeOverride)
{
    Commit();
    if (m_Navigator)
        m_Navigator(codeOverride ? codeOverride : m_nPageCode, kind);
}

void CPageWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter never closes a page: it moves on to the next field.
        FocusNextInput();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        if (m_bEscLeaves)
            Navigate(2);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
