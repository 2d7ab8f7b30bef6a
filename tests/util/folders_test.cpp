// The program folder of portable and installed layouts, built on disk, and the home folder each
// layout falls back to.
#include "qtprinters.h"
#include "util/folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sets up a throwaway prefix with a bin folder and the installed data folder reached from it, and
// points XDG_DATA_HOME inside the prefix so that the fallback home each test expects can be built
// from DataHome.
class FoldersTest : public ::testing::Test
{
protected:
    // When the fixture is destroyed, the temporary prefix goes with it, along with bin, the data
    // folder and the fake data home.
    QTemporaryDir Prefix;
    QString Bin = Prefix.filePath(QStringLiteral("bin"));
    // Members are initialised in declaration order, so Prefix exists before Bin, Data and DataHome
    // are built from it. cleanPath turns the relative step from bin into a plain path that can be
    // compared with what LocateProgramFolder returns.
    QString Data = QDir::cleanPath(Bin + QStringLiteral("/" PLOXA_INSTALLED_DATA_FROM_BIN));
    QString DataHome = Prefix.filePath(QStringLiteral("xdg-data"));
    // This is read before SetUp overrides the variable. A null array means the variable was unset,
    // and TearDown then unsets it again rather than leaving it set to an empty value.
    QByteArray PreviousDataHome = qgetenv("XDG_DATA_HOME");

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(Bin));
        ASSERT_TRUE(QDir().mkpath(Data));
        // Each test's data home lies under the prefix, so fallback expectations never depend on
        // the real user's environment.
        qputenv("XDG_DATA_HOME", DataHome.toUtf8());
    }
    void TearDown() override
    {
        if (PreviousDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", PreviousDataHome);
    }

    // An empty library.db is enough to mark a folder as shipped. A failed ASSERT here returns only
    // from this helper, not from the calling test.
    static void ShipInto(const QString& folder)
    {
        QFile file(folder + QStringLiteral("/library.db"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

TEST_F(FoldersTest, ProgramFolderIsBesideTheExecutableOrInTheInstalledDataFolder)
{
    enum class EWhere
    {
        BesideExecutable,
        InstalledData
    };
    const struct
    {
        const char* name;
        bool beside, installed;
        EWhere where;
        EProgramLayout layout;
    } cases[] = {
        {"build tree", true, false, EWhere::BesideExecutable, EProgramLayout::Portable},
        {"installed", false, true, EWhere::InstalledData, EProgramLayout::Installed},
        {"both: the files beside win", true, true, EWhere::BesideExecutable, EProgramLayout::Portable},
        {"nothing shipped yet", false, false, EWhere::BesideExecutable, EProgramLayout::Portable},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Both markers are removed first, so each row starts from empty folders whatever the
        // previous row shipped.
        QFile::remove(Bin + QStringLiteral("/library.db"));
        QFile::remove(Data + QStringLiteral("/library.db"));
        if (row.beside)
            ShipInto(Bin);
        if (row.installed)
            ShipInto(Data);
        const TProgramFolder program = LocateProgramFolder(Bin);
        // The located path always carries a trailing slash. When neither folder holds the marker,
        // the portable bin folder is still chosen.
        EXPECT_EQ(program.Path, (row.where == EWhere::BesideExecutable ? Bin : Data) + QLatin1Char('/'));
        EXPECT_EQ(program.Layout, row.layout);
    }
}

TEST_F(FoldersTest, OnlyAWritablePortableProgramFolderKeepsTheUserData)
{
    const QString portable = Bin + QLatin1Char('/');
    const QString installed = Data + QLatin1Char('/');
    const QString dataHome = DataHome + QStringLiteral("/ploxa/");
    EXPECT_EQ(DefaultHomeFolder({portable, EProgramLayout::Portable}), portable);
    // A writable installation (a prefix in the user's home) still keeps its data apart.
    EXPECT_EQ(DefaultHomeFolder({installed, EProgramLayout::Installed}), dataHome);
    // A portable folder that does not exist gets the data home under the prefix, the same as an
    // installed layout.
    EXPECT_EQ(DefaultHomeFolder({Prefix.filePath(QStringLiteral("gone/")), EProgramLayout::Portable}),
              dataHome);
}

TEST_F(FoldersTest, AReadOnlyPortableProgramFolderFallsBackToTheDataHome)
{
    // Bin is made read-only for its owner. Some users can still write to it, which isWritable
    // detects; the test then gives write permission back before skipping.
    ASSERT_TRUE(QFile::setPermissions(Bin, QFile::ReadOwner | QFile::ExeOwner));
    if (QFileInfo(Bin).isWritable()) {
        QFile::setPermissions(Bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "running as a user every folder is writable to";
    }
    EXPECT_EQ(DefaultHomeFolder({Bin + QLatin1Char('/'), EProgramLayout::Portable}),
              DataHome + QStringLiteral("/ploxa/"));
    // Write permission comes back before the temporary prefix is removed. This line is reached
    // even when the EXPECT above fails, because EXPECT does not end the test.
    QFile::setPermissions(Bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
