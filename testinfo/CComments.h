#pragma once
// The record of the testing conditions page and of the observations page (one class, two
// objects): multi-line texts written as text, form feed and line end in the COMMENTS
// section, and the testing conditions' single-line values.
#include <QString>

class CFileTextIndex;

class CComments {
public:
    // observations: true for the observations page, false for the testing conditions page.
    explicit CComments(bool observations);

    QString WriteCommentsSection();
    void ReadCommentsSection(const CFileTextIndex &file);
    void ClearComments();
    // The commit of the page's texts as the window hands them over: soft breaks of the
    // first box become line breaks and trailing white space goes.
    void CommitTexts(const QString &comments, const QString &deviations);

    // A box's text as it is printed: each soft break of the deviations box's wrapping
    // ("\r\r\n") one line end, where the box showed one line break.
    static QString PrintedText(const QString &stored);
    static QString TrimTrailingWhiteSpace(const QString &text);

    static constexpr int kMaxChars = 200;
    static constexpr int kMaxLines = 5;

    QString m_strComments;
    QString m_strDeviations;
    QString m_strMasticSealingStatus;
    QString m_strFanAssemblyLocation;
    QString m_strInternalTubeLocation;
    QString m_strExternalTubeLocation;

    bool m_bObservations = false;
    bool m_bFirstShow = true;

    // Page contract with the view.
    bool m_bWindowOpen = false;
    int m_nFocusControlId = 0;
    bool m_bRecreate = false;
};
