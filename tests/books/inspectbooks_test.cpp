// ploxa-inspect book-search and book-download against a reference library on loopback: the
// hits are filed with their ids, and a download lands parsed in the home's media folder.
#include "fb2testbooks.h"
#include "support/referencelibrary.h"
#include "support/testhttpserver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Exit code and both output streams of one run of the inspect program.
struct TRun
{
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

// Packs book as the single entry book.fb2 of a zip archive and returns the archive's bytes, which
// is the form the library serves.
QByteArray Zipped(const QByteArray& book)
{
    QTemporaryDir dir;
    WriteZip(dir.filePath("book.zip"), {{"book.fb2", book}});
    QFile file(dir.filePath("book.zip"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

class InspectBooksTest : public ::testing::Test
{
protected:
    // The library has one author with two titles: the zipped sample book and an HTML page posing
    // as a book. Library is declared before Server, so it is built first and destroyed last, and
    // the server's route lambda can use it for the server's whole life.
    InspectBooksTest()
        : Library({{"Ann Lee", {{"Road", Zipped(SampleBook())}, {"Not a book", "<html>log in</html>"}}}}),
          Server(TTestHttpServer::EScheme::Http, [this](httplib::Server& server) { Library.Install(server); })
    {
    }

    // Runs ploxa-inspect from PLOXA_PROGRAM_DIR with PLOXA_BOOKS_URL pointed at the loopback
    // server, and waits up to two minutes for it to finish.
    TRun Inspect(const QStringList& args)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PLOXA_BOOKS_URL", Server.BaseUrl());
        process.setProcessEnvironment(environment);
        process.setProgram(qEnvironmentVariable("PLOXA_PROGRAM_DIR") + QStringLiteral("/ploxa-inspect"));
        process.setArguments(args);
        process.start();
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    TReferenceLibrary Library;
    TTestHttpServer Server;
    QTemporaryDir Home;
};

TEST_F(InspectBooksTest, SearchFilesTheHitsAndDownloadStoresTheParsedBook)
{
    const TRun search = Inspect({"book-search", Home.path(), "road"});
    ASSERT_EQ(search.ExitCode, 0) << search.Err.toStdString();
    // Both of the author's titles come back as hits, so bookIds maps each title to its id for the
    // downloads below.
    const QJsonArray hits = QJsonDocument::fromJson(search.Out).object()["hits"].toArray();
    ASSERT_EQ(hits.size(), 2);
    QMap<QString, int> bookIds;
    for (const QJsonValue& hit : hits) {
        EXPECT_EQ(hit["author"].toString(), "Ann Lee");
        EXPECT_GT(hit["authorId"].toInt(), 0);
        bookIds.insert(hit["title"].toString(), hit["bookId"].toInt());
    }
    ASSERT_GT(bookIds.value("Road"), 0);

    const TRun download = Inspect({"book-download", Home.path(), QString::number(bookIds.value("Road"))});
    ASSERT_EQ(download.ExitCode, 0) << download.Err.toStdString();
    const QJsonObject book = QJsonDocument::fromJson(download.Out).object();
    EXPECT_EQ(book["title"].toString(), "Road");
    EXPECT_TRUE(book["is_parsed"].toBool());
    EXPECT_EQ(book["is_cover_image"].toInt(), 1);
    const QString file = book["file"].toString();
    EXPECT_TRUE(file.startsWith(QDir(Home.path()).absolutePath() + "/")) << file.toStdString();
    // The stored name ends with the book id, for example " - 7.fb2.zip" for id 7.
    EXPECT_TRUE(file.endsWith(QStringLiteral(" - %1.fb2.zip").arg(bookIds.value("Road"))))
        << file.toStdString();
    EXPECT_TRUE(QFile::exists(file));

    // A page instead of a book: a clear error, no file.
    const TRun bad = Inspect({"book-download", Home.path(), QString::number(bookIds.value("Not a book"))});
    EXPECT_EQ(bad.ExitCode, 1);
    EXPECT_TRUE(bad.Err.contains("not a zipped FictionBook")) << bad.Err.toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(bad.Out).object()["file"].isNull());

    // An id the library does not know fails as well.
    EXPECT_EQ(Inspect({"book-download", Home.path(), "99999"}).ExitCode, 1);
}

} // namespace
