#pragma once
// The smaller message box, opened at a screen position the caller gives.
#include "common/ui/CMessageBoxBase.h"

class CSizableMessageDialog : public CMessageBoxBase {
    Q_OBJECT
public:
    explicit CSizableMessageDialog(QWidget *parent = nullptr);

    // Top-left corner of the box on the screen.
    void SetScreenPosition(QPoint position) { m_Position = position; }

    void OnInitDialog();

    QPushButton *FirstButton() const { return m_pFirst; }
    QPushButton *SecondButton() const { return m_pSecond; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void KeepOnScreen();

    QPoint m_Position;

    bool m_bInitialised = false;
    QPushButton *m_pFirst = nullptr;
    QPushButton *m_pSecond = nullptr;
};
