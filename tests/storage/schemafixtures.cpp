#include "schemafixtures.h"

#include "storage/datamanager.h"

// The manager is built only for its constructor's work and goes out of scope at once, before the
// caller opens the same folder.
void MakeDatabaseAtVersion(const QString& folder, int version, int languageId)
{
    TDataManager db(nullptr, folder, languageId, version);
}

// Entries follow table_info's column order. For example, a column declared INTEGER NOT NULL
// DEFAULT 0 becomes "x INTEGER NN =0". dflt_value holds the default's text as declared, so a
// default of 0 and one of '0' differ.
QMap<QString, QStringList> TableColumns(TCustomDataManager& db)
{
    QMap<QString, QStringList> tables;
    TRowSet names = db.OpenQuery("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    for (; !names.Eof(); names.Next()) {
        const QString table = names.FieldStr("name");
        QStringList columns;
        TRowSet info = db.OpenQuery(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        for (; !info.Eof(); info.Next()) {
            QString column = info.FieldStr("name") + " " + info.FieldStr("type");
            if (info.FieldInt("notnull"))
                column += " NN";
            if (!info.FieldIsNull("dflt_value"))
                column += " =" + info.FieldStr("dflt_value");
            if (info.FieldInt("pk"))
                column += " PK";
            columns << column;
        }
        tables.insert(table, columns);
    }
    return tables;
}

QMap<QString, QString> Indexes(TCustomDataManager& db)
{
    QMap<QString, QString> indexes;
    // A NULL sql marks indexes SQLite makes itself for UNIQUE or PRIMARY KEY constraints, so only
    // CREATE INDEX statements are listed.
    TRowSet rows = db.OpenQuery(
        "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name");
    for (; !rows.Eof(); rows.Next()) {
        const QString name = rows.FieldStr("name");
        QStringList columns;
        TRowSet info = db.OpenQuery(QStringLiteral("PRAGMA index_info(%1)").arg(name));
        for (; !info.Eof(); info.Next())
            columns << info.FieldStr("name");
        // "unique" is quoted because it is an SQL keyword. The table's index list is filtered by
        // index name, and a value of 1 adds the "unique " prefix, as in "unique
        // ploxa_media_file_playlist(playlist_id, file_id)".
        const bool unique =
            db.ScalarInt(QStringLiteral("SELECT \"unique\" FROM pragma_index_list('%1') WHERE name = '%2'")
                             .arg(rows.FieldStr("tbl_name"), name)) == 1;
        indexes.insert(name,
                       QStringLiteral("%1%2(%3)")
                           .arg(unique ? "unique " : "", rows.FieldStr("tbl_name"), columns.join(", ")));
    }
    return indexes;
}

QStringList Triggers(TCustomDataManager& db)
{
    QStringList names;
    TRowSet rows = db.OpenQuery("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name");
    for (; !rows.Eof(); rows.Next())
        names << rows.FieldStr("name");
    return names;
}
