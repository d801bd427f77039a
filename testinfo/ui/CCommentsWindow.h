#pragma once
// The window of the testing conditions page and of the observations page (one class,
// two pages). The two text boxes wrap words, hold at most 200 characters and five
// displayed lines, take each pasted line break as one line end, and hand their wrapping
// over as soft line breaks. What does not fit of a text put into a box is left out and told:
// a paste keeps the rows, or the characters, that fit.
#include "common/ui/CPageWindow.h"

class CComments;
class QTextEdit;

class CCommentsWindow : public CPageWindow {
    Q_OBJECT
public:
    enum Id {
        Comments = 1051, Deviations = 1054, CommentsLabel = 2289, DeviationsLabel = 2290, Mastic = 2523,
        MasticLabel = 2524, FanLocation = 2527, InternalTube = 2528, ExternalTube = 2530, FanLocationLabel = 2526,
        InternalTubeLabel = 2529, ExternalTubeLabel = 2531, Title = 2901, Help = 1175, Clear = 1127, Next = 1052,
        Previous = 1053, NextLabel = 2902, PreviousLabel = 2903,
    };

    CCommentsWindow(CComments &page, bool observations, QWidget *parent);

    void TransferData(bool save) override;
    // Takes the texts with the boxes' wrapping, then shows the committed texts again.
    void Commit() override;
    void Relabel() override;
    void Initialise() override;

    // The box's text with each soft break of its wrapping as "\r\r\n" and each line
    // break, of whatever kind, as "\r\n".
    static QString TextWithSoftBreaks(QTextEdit *box);
    // What a box shows for a stored text: each line break (of any kind) as a line break,
    // soft breaks dropped where the box wraps again by itself (after a blank), shown as
    // line breaks elsewhere.
    static QString DisplayText(const QString &stored);
    // Lines as displayed (wrapped) in the box.
    static int DisplayedLineCount(QTextEdit *box);

    void OnClear();

private:
    void LimitBox(QTextEdit *box, QString &lastGood, int &lastCaret);
    // Whether the box, given the text (put in when it shows another), keeps within its limits.
    bool Holds(QTextEdit *box, const QString &text);
    void TellDidNotFit(const QString &leftOut);
    void FitFirstBoxWidth();

    CComments &m_Page;
    bool m_bObservations;
    bool m_bFilling = false;
    QString m_LastGood[2];
    // What each box showed when the page put its texts in.
    QString m_Shown[2];
    int m_LastCaret[2] = {0, 0};
    // The message of what did not fit, until it is shown.
    QString m_DidNotFit;
};
