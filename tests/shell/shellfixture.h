/*
 * Fixture giving each test a temporary home with a real database and its lookups loaded. An item
 * registry is built on that database, with media and cache folders pointing into the home.
 */
#pragma once
// A temporary home with a real ploxa.db, its lookups and an item registry.
#include "items/ploxaobjects.h"
#include "storage/datamanager.h"
#include "support/temphome.h"

#include <gtest/gtest.h>

#include <memory>

class ShellDataTest : public ::testing::Test
{
protected:
    ShellDataTest()
    {
        Db = std::make_unique<TDataManager>(nullptr, Home.Path(), 1033);
        Db->LoadLookups();
        Db->Exec(QStringLiteral("PRAGMA synchronous = OFF"));
        Registry = std::make_unique<TPloxaObjects>(*Db);
        Registry->SetMediaFolder(Home.Path());
        Registry->SetCacheFolder(Home.Path());
    }
    ~ShellDataTest() override
    {
        // The registry, built on *Db, is released first, then the database.
        Registry.reset();
        Db.reset();
    }

    int Count(const QString& sql, const QVariantList& params = {}) { return Db->ScalarInt(sql, params); }

    TempHome Home;
    std::unique_ptr<TDataManager> Db;
    std::unique_ptr<TPloxaObjects> Registry;
};
