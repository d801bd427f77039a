// Arbitrary bytes opened as a test file and as a configuration file into a real test
// session: the test data, the results and the fan calibrations all read them. A file that
// loads is saved and opened again in a fresh session: it must load, with the same counts
// of tests and points; saved and opened once more, its results and its text no longer
// change. A broken property aborts, so the fuzzer and the corpus test both report it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "common/Globals.h"
#include "testrun/CTestSession.h"
#include "tests/support/FuzzSetUp.h"

namespace {

struct Snapshot {
    int completed[2] = {};
    int points[2] = {};
    bool valid[2][RQ_SlotCount] = {};
    double value[2][RQ_SlotCount] = {};
};

Snapshot Take(const CTestSession &s)
{
    Snapshot snap;
    for (int d = 0; d < 2; ++d) {
        snap.completed[d] = s.graph.m_nCompletedTests[d];
        snap.points[d] = s.graph.m_nPointCount[d];
        for (int q = 0; q < RQ_SlotCount; ++q) {
            snap.valid[d][q] = s.results.IsValid(d, q);
            snap.value[d][q] = snap.valid[d][q] ? s.results.Value(d, q) : 0.0;
        }
    }
    return snap;
}

[[noreturn]] void Fail(const char *what, const char *extension)
{
    std::fprintf(stderr, "session round trip (%s): %s\n", extension, what);
    std::abort();
}

// The points of a direction count only while a test holds them: a damaged file can bring
// points that no completed test claims, and those are no test's data.
bool SameCounts(const Snapshot &a, const Snapshot &b)
{
    for (int d = 0; d < 2; ++d) {
        if (a.completed[d] != b.completed[d])
            return false;
        if (a.completed[d] > 0 && a.points[d] != b.points[d])
            return false;
    }
    return true;
}

bool SameResults(const Snapshot &a, const Snapshot &b)
{
    for (int d = 0; d < 2; ++d)
        for (int q = 0; q < RQ_SlotCount; ++q) {
            if (a.valid[d][q] != b.valid[d][q])
                return false;
            const double x = a.value[d][q], y = b.value[d][q];
            if (!(x == y || (std::isnan(x) && std::isnan(y))))
                return false;
        }
    return true;
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

QString ReadText(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? CTestFile::DecodeFileBytes(in.readAll()) : QString();
}

void RoundTrip(const QString &folder, const QByteArray &bytes, const char *extension)
{
    const QString ext = QString::fromLatin1(extension);
    const QString input = folder + QStringLiteral("/input") + ext;
    const QString once = folder + QStringLiteral("/once") + ext;
    const QString twice = folder + QStringLiteral("/twice") + ext;
    if (!WriteBytes(input, bytes))
        return;
    const bool verbose = std::getenv("ZV_FUZZ_VERBOSE") != nullptr;

    auto first = std::make_unique<CTestSession>();
    if (first->file.OpenTestFile(input) != CTestFile::OpenResult::Loaded) {
        if (verbose)
            std::fprintf(stderr, "%s: not loaded\n", extension);
        return;
    }
    const Snapshot opened = Take(*first);
    if (verbose)
        std::fprintf(stderr, "%s: loaded, tests %d/%d, points %d/%d\n", extension, opened.completed[0],
                     opened.completed[1], opened.points[0], opened.points[1]);
    if (!first->file.SaveFile(once, 1))
        Fail("the test could not be saved", extension);
    first.reset();

    auto second = std::make_unique<CTestSession>();
    if (second->file.OpenTestFile(once) != CTestFile::OpenResult::Loaded)
        Fail("the saved file does not load again", extension);
    const Snapshot reopened = Take(*second);
    if (verbose)
        std::fprintf(stderr, "%s: reopened, tests %d/%d, points %d/%d\n", extension, reopened.completed[0],
                     reopened.completed[1], reopened.points[0], reopened.points[1]);
    if (!SameCounts(opened, reopened))
        Fail("the saved file loads with other counts of tests or points", extension);
    if (!second->file.SaveFile(twice, 1))
        Fail("the reopened test could not be saved", extension);
    const QString savedTwice = ReadText(twice);
    second.reset();

    // Everything is at the file's own precision now: nothing may move any more.
    auto third = std::make_unique<CTestSession>();
    if (third->file.OpenTestFile(twice) != CTestFile::OpenResult::Loaded)
        Fail("the file saved twice does not load", extension);
    const Snapshot again = Take(*third);
    if (!SameCounts(reopened, again) || !SameResults(reopened, again))
        Fail("a saved and reopened test changes its counts or results", extension);
    if (third->file.BuildTestFileText(ext == QLatin1String(".cfa") ? 1 : 0) != savedTwice)
        Fail("a saved and reopened test changes its text", extension);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString folder = FuzzSetUpOnce();
    static bool ready = [] {
        g_VersionText = QStringLiteral("4.0.60.2");
        return true;
    }();
    (void)ready;

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    RoundTrip(folder, bytes, ".bld");
    RoundTrip(folder, bytes, ".cfa");
    return 0;
}
