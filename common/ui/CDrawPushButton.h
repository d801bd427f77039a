#pragma once
// The program's push button: drawn by CDrawButton, and carrying the default-button rule of
// its dialog.
#include <QPointer>
#include <QPushButton>

// An owner-drawn push button. When it gains the focus it becomes its dialog's default
// button (Enter presses it); when it loses the focus, the dialog's hidden "No Action"
// button takes the default role back, so that Enter in an edit field closes nothing.
class CDrawPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit CDrawPushButton(const QString &caption, QWidget *parent = nullptr);

    // The hidden button that holds the default role while no button has the focus;
    // none for dialogs without default-button switching.
    void SetNoActionButton(QPushButton *noAction) { m_pNoAction = noAction; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPointer<QPushButton> m_pNoAction;
};

// The hidden default button of a dialog: never visible, it only holds the default role.
QPushButton *MakeNoActionButton(QWidget *dialog);
