// lang.db: interface translations. languages.csv lists the languages (code, display name);
// every other *.csv in the folder has a "value" column with the English text as the program
// passes it to Translate, and one column per language code. An empty cell is "not translated".
#include "csvreader.h"
#include "makedata.h"
#include "sqlitewriter.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

namespace {

// The format placeholders of a text, in order; a translation must keep the same ones or the
// program would fill it wrongly.
QStringList Placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("%(?:[0-9]+|[-0-9.]*[dsgfxu%])"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    found.sort();
    return found;
}

} // namespace

int MakeLang(const QString& target, const QString& folder)
{
    const QDir dir(folder);
    const TCsvFile languages(dir.filePath(QStringLiteral("languages.csv")));
    if (languages.Header() != QStringList({QStringLiteral("code"), QStringLiteral("name")}))
        languages.Fail(1, QStringLiteral("the header must be \"code,name\""));
    static const QRegularExpression codePattern(QStringLiteral("^[a-z]{3}$"));
    QStringList codes;
    for (const TCsvRow& row : languages.Rows()) {
        const QString code = row.Fields.at(0).trimmed();
        if (!codePattern.match(code).hasMatch() || code == QLatin1String("eng") || codes.contains(code))
            languages.Fail(row.Line,
                           QStringLiteral("\"%1\" is not a new three-letter language code").arg(code));
        codes.append(code);
    }

    TSqliteWriter writer(target);
    writer.Exec(
        QStringLiteral("CREATE TABLE ploxa_db_version (id INTEGER NOT NULL PRIMARY KEY, version INTEGER "
                       "NOT NULL);"
                       "INSERT INTO ploxa_db_version (id, version) VALUES (1, 1);"
                       "CREATE TABLE ploxa_lang (code VARCHAR(10) NOT NULL, name VARCHAR(250) NOT NULL);"));
    for (const TCsvRow& row : languages.Rows())
        writer.Insert(QStringLiteral("INSERT INTO ploxa_lang (code, name) VALUES (?, ?)"),
                      {row.Fields.at(0).trimmed(), row.Fields.at(1).trimmed()});
    writer.Exec(QStringLiteral("CREATE TABLE ploxa_translation (value TEXT NOT NULL, %1 TEXT)")
                    .arg(codes.join(QStringLiteral(" TEXT, "))));
    // Recording mode looks source texts up one by one.
    writer.Exec(QStringLiteral("CREATE INDEX idx_ploxa_translation_value ON ploxa_translation (value)"));
    const QString insert =
        QStringLiteral("INSERT INTO ploxa_translation (value, %1) VALUES (?%2)")
            .arg(codes.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(codes.size()));

    QHash<QString, QString> seen; // source text -> "file:line"
    const QStringList sources = dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    for (const QString& name : sources) {
        if (name == QLatin1String("languages.csv"))
            continue;
        const TCsvFile csv(dir.filePath(name));
        if (csv.Header().value(0) != QLatin1String("value"))
            csv.Fail(1, QStringLiteral("the first column must be \"value\""));
        for (const QString& column : csv.Header().mid(1))
            if (!codes.contains(column))
                csv.Fail(1, QStringLiteral("\"%1\" is not in languages.csv").arg(column));
        for (const TCsvRow& row : csv.Rows()) {
            // The source text is kept exactly, blanks included: it is the lookup key.
            const QString value = row.Fields.at(0);
            if (value.isEmpty())
                csv.Fail(row.Line, QStringLiteral("empty source text"));
            const QString where = QStringLiteral("%1:%2").arg(name).arg(row.Line);
            if (seen.contains(value))
                csv.Fail(row.Line, QStringLiteral("\"%1\" is already at %2").arg(value, seen.value(value)));
            seen.insert(value, where);
            QVariantList values{value};
            for (const QString& code : codes) {
                const QString translation = csv.HasColumn(code) ? csv.Field(row, code) : QString();
                if (!translation.isEmpty() && Placeholders(translation) != Placeholders(value))
                    csv.Fail(
                        row.Line,
                        QStringLiteral("the %1 text must keep the placeholders of \"%2\"").arg(code, value));
                values.append(translation.isEmpty() ? QVariant() : QVariant(translation));
            }
            writer.Insert(insert, values);
        }
    }
    writer.Finish();
    return int(seen.size());
}
