#include "items/ploxamediafolder.h"

#include "items/mediafilebatch.h"
#include "items/ploxamediafile.h"
#include "items/ploxaobjects.h"
#include "storage/datamanager.h"

#include "util/nativepath.h"

#include <optional>

QString TPloxaMediaFolder::LastPathComponent(const QString& path)
{
    qsizetype end = path.size();
    while (end > 0 && (path.at(end - 1) == QLatin1Char('/') || path.at(end - 1) == QLatin1Char('\\')))
        --end;
    qsizetype start = end;
    while (start > 0 && path.at(start - 1) != QLatin1Char('/') && path.at(start - 1) != QLatin1Char('\\'))
        --start;
    return path.mid(start, end - start);
}

QString TPloxaMediaFolder::GetDisplayName() const
{
    return LastPathComponent(FolderPath);
}

void TPloxaMediaFolder::LoadFromRow(const TRowSet& row)
{
    TPloxaCustomMediaFolder::LoadFromRow(row);
    ParentId = std::max(0, row.FieldInt("parent_id"));
    Linked = ParentId == 0;
    FolderPath = row.FieldStr("folder");
    Name = LastPathComponent(FolderPath);
}

bool TPloxaMediaFolder::TreeIsPresent() const
{
    const TPloxaMediaFolder* root = this;
    for (int depth = 0; depth < 512 && root->Parent && root->Parent->Kind() == EItemKind::MediaFolder;
         ++depth)
        root = static_cast<const TPloxaMediaFolder*>(root->Parent);
    return NativeFolderHasEntries(root->FolderPath);
}

int TPloxaMediaFolder::LoadChildren(int)
{
    TPloxaObjects& registry = RequireRegistry();
    TDataManager& db = registry.DataManager();
    int count = 0;
    // Asked only when something is missing: it reads the root folder, and usually every file
    // is there.
    std::optional<bool> treeFound;
    const auto treePresent = [&] {
        if (!treeFound)
            treeFound = TreeIsPresent();
        return *treeFound;
    };
    // One listing of the folder answers for its own files: a stat per file costs more than
    // building the item when thousands load at start.
    TEntryNameSet present;
    QString folder = FolderPath;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const bool listed = NativeFolderEntryNames(folder, present);
    const auto exists = [&](const QString& path) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (listed && slash + 1 == folder.size() && path.startsWith(folder))
            return present.contains(QStringView(path).sliced(slash + 1));
        return NativePathExists(path);
    };
    QList<TSqlParams> vanished;
    // A folder's files join their lists in one go: thousands load per folder at start.
    TMediaFileBatch files(registry);
    for (TRowSet row = db.OpenQuery(
             QStringLiteral("SELECT fil.*  FROM ploxa_media_file fil WHERE fil.folder_id = ?"), {Id});
         !row.Eof(); row.Next()) {
        const QString name = files.FileNameOf(row);
        if (exists(name))
            files.Take(row, name);
        else if (treePresent())
            vanished.append(TSqlParams{files.IdOf(row)});
    }
    count = files.AddTo(Children);
    // Rows of files gone from disk leave in one pass once the folder's rows are read.
    db.ExecForEach(QStringLiteral("DELETE FROM ploxa_media_file WHERE id = ?"), vanished);
    VanishedFilesRemoved += int(vanished.size());
    // A folder just listed is there.
    FolderVanished = ParentId != 0 && !listed && treePresent() && !NativePathExists(FolderPath);
    LoadState = 2;
    return count;
}
