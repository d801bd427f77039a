// The business information dialog: the address block on OK and Cancel, Clear, and the
// report logo files: load (pictures stored as ".bmp"), replace, delete, where picks start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include "common/ui/CFileDialogService.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/CBusinessInfo.h"
#include "testinfo/ui/CBusinessInfoWindow.h"
#include "tests/support/CFullDisk.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/WaitFor.h"
#include "tests/testinfo/ui/PageTestSupport.h"

namespace {
using Win = CBusinessInfoWindow;

// Each test gets fresh user, documents and pictures folders. SetUp swaps in a scripted file
// chooser, and TearDown puts the previous chooser back so later tests use the real one.
struct BusinessFixture : ::testing::Test {
    CBusinessInfo record;
    CScriptedMessages messages;
    QString user = CTestEnvironment::NewFolder(QStringLiteral("user"));
    QString documents = CTestEnvironment::NewFolder(QStringLiteral("documents"));
    QString pictures = CTestEnvironment::NewFolder(QStringLiteral("pictures"));
    QString picked;
    std::vector<QString> startFolders;
    CFileDialogService::Chooser previous;

    void SetUp() override
    {
        // Records the folder each pick starts in and returns whatever `picked` holds at the time
        // of the click. A test must therefore set `picked` before it presses Load Logo.
        previous = CFileDialogService::SetChooser([this](const FileDialogRequest &request) {
            startFolders.push_back(request.folder);
            return picked;
        });
    }
    void TearDown() override { CFileDialogService::SetChooser(previous); }
    // The window stores logos in `user`. The first pick starts in `documents`, as the logo test
    // checks.
    std::unique_ptr<Win> Open()
    {
        auto window = std::make_unique<Win>(record, user, documents);
        window->open();
        QApplication::setActiveWindow(window.get());
        return window;
    }
    // Writes a small solid picture in the given format to the pictures folder and returns its
    // path, ready to be picked.
    QString MakePicture(const QString &name, const char *format)
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        const QString path = pictures + QLatin1Char('/') + name;
        image.save(path, format);
        return path;
    }
    // Lists only files, sorted by name, so a test can compare the exact set of logo files stored.
    QStringList UserFiles() const { return QDir(user).entryList(QDir::Files, QDir::Name); }
    static QPushButton *Button(Win &w, int id) { return static_cast<QPushButton *>(w.Control(id)); }
};

TEST_F(BusinessFixture, OkStoresTheAddressCancelKeepsTheOldOneAndClearAsks)
{
    record.m_strBusinessName = QStringLiteral("Airtight Ltd");
    {
        auto window = Open();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Business Info"));
        static_cast<QLineEdit *>(window->Control(Win::Website))->setText(QStringLiteral("example.org"));
        // Cancel drops the typed website, and the record keeps its empty one.
        window->reject();
    }
    EXPECT_EQ(record.m_strBusinessWebsite, QString());
    auto window = Open();
    EXPECT_EQ(static_cast<QLineEdit *>(window->Control(Win::Name))->text(), QStringLiteral("Airtight Ltd"));
    static_cast<QLineEdit *>(window->Control(Win::Town))->setText(QStringLiteral("Leeds"));
    // Clear answered No leaves every field as it was.
    messages.Answer(zv::kIdNo);
    Button(*window, Win::Clear)->click();
    EXPECT_EQ(static_cast<QLineEdit *>(window->Control(Win::Name))->text(), QStringLiteral("Airtight Ltd"));
    // OK writes the Town field to the record's city.
    Button(*window, Win::Ok)->click();
    EXPECT_EQ(record.m_strBusinessCity, QStringLiteral("Leeds"));
    EXPECT_EQ(record.m_strBusinessName, QStringLiteral("Airtight Ltd"));

    auto again = Open();
    // Clear answered Yes empties the record at once, without waiting for OK.
    messages.Answer(zv::kIdYes);
    Button(*again, Win::Clear)->click();
    EXPECT_TRUE(messages.AskedId(4024));
    EXPECT_EQ(record.m_strBusinessName, QString());
    EXPECT_EQ(static_cast<QLineEdit *>(again->Control(Win::Town))->text(), QString());
}

