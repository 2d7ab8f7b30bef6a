// "cmake --install" of this build into a temporary prefix: what lands where, that the installed
// program finds its shipped files there, that the desktop's own validators accept the entry and
// the metadata, and that every file type the entry claims is one Ploxa routes somewhere.
#include "util/folders.h"
#include "util/openargument.h"
#include "util/qtprinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Each size is both a hicolor folder name and the pixel size its icon must have.
const int IconSizes[] = {16, 22, 24, 32, 48, 64, 128};

// Bin and Share are relative to the prefix and end with "/", so they join with file names; Path()
// puts them inside the temporary prefix.
QString Bin()
{
    return QStringLiteral(PLOXA_INSTALL_BINDIR "/");
}

QString Share()
{
    return QStringLiteral(PLOXA_INSTALL_DATADIR "/");
}

QString DesktopEntry()
{
    return Share() + QStringLiteral("applications/ploxa.desktop");
}

QString Metainfo()
{
    return Share() + QStringLiteral("metainfo/org.ploxa.Ploxa.metainfo.xml");
}

// Example: 48 gives icons/hicolor/48x48/apps/ploxa.png under the data folder.
QString IconFile(int size)
{
    return Share() + QStringLiteral("icons/hicolor/%1x%1/apps/ploxa.png").arg(size);
}

class InstallTest : public ::testing::Test
{
protected:
    // The install runs once for the suite and every test reads the same prefix.
    static void SetUpTestSuite()
    {
        Prefix = std::make_unique<QTemporaryDir>();
        QProcess install;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without DESTDIR the files land directly under --prefix, where Path() looks for them.
        environment.remove(QStringLiteral("DESTDIR"));
        install.setProcessEnvironment(environment);
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(PLOXA_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(PLOXA_BUILD_DIR),
                       QStringLiteral("--prefix"), Prefix->path()});
        // The install may take up to five minutes.
        const bool finished = install.waitForFinished(300000);
        InstallLog = QString::fromUtf8(install.readAll());
        // Installed requires finishing in time, a normal exit and exit code 0.
        Installed = finished && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
    }
    static void TearDownTestSuite() { Prefix.reset(); }

    // A failed install stops each test here with the install log instead of a list of missing
    // files.
    void SetUp() override { ASSERT_TRUE(Installed) << InstallLog.toStdString(); }

    static QString Path(const QString& relative) { return Prefix->filePath(relative); }

    static inline std::unique_ptr<QTemporaryDir> Prefix;
    static inline QString InstallLog;
    static inline bool Installed = false;
};

TEST_F(InstallTest, EveryFileLandsInItsStandardPlaceAndNothingElseIsInstalled)
{
    QStringList expected = {Bin() + QStringLiteral("ploxa"), Share() + QStringLiteral("ploxa/library.db"),
                            Share() + QStringLiteral("ploxa/lang.db"), DesktopEntry(), Metainfo()};
    for (int size : IconSizes)
        expected << IconFile(size);
    // The page images and templates: whatever the build put beside the program, with its folders.
    const QDir builtResources(QStringLiteral(PLOXA_BUILT_PROGRAM_DIR "/resources"));
    // Every file below the built resources folder, however deep, must reappear under the installed
    // resources folder with the same relative path.
    QDirIterator built(builtResources.path(), QDir::Files, QDirIterator::Subdirectories);
    int resourceCount = 0;
    while (built.hasNext()) {
        expected << Share() + QStringLiteral("ploxa/resources/") +
                        builtResources.relativeFilePath(built.next());
        ++resourceCount;
    }
    // Without this, an empty resources folder would let the comparison pass with nothing checked.
    ASSERT_GT(resourceCount, 0);

    for (const QString& file : expected)
        EXPECT_TRUE(QFileInfo(Path(file)).isFile()) << file.toStdString();
    EXPECT_TRUE(QFileInfo(Path(Bin() + QStringLiteral("ploxa"))).isExecutable());
    // An unreadable icon gives a null image whose size fails the comparison.
    for (int size : IconSizes) {
        const QImage icon(Path(IconFile(size)));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }

    // No tools, tests, libraries or headers.
    const QSet<QString> wanted(expected.cbegin(), expected.cend());
    // Hidden files are listed too, so a stray dot file also counts as unexpected.
    QDirIterator files(Prefix->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString relative = QDir(Prefix->path()).relativeFilePath(files.next());
        EXPECT_TRUE(wanted.contains(relative)) << "unexpected " << relative.toStdString();
    }
}

