// fb2 FILE [--extract DIR]: loads a FictionBook 2 book (".fb2" or ".fb2.zip") as the program
// does and prints its description as JSON; with --extract the images are written to DIR.
// A book that cannot be loaded prints the error and exits with 1.
#include "inspectcommand.h"

#include "books/fb2document.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

QString PersonName(const TFB2Person& person)
{
    // The three name parts are joined with spaces, and simplified() removes the gaps that empty
    // parts leave. For example "Anna", "" and "Lee" give "Anna Lee". A person with no name parts
    // is shown by nickname.
    const QStringList parts = {person.FirstName, person.MiddleName, person.LastName};
    QString name = parts.join(QLatin1Char(' ')).simplified();
    return name.isEmpty() ? person.Nickname : name;
}

QJsonObject Describe(const TFB2Document& doc)
{
    const TFB2TitleInfo& title = doc.Description.TitleInfo;
    QJsonArray authors;
    for (const TFB2Person& person : title.Authors)
        authors.append(PersonName(person));
    QJsonArray sequences;
    for (const TFB2Sequence& sequence : title.Sequences)
        sequences.append(QJsonObject{{"name", sequence.Name}, {"number", sequence.Number}});
    QJsonArray binaries;
    for (const TFB2Binary& binary : doc.Binaries) {
        // A binary with broken base64 gets an "error" key. One written to the extract folder gets
        // its file path.
        QJsonObject entry{{"id", binary.Id}, {"type", binary.ContentType}, {"size", binary.Size}};
        if (binary.Broken)
            entry.insert("error", "broken base64");
        if (binary.Written)
            entry.insert("file", binary.FileName);
        binaries.append(entry);
    }
    // With no cover, "cover" and "coverFile" are null. "coverFile" holds only the file name, and
    // only when the cover was written.
    const TFB2Binary* cover = doc.CoverBinary();
    return QJsonObject{
        {"title", title.BookTitle},
        {"authors", authors},
        {"sequences", sequences},
        {"annotation", title.AnnotationText()},
        {"cover", cover != nullptr ? QJsonValue(cover->Id) : QJsonValue()},
        {"coverFile", cover != nullptr && cover->Written ? QJsonValue(QFileInfo(cover->FileName).fileName())
                                                         : QJsonValue()},
        {"encoding", doc.Encoding},
        {"sections", doc.Body.SectionCount()},
        {"htmlLength", doc.Body.ToHtml().size()},
        {"binaries", binaries},
    };
}

int Fb2(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList rest = args;
    QString extractFolder;
    // --extract and the word after it are removed from the list. A trailing --extract with no
    // value stays in the list and leads to the usage message below.
    if (const qsizetype at = rest.indexOf(QStringLiteral("--extract")); at >= 0 && at + 1 < rest.size()) {
        extractFolder = rest.at(at + 1);
        rest.remove(at, 2);
    }
    // After that step exactly one word must remain, and it must not look like an option.
    if (rest.size() != 1 || rest.first().startsWith(QLatin1String("--"))) {
        err << "usage: ploxa-inspect fb2 FILE [--extract DIR]\n";
        return 2;
    }
    const QString file = rest.first();
    TFB2Document doc;
    // Images are extracted only when a folder was given. The folder is made absolute and given a
    // trailing '/'.
    if (!extractFolder.isEmpty())
        doc.ExtractFolder = QDir(extractFolder).absolutePath() + QLatin1Char('/');
    // Only EFB2BookFormatError is caught here; it is printed as message and detail with exit code
    // 1.
    try {
        doc.LoadFromFile(file);
    } catch (const EFB2BookFormatError& error) {
        err << error.Message() << ": " << error.Detail() << "\n";
        return 1;
    }
    out << QJsonDocument(Describe(doc)).toJson(QJsonDocument::Indented);
    return 0;
}

const TInspectCommand command("fb2",
                              "FILE [--extract DIR]   print a FictionBook 2 book's description as JSON", Fb2);

} // namespace
