#pragma once
// The help panel: one topic of the help file, read-only in effect (its text can be
// selected and copied), sized to the main view.
#include <QDialog>

#include "platform/HelpTopics.h"

class COstrun1View;
class CDrawPushButton;
class QPlainTextEdit;

class CHelpDialog : public QDialog {
    Q_OBJECT
public:
    // The panel's size before scaling: its template in dialog units.
    static constexpr QSize kTemplateSize{546, 310};

    explicit CHelpDialog(QWidget *parent = nullptr);

    void SetView(COstrun1View *view) { m_pView = view; }
    void SetText(const QString &text) { m_strText = text; }
    void SetTitle(const QString &title) { m_strTitle = title; }
    // The size the panel is fitted to (normally the main view's).
    void SetFitSize(QSize size) { m_FitSize = size; }

    // The topic from the help file of the program folder (ending in '/'); without the
    // file or the topic, "Help is not available for this dialog." and no title.
    void LoadTopic(const QString &programFolder, zv::HelpTopic topic);

    void OnInitDialog();
    // Any change the user makes is undone at once.
    void OnEditChange();

    const QString &Title() const { return m_strTitle; }
    const QString &Text() const { return m_strText; }
    double Scale() const { return m_dScale; }
    QPlainTextEdit *Edit() const { return m_pEdit; }
    CDrawPushButton *ExitButton() const { return m_pExit; }

    // The largest factor with which a panel of this size fits the area, keeping its
    // proportions.
    static double FitScale(QSize panel, QSize area);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_strText;
    COstrun1View *m_pView = nullptr;
    QString m_strTitle;
    double m_dScale = 1.0;
    QString m_strShownText;

    QSize m_FitSize;
    bool m_bInitialised = false;
    QPlainTextEdit *m_pEdit = nullptr;
    CDrawPushButton *m_pExit = nullptr;
};
