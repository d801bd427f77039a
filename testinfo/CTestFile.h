#pragma once
// The test file (".bld") and the configuration file (".cfa"): the whole text built from
// every record in its fixed order, the bytes on disk (UTF-16LE with its byte-order mark,
// or 8-bit text read as Latin-1), the version, product and date checks, and the open and
// save of a file. A chosen file is decoded and checked completely before anything of the
// open test is reset, so a refused file leaves the open test whole; a save replaces the
// file whole or not at all and counts as saved only when it was written.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/CFileTextIndex.h"

class CTestInfoPages;
class ITestRunLink;

class CTestFile {
public:
    CTestFile(CTestInfoPages &pages, ITestRunLink &testRun);

    // The whole text; configuration 1 leaves out the test data, results and deviations.
    QString BuildTestFileText(bool configuration);
    // The extra lines of one test inside the test data section (manual rows,
    // environmental conditions, zero-flow entries).
    QString BuildTestDataExtras(int direction, int test);

    static QByteArray EncodeFileText(const QString &text);
    static QString DecodeFileBytes(const QByteArray &bytes);
    // Why the file looks cut short (empty when it does not): wide text that ends in half a
    // code unit, a last line without its line feed, or a file of the new layout whose
    // equipment section (near the end) stops before its last line.
    static QString TruncationOf(const QByteArray &bytes, const QString &text, int version);
    // The version number of a version text ("4.0.60.2" gives 4006002).
    static int VersionNumberFromText(const QString &versionText);
    // The number of the first version key with a value; versionText gets "ZV ", "ZVE " or
    // "ZK " and the value. 0 when the text has none.
    static int GetFileVersionNumber(const CFileTextIndex &file, QString *versionText = nullptr);
    // True when the text is a file of this product and edition; otherwise shows why.
    static bool CheckFileProduct(const QString &text);
    // Why the text is not a file of this product and edition (empty when it is), with the
    // message's string id.
    static QString FileProductProblem(const QString &text, int *stringId = nullptr);
    static bool HasTestDateKey(const QString &text);
    static bool IsConfigurationPath(const QString &path);
    static QString VersionLine();

    void ResetAllDialogs();
    // What a load of one direction reads. A file of two directions is loaded twice; the
    // second load needs only what depends on the direction, since the other sections read
    // the same values again, and the environmental conditions cover both directions at once.
    enum LoadParts { kLoadDirectionOnly = 1, kLoadSharedRecords = 2, kLoadEnvironment = 4, kLoadAll = 7 };
    void LoadAllSections(const CFileTextIndex &file, int testData, int direction, const QString &prefix,
                         int parts = kLoadAll);
    // The deviations of every completed test rebuilt from the records (no messages).
    void RecheckDeviations(bool recompute);

    enum class OpenResult { Loaded, Unreadable, Refused };
    // Opens the file at path (mode from its extension). Messages go through the message
    // service; on Unreadable or Refused nothing of the open test has changed.
    OpenResult OpenTestFile(const QString &path);
    // Writes the file; saveMode 1 is Save Current Test File (renames the test and takes
    // the saved snapshot), 0 is Save Configuration File. False, with a message, when the
    // file could not be written: then nothing counts as saved.
    bool SaveFile(const QString &path, int saveMode);
    // Asks before a configuration file leaves out existing test data; false on No.
    bool ConfirmConfigurationSave();
    // After New Test: reset, defaults of the settings and the pressures, snapshot.
    void NewTest(const QString &userFolder);
    // True when a test is open and its text differs from both snapshots.
    bool IsTestChanged();

    QString m_strFileText;
    QString m_strOpenedText;
    QString m_strSavedText;
    QString m_strFileTitle;
    QString m_strOpenSaveFolder;
    QString m_strFileVersionText;
    int m_nFileVersion = 0;
    bool m_bNewFileFormat = true;
    bool m_bTestOpen = false;
    // The last file opened was exported by the logging product: view it off line.
    bool m_bOpenOffLine = false;
    // Today's date for the calibration checks of a test without a date (tests replace it).
    QDate (*m_pToday)() = &QDate::currentDate;

    static constexpr int kVersion3709 = 3070900;
    static constexpr int kVersion3708 = 3070800;

private:
    bool CheckCounts(const CFileTextIndex &file, bool isConfiguration, int version, int counts[2]);
    // A file without its settings section: the method and the zones its data show.
    void TakeSettingsFromData(const CFileTextIndex &file, int direction, const QString &prefix);
    // After a load: the sections the file lacks and the number fields that hold text, among
    // the problems of the load.
    void TellDamage(const CFileTextIndex &file, bool isConfiguration);
    // After a load: a direction letter that names no direction is replaced by the letter of
    // the direction the loader chose (noted among the problems of the load).
    void CheckDirectionLetter(const CFileTextIndex &file);

    // What the file being opened lacked, told once when the open ends.
    QStringList m_LoadProblems;

    qsizetype m_nLastBuildSize = 0;
    // The index of the file last read; kept so that its tables are reused by the next.
    CFileTextIndex m_FileIndex;
    CTestInfoPages &m_Pages;
    ITestRunLink &m_TestRun;
};
