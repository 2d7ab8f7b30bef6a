// library.db: the station catalogue. Sources name category, country (ISO alpha-2 code) and
// language in words; the seeded ids come from a scratch ploxa.db so they always match the
// schema the program creates.
#include "csvreader.h"
#include "makedata.h"
#include "sqlitewriter.h"

#include "storage/datamanager.h"

#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Upper bound on stream addresses per station: stream_url plus stream_url2 through stream_url10,
// so both the table and the insert carry ten stream columns.
constexpr int MaxStreams = 10;
// Longest name, home page or stream address accepted, matching the VARCHAR(250) columns of the
// station tables.
constexpr int MaxTextLength = 250;

// Maps from the spellings used in the CSV sources to the ids seeded into the program's own schema;
// keys are normalised so lookups ignore case.
struct TSeedIds
{
    QHash<QString, int> RadioCategories; // lower-case name -> id
    QHash<QString, int> TVCategories;
    QHash<QString, int> Countries; // upper-case alpha-2 code -> id
    QHash<QString, int> Languages; // lower-case name -> id
};

// Creates a throwaway database in a temporary folder through TDataManager and reads back the
// seeded category, language and country rows, so the ids written into library.db are those the
// program itself creates.
TSeedIds ReadSeedIds()
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw ESqliteWriteError(QStringLiteral("cannot create a scratch folder"));
    TSeedIds ids;
    {
        // The inner block ends the TDataManager before the QTemporaryDir is destroyed at return,
        // so the database is released before its folder is deleted.
        TDataManager db(nullptr, scratch.path(), 1033);
        // Fills a map from any query returning id and name, lower-casing the name; a repeated name
        // keeps the last id read.
        const auto byName = [&db](QHash<QString, int>& map, const char* sql) {
            for (TRowSet rows = db.OpenQuery(QString::fromLatin1(sql)); !rows.Eof(); rows.Next())
                map.insert(rows.FieldStr("name").toLower(), rows.FieldInt("id"));
        };
        byName(ids.RadioCategories, "SELECT id, name FROM ploxa_radio_category");
        byName(ids.TVCategories, "SELECT id, name FROM ploxa_tv_category");
        byName(ids.Languages, "SELECT id, name FROM ploxa_language");
        // Countries are keyed by their upper-cased alpha-2 code rather than by a name.
        for (TRowSet rows = db.OpenQuery(QStringLiteral("SELECT id, code2 FROM ploxa_country")); !rows.Eof();
             rows.Next())
            ids.Countries.insert(rows.FieldStr("code2").toUpper(), rows.FieldInt("id"));
    }
    return ids;
}

// Accepts only a strictly parsed http or https URL with a host and at most MaxTextLength
// characters, so "example.org/live" without a scheme fails.
bool IsWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty() && text.size() <= MaxTextLength;
}

// Returns the id for an already normalised key; an unknown key is reported through csv.Fail with
// the raw field text, so the message shows what the source wrote.
int Lookup(const TCsvFile& csv, const TCsvRow& row, const QHash<QString, int>& map, const QString& column,
           const QString& key)
{
    const auto found = map.constFind(key);
    if (found == map.constEnd())
        csv.Fail(row.Line, QStringLiteral("unknown %1 \"%2\"").arg(column, csv.Field(row, column)));
    return found.value();
}

