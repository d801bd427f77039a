/*
 * Builds the CSV lodgement text of many saved tests. Collect loads each path into a fresh
 * CTestSession through LoadForRow, turns the test into fields with CLodgementXml::CollectFields,
 * and writes them under Header with BuildLodgementCsvRow, which quotes each field with CsvQuote.
 * The user is told about each problem as the files are read. An unreadable file, a missing user
 * id, an unlodgeable number or a refused CompanyId ends the whole export; any other problem skips
 * just that file.
 */
#include "reports/CLodgementCsv.h"

#include <memory>

#include "common/CFileTextIndex.h"
#include "common/Globals.h"
#include "common/TypedChars.h"
#include "platform/CMessageService.h"
#include "platform/SafeFile.h"
#include "reports/LodgementTexts.h"
#include "common/CNumberText.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/TestInfoStrings.h"
#include "testrun/CTestSession.h"

namespace CLodgementCsv {

namespace {

// The path goes two line feeds below the message, so it stands on a line of its own.
QString Named(const QString &text, const QString &path)
{
    return text + QStringLiteral("\n\n") + path;
}

void ShowCaution(const QString &text)
{
    zv::CMessageService::Show(text, zv::kIconCaution, zv::kButtonSetOk);
}

} // namespace

// The names come in the field order of CLodgementXml, so column i of the header labels field i of
// every row; the last name ends with CRLF instead of a comma.
QString Header()
{
    QString header;
    const auto &names = CLodgementXml::ElementNames();
    for (int i = 0; i < kLodgementFieldCount; ++i) {
        header += QLatin1String(names[i]);
        header += i + 1 < kLodgementFieldCount ? QStringLiteral(",") : QStringLiteral("\r\n");
    }
    return header;
}

// Example: a,b becomes "a,b" and say "hi" becomes "say ""hi"""; a field without any of the four
// characters is returned as it is.
QString CsvQuote(const QString &field)
{
    bool quote = false;
    for (QChar c : field)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            quote = true;
            break;
        }
    if (!quote)
        return field;
    QString out = field;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString BuildLodgementCsvRow(LodgementFields fields)
{
    using namespace LodgementField;
    // First the characters no file of the program holds, as the XML document leaves them
    // out (one between a carriage return and its line feed would keep the pair apart).
    for (QString &field : fields)
        field = FileSafeText(field);
    // Example: "a\r\nb" becomes "a  b"; a lone carriage return or line feed stays and makes
    // CsvQuote quote the field.
    for (int i : {TemporarySealingCompliance, Deviations, CustomerReferences})
        fields[i].replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    QString row;
    for (int i = 0; i < kLodgementFieldCount; ++i) {
        row += CsvQuote(fields[i]);
        row += i + 1 < kLodgementFieldCount ? QStringLiteral(",") : QStringLiteral("\r\n");
    }
    return row;
}

Load LoadForRow(CTestSession &session, const QString &path, QString *problem)
{
    // Only a regular file is read, and never past the limit.
    const zv::FileRead read = zv::ReadRegularFile(path, zv::kMaxTestFileBytes);
    // Only these two statuses give Unopenable, which ends the export in Collect; TooLarge or Grew
    // only skips the file, with the format message.
    if (read.status == zv::FileReadStatus::CannotOpen || read.status == zv::FileReadStatus::NotRegular) {
        *problem = LodgementText::kUnableToOpen.arg(path);
        return Load::Unopenable;
    }
    if (!read.Ok()) {
        *problem = Named(LodgementText::kFormatInvalid, path);
        return Load::Skipped;
    }
    // The checks run from the cheapest to the costliest: product, test date key, version, then the
    // full validation, and the first to fail names the file.
    const QString text = CTestFile::DecodeFileBytes(read.bytes);
    if (const QString product = CTestFile::FileProductProblem(text); !product.isEmpty()) {
        *problem = Named(product, path);
        return Load::Skipped;
    }
    if (!CTestFile::HasTestDateKey(text)) {
        *problem = Named(LodgementText::kFormatInvalid, path);
        return Load::Skipped;
    }
    const CFileTextIndex index(text);
    const int version = CTestFile::GetFileVersionNumber(index);
    // Opening refuses a file without a version line: its layout is unknown, so no row comes from it.
    if (version <= 0) {
        *problem = Named(LodgementText::kFormatInvalid + TestFileText::kNoVersionLine, path);
        return Load::Skipped;
    }
    QString reason;
    if (!session.runLink.ValidateTestData(index, version, &reason)) {
        *problem = Named(reason.isEmpty() ? LodgementText::kFormatInvalid : reason, path);
        return Load::Skipped;
    }
    // Counts outside 0..32 are clamped by the test screen.
    session.runLink.SetCompletedTests(0, CNumberText::ParseInt(index.GetValue(u"P_Completed_Tests:")));
    session.runLink.SetCompletedTests(1, CNumberText::ParseInt(index.GetValue(u"D_Completed_Tests:")));
    // The counts are read back after setting them, so the checks below see the clamped values.
    const int press = session.runLink.CompletedTests(0);
    const int depress = session.runLink.CompletedTests(1);
    if (press <= 0 && depress <= 0) {
        *problem = Named(LodgementText::kNoData, path);
        return Load::Skipped;
    }
    // Example: press 0 and depress 3 give direction 1, the depressurisation test; when both counts
    // are positive the pressurisation test wins.
    const int direction = press > 0 ? 0 : 1;
    CTestFile &test = session.file;
    test.m_nFileVersion = version;
    test.m_bNewFileFormat = version > CTestFile::kVersion3709 ? 1 : 0;
    CTestSettings &settings = session.pages.m_TestSettings;
    settings.SetCurrentDirection(direction);
    // The key prefix follows the direction, so only that direction's sections are read.
    test.LoadAllSections(index, 1, direction, direction == 0 ? g_PressKeyPrefix : g_DepressKeyPrefix);
    if (direction == 1)
        settings.CopyTestSettings(0, 1, false);
    // The row is the test of this direction, whatever mode the settings were saved in.
    settings.SetCurrentDirection(direction);
    settings.m_nTestIndex = direction;
    // Clearing and then reading this file's fan calibrations ensures RecalculateResults works from
    // this file's fans alone.
    session.runLink.ResetAllFanCalibrations();
    session.runLink.LoadFanCalibrations(index);
    test.m_bTestOpen = true;
    // Results and deviations are computed again from the loaded data rather than taken from the
    // file.
    session.runLink.RecalculateResults(direction);
    test.RecheckDeviations(false);
    return Load::Loaded;
}

Result Collect(const QStringList &paths, const Services &services)
{
    Result result;
    result.text = Header();
    const int total = static_cast<int>(paths.size());
    QString lastTaken;
    for (int i = 0; i < total; ++i) {
        const QString &path = paths[i];
        // The limit is checked before the next file is read. With 1001 paths, 1000 rows are taken
        // and the caution names the 1000th file. With exactly 1000 paths, no caution is shown.
        if (result.rows == kMaxRows) {
            ShowCaution(LodgementText::kLimit.arg(lastTaken));
            break;
        }
        QString row;
        {
            // Each file gets its own session, freed at the end of this block before the next file
            // is read, so no value carries over from one row to the next.
            auto session = std::make_unique<CTestSession>();
            QString problem;
            const Load load = LoadForRow(*session, path, &problem);
            if (load == Load::Unopenable) {
                // A file the user chose that cannot be read ends the export: a lodgement
                // file silently short of a test would be worse than none.
                ShowCaution(problem);
                result.outcome = Outcome::Unopenable;
                return result;
            }
            // A skipped file is listed and the export goes on; its row stays empty, so nothing is
            // added.
            if (load == Load::Skipped) {
                ShowCaution(problem);
                result.skipped << path;
            } else if (session->pages.m_ClientInfo.m_strLodgementUserId.isEmpty()) {
                ShowCaution(Named(LodgementText::kCsvNeedsUserId, path));
                result.outcome = Outcome::Refused;
                return result;
            } else if (const QStringList numbers = CLodgementXml::UnlodgeableNumbers(session->pages.m_DwellingInfo);
                       !numbers.isEmpty()) {
                ShowCaution(Named(LodgementText::kCsvNumbersNotLodged.arg(numbers.join(u'\n')), path));
                result.outcome = Outcome::Refused;
                return result;
            } else {
                // The question is asked before every row, not only once; a missing callback lets
                // every row through.
                if (services.ensureCompanyId && !services.ensureCompanyId()) {
                    result.outcome = Outcome::Refused;
                    return result;
                }
                // Without a callback, the CompanyId field is written empty.
                const QString companyId = services.companyId ? services.companyId() : QString();
                row = BuildLodgementCsvRow(CLodgementXml::CollectFields(LodgementSources(*session), companyId));
            }
        }
        // A built row always ends with CRLF, so an empty row means only that the file was skipped.
        if (!row.isEmpty()) {
            result.text += row;
            ++result.rows;
            lastTaken = path;
        }
        // Progress counts every file, skipped ones too, as in 3 of 10. A false answer returns
        // Cancelled, though the rows taken so far stay in the text.
        if (services.progress && !services.progress(i + 1, total)) {
            result.outcome = Outcome::Cancelled;
            return result;
        }
    }
    // NoRows covers an empty path list as well as one where every file was skipped; the text then
    // holds only the header.
    result.outcome = result.rows > 0 ? Outcome::Collected : Outcome::NoRows;
    return result;
}

} // namespace CLodgementCsv