TEST_F(InstallTest, TheInstalledProgramFindsItsShippedFilesAndKeepsUserDataElsewhere)
{
    // The program folder is located from the installed bin folder, as the installed program would.
    const TProgramFolder program = LocateProgramFolder(Path(Bin()));
    EXPECT_EQ(program.Path, Path(Share() + QStringLiteral("ploxa/")));
    EXPECT_EQ(program.Layout, EProgramLayout::Installed);
    EXPECT_TRUE(QFileInfo(program.Path + QStringLiteral("lang.db")).isFile());
    EXPECT_TRUE(QFileInfo(program.Path + QStringLiteral("resources")).isDir());
    // The prefix is writable here, yet the user's data goes to the data home.
    EXPECT_FALSE(DefaultHomeFolder(program).startsWith(Prefix->path()));
}

// Each validator runs only if found on the PATH; missing ones are collected and the test is
// skipped at the end, after the present ones ran.
TEST_F(InstallTest, DesktopValidatorsAcceptTheEntryAndTheMetadata)
{
    const struct
    {
        const char* program;
        QStringList arguments;
        QString file;
    } validators[] = {
        {"desktop-file-validate", {}, DesktopEntry()},
        {"appstreamcli", {QStringLiteral("validate"), QStringLiteral("--no-net")}, Metainfo()},
    };
    QStringList missing;
    for (const auto& validator : validators) {
        const QString executable = QStandardPaths::findExecutable(QString::fromLatin1(validator.program));
        if (executable.isEmpty()) {
            missing << QString::fromLatin1(validator.program);
            continue;
        }
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(executable, validator.arguments + QStringList{Path(validator.file)});
        ASSERT_TRUE(process.waitForFinished(60000)) << validator.program;
        const QString output = QString::fromUtf8(process.readAll());
        // Both the exit code and the output are checked, since a zero exit alone is not enough.
        EXPECT_EQ(process.exitCode(), 0) << validator.program << ":\n" << output.toStdString();
        // desktop-file-validate still exits with 0 on some errors, and warnings never fail it.
        static const QRegularExpression complaint(QStringLiteral("(^|\\s)(error|warning):|^[EW]: "),
                                                  QRegularExpression::MultilineOption);
        // Matches "error:" or "warning:" at a line start or after a space, or a line starting with
        // "E: " or "W: ".
        EXPECT_FALSE(output.contains(complaint)) << validator.program << ":\n" << output.toStdString();
    }
    if (!missing.isEmpty())
        GTEST_SKIP() << "not installed: " << missing.join(QStringLiteral(", ")).toStdString();
}

TEST_F(InstallTest, EveryTypeTheDesktopEntryClaimsIsRoutedToItsFeature)
{
    QFile entry(Path(DesktopEntry()));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    QStringList claimed;
    // If several MimeType= lines exist the last one wins; mid(9) drops "MimeType=" and empty parts
    // from a trailing ";" are skipped.
    for (const QByteArray& line : entry.readAll().split('\n')) {
        if (line.startsWith("MimeType="))
            claimed = QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (line.startsWith("Exec=")) {
            EXPECT_TRUE(line.endsWith(" %U")) << line.constData(); // files arrive as file:// URLs
        }
    }

    // Checked both ways below: every routed type must be claimed, and every claimed type must be
    // in this table.
    const std::pair<const char*, EOpenKind> routes[] = {
        {"audio/x-scpls", EOpenKind::Stream},
        {"audio/x-mpegurl", EOpenKind::Stream},
        {"audio/x-ms-asx", EOpenKind::Stream},
        {"video/x-ms-asf", EOpenKind::Stream},
        {"application/rss+xml", EOpenKind::Feed},
        {"application/atom+xml", EOpenKind::Feed},
        {"text/x-opml+xml", EOpenKind::Opml},
        {"application/x-fictionbook+xml", EOpenKind::Book},
        {"application/x-zip-compressed-fb2", EOpenKind::Book},
        {"x-scheme-handler/feed", EOpenKind::Feed},
    };
    QStringList routed;
    const QMimeDatabase types;
    for (const auto& [name, kind] : routes) {
        const QString type = QString::fromLatin1(name);
        routed << type;
        EXPECT_TRUE(claimed.contains(type)) << name << " is not claimed";
        QString word;
        if (type.startsWith(QLatin1String("x-scheme-handler/"))) {
            word = type.mid(17) + QStringLiteral("://example.org/news");
        } else {
            // The file name takes the suffix the MIME database prefers for the type, so
            // classification goes by that suffix.
            const QMimeType mime = types.mimeTypeForName(type);
            ASSERT_TRUE(mime.isValid()) << name;
            // As a file manager hands it over: a file:// URL of a file with the type's name.
            word = QStringLiteral("file:///tmp/sample.") + mime.preferredSuffix();
        }
        // The root folder is given as the working folder for the classification.
        EXPECT_EQ(ClassifyOpenArgument(word, QDir::rootPath()).Kind, kind) << word.toStdString();
    }
    for (const QString& type : claimed)
        EXPECT_TRUE(routed.contains(type)) << type.toStdString() << " is claimed but has no route";
}

} // namespace
