// Test files opened into a whole test session and saved again: what was measured and typed
// comes back as it was; only what the program computes again from it may change.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include "common/Globals.h"
#include "testrun/CTestSession.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

QString ReadText(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? CTestFile::DecodeFileBytes(in.readAll()) : QString();
}

// Computed again from the data after every load: the results and deviation sections and
// each station's fit.
bool IsRecomputed(const QString &section, const QString &key)
{
    static const QRegularExpression stationFit(
        QStringLiteral("_(Coefficient|Exponent|Correlation_Coefficient|Coefficient_of_Determination)_for_Test "));
    return section.endsWith(QStringLiteral("TEST RESULTS")) || section.contains(QStringLiteral("DEVIATIONS"))
           || stationFit.match(key).hasMatch();
}

// Every "key: value" line of the file by its section title and key.
QMap<QString, QString> Lines(const QString &text)
{
    QMap<QString, QString> lines;
    QString section;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon < 0) {
            if (!line.trimmed().isEmpty() && line == line.toUpper())
                section = line.trimmed();
            continue;
        }
        const QString key = line.left(colon + 1);
        if (!IsRecomputed(section, key))
            lines.insert(section + QLatin1Char('|') + key, line.mid(colon + 2));
    }
    return lines;
}

// The lines whose value the save changed, as "key: before -> after". An empty storeys count
// is read as the whole number 0.
QStringList ChangedValues(const QString &before, const QString &after)
{
    const QMap<QString, QString> a = Lines(before);
    const QMap<QString, QString> b = Lines(after);
    QStringList changed;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (b.contains(it.key()) && b.value(it.key()) != it.value() &&
            !(it.key().endsWith(QStringLiteral("|Dwelling_Number_Of_Stories:")) && it.value().isEmpty()))
            changed << it.key() + QStringLiteral(" ") + it.value() + QStringLiteral(" -> ") + b.value(it.key());
    return changed;
}

QString OpenAndSave(const QString &input, const QString &output)
{
    CTestSession session;
    if (session.file.OpenTestFile(input) != CTestFile::OpenResult::Loaded || !session.file.SaveFile(output, 1))
        return {};
    return ReadText(output);
}

// Opened and saved, a file keeps every value it holds but the computed ones; opened and
// saved once more, it does not change at all.
TEST(Resave, EveryTestFileSavesTheValuesItWasOpenedWith)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    g_VersionText = QStringLiteral("4.0.60.2");
    const QString source = CTestEnvironment::SourceDir();
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("resave"));
    for (const char *name : {"tests/testinfo/golden/filled-test.bld", "tests/testinfo/golden/new-test.bld",
                             "tests/testinfo/golden/eight-bit-saved.bld", "tests/testinfo/golden/old-version-saved.bld",
                             "tests/testrun/session-corpus/two-directions-with-points.bld",
                             "tests/testrun/session-corpus/custom-calibration.bld",
                             "tests/testrun/session-corpus/two-directions-zonal.bld"}) {
        SCOPED_TRACE(name);
        const QString input = source + QLatin1Char('/') + QLatin1String(name);
        const QString once = OpenAndSave(input, folder + QStringLiteral("/once.bld"));
        ASSERT_FALSE(once.isEmpty());
        const QStringList changed = ChangedValues(ReadText(input), once);
        EXPECT_TRUE(changed.isEmpty()) << changed.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(OpenAndSave(folder + QStringLiteral("/once.bld"), folder + QStringLiteral("/twice.bld")), once);
    }
}

} // namespace
