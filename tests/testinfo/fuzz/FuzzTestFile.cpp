// Arbitrary bytes through the decoder and the whole reader: checks, counts, every section.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/CFileTextIndex.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "tests/support/FuzzSetUp.h"
#include "tests/testinfo/CTestRunLinkStub.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static initialisation runs the set-up once per process, so every input reuses the same
    // folder.
    static const QString folder = FuzzSetUpOnce();

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString text = CTestFile::DecodeFileBytes(bytes);
    const CFileTextIndex index(text);
    // The decoder and version reader are run on the raw text first; their results matter only in
    // that they must not crash.
    CTestFile::GetFileVersionNumber(index);

    CTestInfoPages pages;
    CTestRunLinkStub run;
    CTestFile file(pages, run);
    // The same bytes go to both extensions through one CTestFile, so the second open starts from
    // whatever the first left behind.
    for (const char *ext : {"/f.bld", "/f.cfa"}) {
        const QString path = folder + QLatin1String(ext);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return 0;
        out.write(bytes);
        out.close();
        // Only a loaded file is written back, which exercises the writer on whatever state the
        // reader produced.
        if (file.OpenTestFile(path) == CTestFile::OpenResult::Loaded)
            file.BuildTestFileText(false);
    }
    return 0;
}
