/*
 * Whole-file reads and writes throw EFileError, while the copy helpers report failure by return
 * value. A folder copy is planned first: a recursive walk lists the folders to create and the file
 * pairs, with a byte total. Then the folders are made and each file is streamed through a
 * save-file that commits only complete content, sharing one running byte count for progress. The
 * recursive listing gathers folders breadth first, then filters each folder's files through a
 * regular expression built from the mask.
 */
#include "util/fileutils.h"

#include "util/fileerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
constexpr qint64 CopyChunk = 1 << 20;

QString Reason(const QFileDevice& file)
{
    return file.errorString();
}

// Streams source into a temporary file beside target and renames it over target only when
// the whole content is there, so a failed copy never destroys the old target.
bool CopyReplacing(const QString& source, const QString& target, qint64& copied, qint64 total,
                   const TCopyProgress& progress)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(CopyChunk);
        // An empty read with an error stops the loop; the check below then discards the temporary
        // file.
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(buffer) != buffer.size())
            break;
        copied += buffer.size();
        // A false from the callback cancels writing, so commit below fails, the old target
        // survives and false is returned.
        if (progress && !progress(copied, total)) {
            out.cancelWriting();
            break;
        }
    }
    if (in.error() != QFileDevice::NoError)
        out.cancelWriting();
    return out.commit();
}

// The canonical form of a path that may not exist yet: its nearest existing ancestor made
// canonical, followed by the rest of the path.
QString ResolvedPath(const QString& path)
{
    QString rest;
    // Missing trailing components move into rest: /a/b/c with only /a existing ends with current
    // /a and rest /b/c.
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(current)) {
        const int slash = current.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QDir::cleanPath(path);
        rest.prepend(current.mid(slash));
        current.truncate(slash);
    }
    // Canonicalising resolves symbolic links, so ShellCopy's self-copy check compares real
    // locations.
    return QFileInfo(current).canonicalFilePath() + rest;
}

struct TCopyPlan
{
    QStringList Folders;                  // to create, parents first
    QList<QPair<QString, QString>> Files; // source, target
    qint64 TotalBytes = 0;
};

// The target is appended before recursing, so parents always precede children in Folders. Folders
// reached through symbolic links are skipped, while linked files, which isFile follows, are copied
// and counted.
void PlanFolderCopy(const QString& source, const QString& target, TCopyPlan& plan)
{
    plan.Folders << target;
    const QDir dir(source);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString to = target + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            if (!entry.isSymLink())
                PlanFolderCopy(entry.filePath(), to, plan);
        } else if (entry.isFile()) {
            plan.Files.append({entry.filePath(), to});
            plan.TotalBytes += entry.size();
        }
    }
}

QRegularExpression MaskPattern(const QString& mask)
{
    // Both the empty mask and "*.*" match every name, including names without a dot.
    if (mask == QLatin1String("*.*") || mask.isEmpty())
        return QRegularExpression(QStringLiteral("^.*$"));
    QString pattern;
    // Other characters are escaped: "a+b?.txt" becomes ^a\+b.\.txt$, matched ignoring case.
    for (QChar c : mask) {
        if (c == QLatin1Char('*'))
            pattern += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}
} // namespace

void WriteTextFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFileError(QStringLiteral("Cannot create file \"%1\": %2").arg(path, Reason(file)));
    // flush pushes Qt's buffer out, so a write error raises here rather than passing unnoticed at
    // close.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw EFileError(QStringLiteral("Cannot write file \"%1\": %2").arg(path, Reason(file)));
}

void WriteTextFile(const QString& path, const QString& text)
{
    WriteTextFile(path, text.toUtf8());
}

QByteArray ReadTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\": %2").arg(path, Reason(file)));
    QByteArray bytes = file.readAll();
    // readAll has no failure result of its own, so the device error is checked after it.
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot read file \"%1\": %2").arg(path, Reason(file)));
    return bytes;
}

qint64 FileSizeOf(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

bool MoveOrCopyFile(const QString& source, const QString& target)
{
    // QFile::rename already falls back to copy-and-delete across file systems; it refuses an
    // existing target, which is the case the copy below covers.
    if (!QFile::rename(source, target) && QFileInfo(source).isFile()) {
        qint64 copied = 0;
        // The copy's result is not used; the function's answer comes from whether target exists.
        CopyReplacing(source, target, copied, FileSizeOf(source), {});
    }
    return QFileInfo::exists(target);
}

bool ShellCopy(const QString& source, const QString& target, const TCopyProgress& progress)
{
    const QFileInfo from(source);
    if (!from.exists() || target.isEmpty())
        return false;
    const QFileInfo to(target);
    TCopyPlan plan;
    if (from.isDir()) {
        // Onto an existing folder, the copy goes inside under the source's name: /x/docs onto /y
        // gives /y/docs.
        const QString root = to.isDir() ? QDir(target).filePath(from.fileName()) : target;
        const QString sourcePath = from.canonicalFilePath();
        const QString rootPath = ResolvedPath(root);
        // Refuses a destination equal to or under the source, which would recurse into its own
        // copy. The added "/" keeps /a/bc from counting as inside /a/b.
        if (rootPath == sourcePath || rootPath.startsWith(sourcePath + QLatin1Char('/')))
            return false;
        PlanFolderCopy(from.filePath(), root, plan);
    } else {
        const QString file = to.isDir() ? QDir(target).filePath(from.fileName()) : target;
        plan.Files.append({from.filePath(), file});
        plan.TotalBytes = from.size();
    }

    // All folders, empty ones too, are created before any file, and a failure stops before bytes
    // move.
    for (const QString& folder : plan.Folders) {
        if (!QDir().mkpath(folder))
            return false;
    }
    qint64 copied = 0;
    // Stops at the first failed file, leaving earlier copies in place. copied keeps growing across
    // files, so progress covers the whole plan.
    for (const auto& [file, copy] : plan.Files) {
        if (!CopyReplacing(file, copy, copied, plan.TotalBytes, progress))
            return false;
    }
    return true;
}

QStringList FindFilesRecursive(const QString& folder, const QString& mask)
{
    const QFileInfo root(folder);
    if (!root.isDir())
        return {};
    // folders grows while it is walked by index, which gives breadth-first order. NoSymLinks keeps
    // linked folders, and any loops through them, out.
    QStringList folders{QDir::cleanPath(root.absoluteFilePath())};
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QDir dir(folders.at(i));
        const QFileInfoList subfolders = dir.entryInfoList(
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo& sub : subfolders)
            folders << sub.absoluteFilePath();
    }

    const QRegularExpression pattern = MaskPattern(mask);
    QStringList files;
    for (const QString& path : std::as_const(folders)) {
        const QFileInfoList entries =
            QDir(path).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (pattern.match(entry.fileName()).hasMatch())
                files << entry.absoluteFilePath();
        }
    }
    return files;
}

QString SpecialFolder(QStandardPaths::StandardLocation id)
{
    const QString path = QStandardPaths::writableLocation(id);
    // mkpath also succeeds on an existing folder, so empty means no location or creation failed.
    if (path.isEmpty() || !QDir().mkpath(path))
        return {};
    return QDir::cleanPath(path);
}
