#pragma once
// The record of the testing conditions page and of the observations page (one class, two
// objects): multi-line texts written as text, form feed and line end in the COMMENTS
// section, and the testing conditions' single-line values.
#include <QString>

class CFileTextIndex;

class CComments {
public:
    // observations: 1 for the observations page, 0 for the testing conditions page.
    explicit CComments(int observations);

    QString WriteCommentsSection();
    void ReadCommentsSection(const CFileTextIndex &file);
    void ClearComments();
    // The commit of the page's texts as the window hands them over: soft breaks of the
    // first box become line breaks and trailing white space goes.
    void CommitTexts(const QString &comments, const QString &deviations);

    // A multi-line text as it may stand in the file: a form feed would end the value early
    // and let the rest be read as key lines, so it never goes into the file.
    static QString FormFeedSafe(const QString &text);
    static QString TrimTrailingWhiteSpace(const QString &text);

    static constexpr int kMaxChars = 200;
    static constexpr int kMaxLines = 5;

    QString m_strComments;
    QString m_strDeviations;
    QString m_strMasticSealingStatus;
    QString m_strFanAssemblyLocation;
    QString m_strInternalTubeLocation;
    QString m_strExternalTubeLocation;

    int m_bObservations = 0;
    int m_bFirstShow = 1;

    // Page contract with the view.
    int m_bWindowOpen = 0;
    int m_nFocusControlId = 0;
    int m_bRecreate = 0;
};