// Validates each row of one station CSV and writes it into table; categories selects the radio or
// TV category map, while the language and country maps are shared.
int WriteStations(TSqliteWriter& writer, const QString& path, const QString& table,
                  const QHash<QString, int>& categories, const TSeedIds& ids)
{
    const TCsvFile csv(path);
    // Every required column is checked before any row is read, so a missing one is reported
    // against the header line.
    for (const char* column :
         {"id", "name", "category", "country", "language", "homepage", "streams", "description"})
        if (!csv.HasColumn(QLatin1String(column)))
            csv.Fail(1, QStringLiteral("missing column \"%1\"").arg(QLatin1String(column)));

    QString insert = QStringLiteral("INSERT INTO %1 (id, name, url, stream_url, image_url, language_id, "
                                    "country_id, category_id, description")
                         .arg(table);
    for (int i = 2; i <= MaxStreams; ++i)
        insert += QStringLiteral(", stream_url%1").arg(i);
    // One placeholder per column: 9 fixed columns plus stream_url2 to stream_url10 gives 18, hence
    // "?" followed by 17 more ", ?".
    insert += QStringLiteral(") VALUES (?") + QStringLiteral(", ?").repeated(8 + MaxStreams - 1) +
              QStringLiteral(")");

    // Ids and stream addresses must be unique within this one file; both sets start empty on each
    // call, so the radio and TV files are checked separately.
    QSet<int> seenIds;
    // Keeps the line of the first use so a duplicate can name it.
    QHash<QString, int> seenStreams; // stream url -> line
    for (const TCsvRow& row : csv.Rows()) {
        const auto field = [&](const char* column) {
            return csv.Field(row, QLatin1String(column)).trimmed();
        };
        bool numeric = false;
        // toInt fails on text such as "12a" or an empty field, and zero or negative ids are
        // refused as well.
        const int id = field("id").toInt(&numeric);
        if (!numeric || id < 1)
            csv.Fail(row.Line, QStringLiteral("the id must be a positive whole number"));
        if (seenIds.contains(id))
            csv.Fail(row.Line, QStringLiteral("id %1 is used twice").arg(id));
        seenIds.insert(id);

        const QString name = field("name");
        if (name.isEmpty() || name.size() > MaxTextLength)
            csv.Fail(row.Line, QStringLiteral("the name must have 1 to %1 characters").arg(MaxTextLength));
        const QString homepage = field("homepage");
        if (!homepage.isEmpty() && !IsWebAddress(homepage))
            csv.Fail(row.Line, QStringLiteral("the home page is not an http(s) address"));

        QStringList streams;
        for (const QString& part : field("streams").split(QLatin1Char('|'), Qt::SkipEmptyParts))
            streams.append(part.trimmed());
        if (streams.isEmpty() || streams.size() > MaxStreams)
            csv.Fail(row.Line,
                     QStringLiteral("1 to %1 stream addresses, separated by \"|\"").arg(MaxStreams));
        for (const QString& stream : streams) {
            if (!IsWebAddress(stream))
                csv.Fail(row.Line, QStringLiteral("\"%1\" is not an http(s) address").arg(stream));
            // A stream already used on an earlier row, or twice within the same row, is refused.
            if (seenStreams.contains(stream))
                csv.Fail(row.Line, QStringLiteral("stream \"%1\" is already on line %2")
                                       .arg(stream)
                                       .arg(seenStreams.value(stream)));
            seenStreams.insert(stream, row.Line);
        }

        // Values follow the column order of insert: the first stream goes into stream_url and
        // image_url gets an empty string.
        QVariantList values{
            id,
            name,
            homepage,
            streams.first(),
            QString(),
            Lookup(csv, row, ids.Languages, QStringLiteral("language"), field("language").toLower()),
            Lookup(csv, row, ids.Countries, QStringLiteral("country"), field("country").toUpper()),
            Lookup(csv, row, categories, QStringLiteral("category"), field("category").toLower()),
            field("description")};
        // Fills stream_url2 to stream_url10; with three streams, indexes 1 and 2 supply streams
        // two and three and the remaining seven slots get empty strings.
        for (int i = 1; i < MaxStreams; ++i)
            values.append(i < streams.size() ? streams.at(i) : QString());
        writer.Insert(insert, values);
    }
    return int(csv.Rows().size());
}

// Builds the CREATE TABLE statement shared by the radio and TV tables, appending stream_url2 to
// stream_url10 so its columns line up with the insert built in WriteStations.
QString StationTable(const QString& table)
{
    QString sql =
        QStringLiteral("CREATE TABLE %1 (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL, "
                       "url VARCHAR(250), stream_url VARCHAR(250) NOT NULL, image_url VARCHAR(250), "
                       "language_id INTEGER, country_id INTEGER, category_id INTEGER, description TEXT")
            .arg(table);
    for (int i = 2; i <= MaxStreams; ++i)
        sql += QStringLiteral(", stream_url%1 VARCHAR(250)").arg(i);
    return sql + QStringLiteral(")");
}

} // namespace

// Reads the seed ids first, then creates the version table and both station tables inside the
// writer's transaction and fills radio before TV; only Finish puts the file at target, and an
// exception before it leaves target untouched because the writer's destructor discards the
// temporary file.
TLibraryCounts MakeLibrary(const QString& target, const QString& radioCsv, const QString& tvCsv)
{
    const TSeedIds ids = ReadSeedIds();
    TSqliteWriter writer(target);
    // Records schema version 1 in a single row with id 1.
    writer.Exec(
        QStringLiteral("CREATE TABLE ploxa_db_version (id INTEGER NOT NULL PRIMARY KEY, version INTEGER "
                       "NOT NULL);"
                       "INSERT INTO ploxa_db_version (id, version) VALUES (1, 1);"));
    writer.Exec(StationTable(QStringLiteral("ploxa_radio_station")));
    writer.Exec(StationTable(QStringLiteral("ploxa_tv_station")));
    TLibraryCounts counts;
    counts.Radio =
        WriteStations(writer, radioCsv, QStringLiteral("ploxa_radio_station"), ids.RadioCategories, ids);
    counts.TV = WriteStations(writer, tvCsv, QStringLiteral("ploxa_tv_station"), ids.TVCategories, ids);
    writer.Finish();
    return counts;
}