// A text longer than its field holds (from a file): the dialog tells it as it shows, as the
// pages tell theirs, and keeps it whole on OK until that field itself is changed.
TEST_F(BusinessFixture, ATextLongerThanItsFieldIsToldAndKeptWholeUntilChanged)
{
    // Builds an address of "a0 a1 a2 …" cut to 40000 characters, and a website of 32768. Both are
    // over the 32767 the fields hold.
    QString address;
    for (int i = 0; address.size() < 40000; ++i)
        address += QStringLiteral("a%1 ").arg(i);
    address.truncate(40000);
    const QString website = QString(32768, u'w');
    struct Case {
        const char *name;
        int typedInto; // 0: nothing typed
        QString address;
    };
    const Case cases[] = {
        {"nothing typed", 0, address},
        {"another field typed", Win::Town, address},
        {"the field typed", Win::Address, QStringLiteral("1 Mill Lane")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        record.m_strBusinessAddress = address;
        record.m_strBusinessWebsite = website;
        messages.Clear();
        messages.Answer(zv::kIdOk);
        auto window = Open();
        // The warning is shown after the window opens, not inside Open, so the test waits for it.
        ASSERT_TRUE(WaitFor([&] { return !messages.Asked().empty(); }));
        const QString told = messages.Asked().front().text;
        EXPECT_TRUE(told.contains(QStringLiteral("longer than their fields"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("\"a0 a1 a2 ")));
        EXPECT_TRUE(told.contains(QStringLiteral("(40000 characters), the field holds 32767")));
        EXPECT_TRUE(told.contains(QStringLiteral("(32768 characters), the field holds 32767")));
        // Typing into another field still keeps the long address whole on OK. Typing into the
        // address field itself replaces it.
        if (c.typedInto == Win::Town)
            static_cast<QLineEdit *>(window->Control(Win::Town))->setText(QStringLiteral("Leeds"));
        if (c.typedInto == Win::Address)
            static_cast<QLineEdit *>(window->Control(Win::Address))->setText(c.address);
        Button(*window, Win::Ok)->click();
        EXPECT_EQ(record.m_strBusinessAddress, c.address);
        EXPECT_EQ(record.m_strBusinessWebsite, website);
        // The warning is given once, on opening, and not again on OK.
        EXPECT_EQ(messages.Asked().size(), 1u) << "told once";
    }
}

TEST_F(BusinessFixture, AJpegInCapitalsBecomesTheHeaderBitmapAndAnEmfReplacesIt)
{
    auto window = Open();
    EXPECT_FALSE(window->Control(Win::DeleteLogo)->isEnabled());
    // An upper-case ".JPG" is still read, and it is stored converted as "ReportLogo-Header.bmp".
    picked = MakePicture(QStringLiteral("LOGO.JPG"), "JPG");
    Button(*window, Win::LoadLogo)->click();
    EXPECT_EQ(UserFiles(), QStringList{QStringLiteral("ReportLogo-Header.bmp")});
    EXPECT_FALSE(QImage(user + QStringLiteral("/ReportLogo-Header.bmp")).isNull());
    EXPECT_TRUE(window->Control(Win::DeleteLogo)->isEnabled());
    EXPECT_EQ(startFolders.back(), documents); // the first pick starts in the documents

    // An ".emf" is not read as a picture; its bytes are copied as they are. Loading it replaces
    // the ".bmp" header logo, leaving a single file.
    QFile emf(pictures + QStringLiteral("/mark.emf"));
    ASSERT_TRUE(emf.open(QIODevice::WriteOnly));
    emf.write("EMF");
    emf.close();
    picked = emf.fileName();
    messages.Answer(zv::kIdYes);
    Button(*window, Win::LoadLogo)->click();
    EXPECT_TRUE(messages.AskedId(17053));
    EXPECT_EQ(UserFiles(), QStringList{QStringLiteral("ReportLogo-Header.emf")});
    EXPECT_EQ(window->FindLogo(0), user + QStringLiteral("/ReportLogo-Header.emf"));
    EXPECT_EQ(startFolders.back(), pictures); // the second starts where the first was found

    // Another position without a logo: Delete Logo is off; back on the header it is on.
    auto *positions = static_cast<QComboBox *>(window->Control(Win::LogoPosition));
    // The position at index 2 has no logo, so Delete Logo is turned off for it.
    positions->setCurrentIndex(2);
    EXPECT_FALSE(window->Control(Win::DeleteLogo)->isEnabled());
    positions->setCurrentIndex(0);
    // Delete asks first. Answered Yes, it removes the file and turns the button off.
    messages.Answer(zv::kIdYes);
    Button(*window, Win::DeleteLogo)->click();
    EXPECT_TRUE(UserFiles().isEmpty());
    EXPECT_FALSE(window->Control(Win::DeleteLogo)->isEnabled());
}

TEST_F(BusinessFixture, AFileThatCannotBeReadOrHasAnotherExtensionLeavesTheLogo)
{
    auto window = Open();
    picked = MakePicture(QStringLiteral("good.bmp"), "BMP");
    Button(*window, Win::LoadLogo)->click();
    ASSERT_EQ(UserFiles(), QStringList{QStringLiteral("ReportLogo-Header.bmp")});
    // Keeps the stored logo's bytes so the test can check that the failed load leaves them
    // untouched.
    const QByteArray before = [&] {
        QFile f(user + QStringLiteral("/ReportLogo-Header.bmp"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    QFile broken(pictures + QStringLiteral("/broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    picked = broken.fileName();
    messages.Answer(zv::kIdYes); // replace?
    messages.Answer(zv::kIdOk);  // could not be loaded
    Button(*window, Win::LoadLogo)->click();
    // No answers pending shows both the replace question and the load failure were asked.
    EXPECT_EQ(messages.Pending(), 0);
    EXPECT_EQ(UserFiles(), QStringList{QStringLiteral("ReportLogo-Header.bmp")});
    QFile after(user + QStringLiteral("/ReportLogo-Header.bmp"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);

    // A pick with another extension leaves the stored logo as it was.
    picked = pictures + QStringLiteral("/notes.txt");
    messages.Answer(zv::kIdYes);
    Button(*window, Win::LoadLogo)->click();
    EXPECT_EQ(UserFiles(), QStringList{QStringLiteral("ReportLogo-Header.bmp")});
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("business-info")).isEmpty());
}

// A logo read but not stored, the user data folder on a full disk: the user is told where,
// why and what became of the old logo, which stays the position's logo as it was; nothing
// half written is left. A picture converted to ".bmp", a ".bmp" and an ".emf" copied.
TEST_F(BusinessFixture, ALogoThatCannotBeStoredIsToldWithWhyAndTheOldLogoKept)
{
    const QByteArray oldLogo("the logo the reports print");
    QFile emf(pictures + QStringLiteral("/mark.emf"));
    ASSERT_TRUE(emf.open(QIODevice::WriteOnly));
    emf.write("EMF");
    emf.close();
    const struct {
        const char *name;
        QString picked;
        QString before; // the position's logo before, "" for none
        QString target; // where the new one was to go
        QString outcome;
    } cases[] = {
        {"jpeg over a bitmap", MakePicture(QStringLiteral("logo.jpg"), "JPG"), QStringLiteral("ReportLogo-Header.bmp"),
         QStringLiteral("ReportLogo-Header.bmp"), QStringLiteral("The file was not changed.")},
        {"bitmap over a metafile", MakePicture(QStringLiteral("logo.bmp"), "BMP"),
         QStringLiteral("ReportLogo-Header.emf"), QStringLiteral("ReportLogo-Header.bmp"),
         QStringLiteral("No file was written.\r\n\r\nThe logo loaded before (\"ReportLogo-Header.emf\") is kept.")},
        {"metafile where there was none", emf.fileName(), QString(), QStringLiteral("ReportLogo-Header.emf"),
         QStringLiteral("No file was written.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own full-disk folder, and the test is skipped where one cannot be
        // made.
        CFullDisk disk(CTestEnvironment::NewFolder(QStringLiteral("full-user")));
        if (!disk.Ok())
            GTEST_SKIP() << disk.Why().toStdString();
        // Path({}) gives the folder with a trailing separator, which chop removes.
        user = disk.Path({});
        user.chop(1);
        if (!c.before.isEmpty()) {
            // The old logo is written before the disk is filled, so it exists while no space is
            // left.
            ASSERT_TRUE(disk.Put(c.before, oldLogo));
        }
        ASSERT_TRUE(disk.Fill());
        messages.Clear();
        // The replace question comes only when a logo is already there.
        if (!c.before.isEmpty())
            messages.Answer(zv::kIdYes); // replace?
        messages.Answer(zv::kIdOk);
        auto window = Open();
        picked = c.picked;
        Button(*window, Win::LoadLogo)->click();
        EXPECT_EQ(messages.Pending(), 0);
        ASSERT_FALSE(messages.Asked().empty());
        const QString told = messages.Asked().back().text;
        // The message names the target path and the disk error, then the outcome. Writing over the
        // same name means "not changed". A new extension means nothing was written, and any old
        // logo is named as kept.
        EXPECT_EQ(told, QStringLiteral("The logo file could not be stored.\r\n\r\n") + disk.Path(c.target) +
                            QStringLiteral("\r\n\r\nThere is no space left on the device.\r\n\r\n") + c.outcome);
        // Only the filler and any old logo may remain, hidden files included, so no partly written
        // file is left.
        QStringList left{QStringLiteral("filler")};
        if (!c.before.isEmpty()) {
            left << c.before;
            QFile kept(disk.Path(c.before));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), oldLogo);
        }
        left.sort();
        EXPECT_EQ(QDir(user).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
        // The position still finds the old logo, or none, and Delete Logo is on only when there is
        // one.
        EXPECT_EQ(window->FindLogo(0), c.before.isEmpty() ? QString() : disk.Path(c.before));
        EXPECT_EQ(window->Control(Win::DeleteLogo)->isEnabled(), !c.before.isEmpty());
    }
}

} // namespace
