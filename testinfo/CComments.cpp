/*
 * Holds the texts of one comments page and converts them to and from the lines of the COMMENTS
 * section. In observations mode only one text is written, under "Observations_and_Comments:", and
 * only that key is read back. Otherwise the comments, the deviations and four single-line values
 * are written, closed by an "END OF COMMENTS" line. Texts come in through CommitTexts or
 * ReadCommentsSection and go out through WriteCommentsSection, which also rewrites m_strComments
 * before writing it; ClearComments empties all six texts but leaves the mode as it is.
 */
#include "testinfo/CComments.h"

#include "common/CFileText.h"
#include "common/CFileTextIndex.h"

namespace {
// Each multi-line value is followed by a form feed and then a line end.
const QString kFormFeedEnd = QStringLiteral("\f\r\n");
}

CComments::CComments(bool observations)
    : m_bObservations(observations)
{
}

// When no "\r\r\n" occurs, the stored text is returned as it is. Otherwise every occurrence is
// replaced, so "a\r\r\nb" prints as "a\r\nb".
QString CComments::PrintedText(const QString &stored)
{
    if (!stored.contains(u"\r\r\n"))
        return stored;
    return QString(stored).replace(QStringLiteral("\r\r\n"), QStringLiteral("\r\n"));
}

// Walks back from the end over blanks, tabs, carriage returns and line feeds. For example, "ab
// \r\n" gives "ab", and text made only of white space gives an empty string because end reaches 0.
QString CComments::TrimTrailingWhiteSpace(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text[end - 1];
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            break;
        --end;
    }
    return text.left(end);
}

QString CComments::WriteCommentsSection()
{
    // This overwrites the stored comments, so writing the section also changes m_strComments
    // itself.
    if (!m_strComments.isEmpty())
        m_strComments = CFileText::CollapseDoubleCarriageReturns(m_strComments);
    // An empty observations text writes nothing at all, not even its key.
    if (m_bObservations) {
        if (m_strComments.isEmpty())
            return {};
        return QStringLiteral("Observations_and_Comments: ") + CFileText::FormFeedValueText(m_strComments) +
               kFormFeedEnd;
    }
    QString text;
    if (!m_strComments.isEmpty())
        text += QStringLiteral("Comments: ") + CFileText::FormFeedValueText(m_strComments) + kFormFeedEnd;
    if (!m_strDeviations.isEmpty())
        text +=
            QStringLiteral("Deviations_from_Standard: ") + CFileText::FormFeedValueText(m_strDeviations) + kFormFeedEnd;
    // These four single-line values are added whatever they hold, including when they are empty.
    text += CFileText::MakeFileLine({}, QStringLiteral("MasticSealingStatus:"), m_strMasticSealingStatus);
    text += CFileText::MakeFileLine({}, QStringLiteral("Location_of_Fan_Assembly:"), m_strFanAssemblyLocation);
    text += CFileText::MakeFileLine({}, QStringLiteral("Location_of_Internal_Pressure_Line:"), m_strInternalTubeLocation);
    text += CFileText::MakeFileLine({}, QStringLiteral("Location_of_External_Pressure_Line:"), m_strExternalTubeLocation);
    // ReadCommentsSection passes this marker as the end of the Comments value.
    text += QStringLiteral("END OF COMMENTS\r\n");
    return text;
}

void CComments::ReadCommentsSection(const CFileTextIndex &file)
{
    // The texts are read as the boxes keep them (FormFeedValueText): an older file's characters
    // that no file holds are left out, its form feeds and vertical tabs between rows are row ends.
    if (m_bObservations) {
        m_strComments =
            CFileText::FormFeedValueText(file.GetFormFeedValue(QStringLiteral("Observations_and_Comments:")));
        return;
    }
    // A negative result is taken to mean there is no "Comments:" key, which sends the read to the
    // numbered lines.
    if (file.FindKeyLine(u"Comments:") >= 0) {
        m_strComments = CFileText::FormFeedValueText(
            file.GetFormFeedValue(QStringLiteral("Comments:"), QStringLiteral("END OF COMMENTS")));
    } else {
        // Older files kept the comments as up to 20 single lines.
        m_strComments.clear();
        // Each non-empty "Comment_n:" value adds one line ending in "\r\n", and empty numbers are
        // skipped. So Comment_1 and Comment_3 alone give two lines.
        for (int i = 1; i <= 20; ++i) {
            const QString value = file.GetValue(QStringLiteral("Comment_%1:").arg(i));
            if (!value.isEmpty())
                m_strComments += CFileText::FormFeedValueText(value) + QStringLiteral("\r\n");
        }
    }
    m_strDeviations = CFileText::FormFeedValueText(file.GetFormFeedValue(QStringLiteral("Deviations_from_Standard:")));
    m_strMasticSealingStatus = file.GetValue(QStringLiteral("MasticSealingStatus:"));
    m_strFanAssemblyLocation = file.GetValue(QStringLiteral("Location_of_Fan_Assembly:"));
    m_strInternalTubeLocation = file.GetValue(QStringLiteral("Location_of_Internal_Pressure_Line:"));
    m_strExternalTubeLocation = file.GetValue(QStringLiteral("Location_of_External_Pressure_Line:"));
}

void CComments::ClearComments()
{
    // m_bObservations and the page state flags are not touched here.
    for (QString *text : {&m_strComments, &m_strDeviations, &m_strMasticSealingStatus, &m_strFanAssemblyLocation,
                          &m_strInternalTubeLocation, &m_strExternalTubeLocation})
        text->clear();
}

void CComments::CommitTexts(const QString &comments, const QString &deviations)
{
    // Only the comments get their double carriage returns collapsed. In observations mode the
    // deviations argument is ignored, and otherwise it is only trimmed.
    m_strComments = comments.isEmpty() ? comments : CFileText::CollapseDoubleCarriageReturns(comments);
    m_strComments = TrimTrailingWhiteSpace(m_strComments);
    if (!m_bObservations)
        m_strDeviations = TrimTrailingWhiteSpace(deviations);
}
