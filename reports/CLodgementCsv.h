#pragma once
// The CSV lodgement file of many saved tests: the forty lodgement values of each test,
// one row per file, under a header of their names; UTF-8 text with CRLF rows and fields
// quoted as RFC 4180 has it. Every file is read into a session of its own, so nothing of
// one file or of the open test reaches another row.
#include <functional>

#include <QString>
#include <QStringList>

#include "reports/CLodgementXml.h"

class CTestSession;

namespace CLodgementCsv {

constexpr int kMaxRows = 1000;

QString Header();
// The field as written: quoted, with its quotes doubled, when it holds a comma, a double
// quote, a carriage return or a line feed.
QString CsvQuote(const QString &field);
// One row with its line end. The characters no file of the program holds
// (FileCannotHoldCharAt) are left out of every field, as the XML document leaves them out;
// then the line breaks of the comments, the deviations and the customer references become
// two blanks.
QString BuildLodgementCsvRow(LodgementFields fields);

enum class Load { Loaded, Skipped, Unopenable };

// Loads one saved test into a fresh session for its row: the pressurisation test when
// the file has one, else the depressurisation test, with results and deviations
// recomputed. Skipped when the file is no test of ours or has no data, Unopenable when it
// cannot be read at all; either way problem gets the message, which names the file.
Load LoadForRow(CTestSession &session, const QString &path, QString *problem);

struct Services {
    // Before each row: true when the CompanyId is set (asking for it while it is empty);
    // false ends the export.
    std::function<bool()> ensureCompanyId;
    std::function<QString()> companyId;
    // After each file; false cancels the export.
    std::function<bool(int done, int total)> progress;
};

// Refused: a row was refused (no lodgement user id, a building number the page would not
// take, the CompanyId question answered No); Unopenable: a file could not be read. Only Collected is saved.
enum class Outcome { Collected, NoRows, Refused, Unopenable, Cancelled };

struct Result {
    Outcome outcome = Outcome::NoRows;
    QString text; // header and rows
    int rows = 0;
    QStringList skipped;
};

// Reads the files in order, up to kMaxRows rows; messages go through the message service.
Result Collect(const QStringList &paths, const Services &services);

} // namespace CLodgementCsv
