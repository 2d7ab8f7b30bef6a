// edit-tags HOME FILE [--title T] [--artist A] [--album B] [--year Y] [--genre ID]
// [--comment C] [--write-file]: corrects the library's description of FILE (a file of the
// library in HOME/ploxa.db) through the same operation as the window's tag editor, with the
// fields given, and prints the stored row as JSON. With --write-file the edit is also written
// into the audio file as the editor's "Also write the tags into the files" does; the JSON then
// tells whether it was ("file_written") and why not ("file_error").
#include "inspectcommand.h"
#include "userdatabase.h"

#include "items/childloading.h"
#include "items/ploxamediafile.h"
#include "items/ploxaobjects.h"
#include "library/tagedit.h"
#include "library/tagfilewriter.h"
#include "storage/datamanager.h"
#include "storage/librarystore.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {
// Printed alone when the arguments have the wrong shape, and appended to the message for an
// unknown option.
const char* const Usage = "usage: ploxa-inspect edit-tags HOME FILE [--title T] [--artist A] [--album B] "
                          "[--year Y] [--genre ID] [--comment C] [--write-file]\n";

// Keys in a fixed order: QJsonObject would sort them.
QString Field(const char* key, const QJsonValue& value)
{
    // Serialising a single-key object compactly gives text such as {"id":7}. Cutting off the first
    // and last characters leaves "id":7, which EditTags joins in its own order inside one pair of
    // braces.
    QJsonObject one{{QString::fromLatin1(key), value}};
    QByteArray text = QJsonDocument(one).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

// Fields is a mask of TagField flags, one for each option given. Only the members of Values whose
// flag is set are meant to be applied.
struct TEditArguments
{
    QString Home;
    QString File;
    int Fields = 0;
    TTagEditValues Values;
    bool WriteFile = false;
    QString Error; // set when the words do not make an edit
};

TEditArguments ParseArguments(QStringList args)
{
    TEditArguments parsed;
    // --write-file is removed wherever it appears. What remains must be HOME, FILE and
    // option/value pairs, so the count is even and at least 2. For example, HOME FILE --title X
    // gives 4.
    parsed.WriteFile = args.removeAll(QStringLiteral("--write-file")) > 0;
    if (args.size() < 2 || args.size() % 2 != 0) {
        parsed.Error = QString::fromLatin1(Usage);
        return parsed;
    }
    parsed.Home = args.at(0);
    parsed.File = args.at(1);
    // Maps each text option to its TagField flag and to the TTagEditValues member that receives
    // the value.
    const struct
    {
        const char* Option;
        int Field;
        QString TTagEditValues::*Text;
    } texts[] = {
        {"--title", TagField::Title, &TTagEditValues::Title},
        {"--artist", TagField::Artist, &TTagEditValues::Artist},
        {"--album", TagField::Album, &TTagEditValues::Album},
        {"--year", TagField::Year, &TTagEditValues::Year},
        {"--comment", TagField::Comment, &TTagEditValues::Comment},
    };
    // The loop steps over pairs. Reading at+1 is within bounds because the count was checked to be
    // even.
    for (qsizetype at = 2; at < args.size(); at += 2) {
        const QString& option = args.at(at);
        const QString& value = args.at(at + 1);
        bool known = false;
        // The loop does not stop at the first match, so when an option is repeated the last value
        // given wins.
        for (const auto& text : texts)
            if (option == QLatin1String(text.Option)) {
                parsed.Fields |= text.Field;
                parsed.Values.*text.Text = value;
                known = true;
            }
        // The genre must parse as an integer id. A name such as "rock" fails and stops parsing
        // with an error.
        if (option == QLatin1String("--genre")) {
            bool number = false;
            parsed.Values.Genre = value.toInt(&number);
            if (!number) {
                parsed.Error = QStringLiteral("The genre must be a genre id: %1\n").arg(value);
                return parsed;
            }
            parsed.Fields |= TagField::Genre;
            known = true;
        }
        if (!known) {
            parsed.Error = QStringLiteral("Unknown option %1\n").arg(option) + QString::fromLatin1(Usage);
            return parsed;
        }
    }
    return parsed;
}

int EditTags(const QStringList& args)
{
    // Argument errors exit with 2 before the database is opened.
    const TEditArguments edit = ParseArguments(args);
    if (!edit.Error.isEmpty()) {
        QTextStream(stderr) << edit.Error;
        return 2;
    }
    return RunOnUserDatabase(
        "edit-tags", {edit.Home}, [&](TDataManager& db, QTextStream& out, QTextStream& err) {
            // The lookups are loaded before MediaGenreName is used to check the id.
            db.LoadLookups();
            // Genre 255 skips the name check. Any other genre id given must have a stored name.
            if ((edit.Fields & TagField::Genre) && edit.Values.Genre != 255 &&
                db.MediaGenreName(edit.Values.Genre).isEmpty()) {
                err << "Unknown genre id: " << edit.Values.Genre << "\n";
                return 1;
            }
            // The empty-title check applies only when --title was given.
            if ((edit.Fields & TagField::Title) && edit.Values.Title.isEmpty()) {
                err << "The title must not be empty\n";
                return 1;
            }
            const QString tooLong = TagEditTooLong(edit.Fields, edit.Values);
            if (!tooLong.isEmpty()) {
                err << tooLong << "\n";
                return 1;
            }
            TLibraryStore store(db);
            // The path is matched first as typed, then as an absolute path, so a relative FILE
            // still finds its stored row.
            TRowSet row = store.FileRowByPath(edit.File);
            if (row.Eof())
                row = store.FileRowByPath(QFileInfo(edit.File).absoluteFilePath());
            if (row.Eof()) {
                err << "Not a file of the library: " << edit.File << "\n";
                return 1;
            }
            TPloxaObjects registry(db);
            TPloxaMediaFile* file = FindOrLoadItem<TPloxaMediaFile>(registry.MediaFileList, row);
            // Applies the edit to the database and the item through the tag editor's operation.
            // The row is then read back, so the JSON shows what was actually stored.
            UpdateMediaFileTags(db, *file, edit.Fields, edit.Values);
            TRowSet stored = store.FileRow(file->Id);
            QStringList fields = {
                Field("id", stored.FieldInt("id")),
                Field("file", stored.FieldStr("name")),
                Field("title", stored.FieldStr("title")),
                Field("artist", stored.FieldStr("artist_name")),
                Field("album", stored.FieldStr("album_name")),
                Field("year", stored.FieldStr("year_name")),
                Field("genre", stored.FieldInt("genre_id")),
                Field("comment", stored.FieldStr("comment")),
            };
            // The file is written only after the database edit succeeded. A write failure is
            // reported in the JSON, and the exit code stays 0.
            if (edit.WriteFile) {
                const QString failure = WriteTagFields(file->FileName, edit.Fields, edit.Values);
                fields << Field("file_written", failure.isEmpty());
                if (!failure.isEmpty())
                    fields << Field("file_error", failure);
            }
            // The fields are joined inside one pair of braces, keeping the key order above.
            out << "{" << fields.join(QLatin1Char(',')) << "}\n";
            return 0;
        });
}

const TInspectCommand
    command("edit-tags",
            "HOME FILE [--title T] [--artist A] [--album B] [--year Y] [--genre ID] [--comment C] "
            "[--write-file]   correct the library's description of FILE as the tag editor "
            "does (and the file with --write-file); prints the row",
            EditTags);
} // namespace
