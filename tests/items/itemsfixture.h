/*
 * Builds, for each test, a temporary home holding a real database with its lookup lists loaded,
 * and an item registry whose media and cache folders are created inside that home. The constructor
 * keeps an order: the database and its lookups exist before the registry is built on them, and
 * both folders exist before the registry is given their paths. Teardown frees the registry before
 * the database it was built from. The Add helpers insert rows directly with fresh ids from
 * NewObjectId and return those ids, so tests can fill tables before any item object is loaded.
 */
#pragma once
// A temporary home with a real ploxa.db, its lookup lists and an item registry whose media
// and cache folders live in the home; plus small row writers for the tests.
#include "items/ploxaobjects.h"
#include "storage/datamanager.h"
#include "support/temphome.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

class ItemsTest : public ::testing::Test
{
protected:
    ItemsTest()
    {
        Db = std::make_unique<TDataManager>(nullptr, Home.Path(), 1033);
        Db->LoadLookups();
        // The rows of a test need not survive a power cut; without syncing the tests run fast.
        Db->Exec(QStringLiteral("PRAGMA synchronous = OFF"));
        Registry = std::make_unique<TPloxaObjects>(*Db);
        QDir().mkpath(MediaFolder());
        QDir().mkpath(CacheFolder());
        Registry->SetMediaFolder(MediaFolder());
        Registry->SetCacheFolder(CacheFolder());
    }
    // Registry is freed first, then the database; Home, a member, goes after both and takes its
    // folder with it.
    ~ItemsTest() override
    {
        Registry.reset();
        Db.reset();
    }

    QString MediaFolder() const { return Home.Path() + QStringLiteral("media/"); }
    QString CacheFolder() const { return Home.Path() + QStringLiteral("cache/"); }

    // Inserts a station into the named table with a stream URL built from its name and fixed
    // lookup ids, then writes any extra streams into numbered columns.
    int AddStation(const QString& table, const QString& name, int categoryId,
                   const QStringList& altStreams = {})
    {
        const int id = Db->NewObjectId();
        Db->Exec(
            QStringLiteral("INSERT INTO %1 (id, name, stream_url, url, category_id, language_id, country_id) "
                           "VALUES (?, ?, ?, ?, ?, 7, 3)")
                .arg(table),
            {id, name, QStringLiteral("http://stream.example/") + name, QStringLiteral("http://example.org"),
             categoryId});
        // Extra stream n goes to column stream_url(n + 2), so the first extra stream lands in
        // stream_url2.
        for (int n = 0; n < altStreams.size(); ++n)
            Db->Exec(QStringLiteral("UPDATE %1 SET stream_url%2 = ? WHERE id = ?").arg(table).arg(n + 2),
                     {altStreams.at(n), id});
        return id;
    }
    int AddRadio(const QString& name, int categoryId)
    {
        return AddStation(QStringLiteral("ploxa_radio_station"), name, categoryId);
    }

    // The feed URL ends with the new id, so each channel gets a different rss_url.
    int AddChannel(const QString& name, const QString& rule = QString())
    {
        const int id = Db->NewObjectId();
        Db->Exec(
            QStringLiteral(
                "INSERT INTO ploxa_rss_channel (id, rss_url, name, notification_rule) VALUES (?, ?, ?, ?)"),
            {id, QStringLiteral("http://feed.example/") + QString::number(id), name, rule});
        return id;
    }

    // read is stored as is_read; pass 1 for an article that starts out read.
    int AddArticle(int channelId, const QString& name, double pubDate, const QString& description = QString(),
                   const QString& enclosureUrl = QString(), const QString& enclosureType = QString(),
                   int read = 0)
    {
        const int id = Db->NewObjectId();
        Db->Exec(
            QStringLiteral("INSERT INTO ploxa_rss_article (id, channel_id, name, url, pub_date, description, "
                           "enclosure_url, enclosure_type, is_read) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, channelId, name, QStringLiteral("http://a.example/") + QString::number(id), pubDate,
             description, enclosureUrl, enclosureType, read});
        return id;
    }

    // parentId 0 is stored when no parent folder is given.
    int AddFolder(const QString& path, int parentId = 0)
    {
        const int id = Db->NewObjectId();
        Db->Exec(QStringLiteral("INSERT INTO ploxa_media_folder (id, parent_id, folder) VALUES (?, ?, ?)"),
                 {id, parentId, path});
        return id;
    }

    // A media file row; the file itself is created when create is true.
    int AddMediaFile(int folderId, const QString& path, const QString& title, const QString& artist,
                     const QString& album, const QString& year, int genre, bool create = true)
    {
        // With create false only the row exists, for tests about files missing on disk.
        if (create) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const int id = Db->NewObjectId();
        Db->Exec(QStringLiteral(
                     "INSERT INTO ploxa_media_file (id, folder_id, name, title, artist_name, album_name, "
                     "year_name, genre_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, folderId, path, title, artist, album, year, genre});
        return id;
    }

    // Returns the single integer the query yields, such as a COUNT or a stored column value, not
    // the number of rows.
    int RowCount(const QString& sql, const QVariantList& params = {}) { return Db->ScalarInt(sql, params); }

    TempHome Home;
    std::unique_ptr<TDataManager> Db;
    std::unique_ptr<TPloxaObjects> Registry;
};
