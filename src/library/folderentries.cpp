/*
 * Lists one folder level through POSIX opendir and readdir, building each entry's text path and
 * byte path side by side. It keeps only regular files and folders, as stat sees them after
 * following links. A folder reached through a symbolic link is checked against the canonical paths
 * of the listed folder and its parents, and skipped when it matches one. Those paths are computed
 * at most once per listing, on the first such link. Entries reach the callback in readdir order,
 * and the callback can stop the listing by returning false.
 */
#include "library/folderentries.h"

#include "library/librarylog.h"
#include "util/nativepath.h"

#include <QSet>

#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {
// Deleter for the unique_ptr that holds the DIR handle, so the directory is closed on every return
// path.
struct TCloseDir
{
    void operator()(DIR* dir) const { ::closedir(dir); }
};

QByteArray CanonicalPath(const QByteArray& path)
{
    // realpath with a null buffer allocates its result with malloc, hence the free deleter. A
    // failure, such as a missing path or a link loop, yields an empty array.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.constData(), nullptr), &std::free);
    return resolved ? QByteArray(resolved.get()) : QByteArray();
}

// The canonical paths of the folder and of every folder above it, by its written path: a link
// to one of them would list the same tree again, one level deeper each time.
QSet<QByteArray> CanonicalChain(const QByteArray& folder)
{
    QSet<QByteArray> chain;
    QByteArray path = folder;
    while (!path.isEmpty()) {
        const QByteArray canonical = CanonicalPath(path);
        // A part of the written path that cannot be resolved is left out instead of ending the
        // walk.
        if (!canonical.isEmpty())
            chain.insert(canonical);
        const qsizetype slash = path.lastIndexOf('/');
        // Trims one component per turn: "/a/b" becomes "/a", then the slash at index 0 ends the
        // loop with an empty path.
        path = slash > 0 ? path.left(slash) : QByteArray();
    }
    // The loop never resolves the root itself, so it is added here.
    chain.insert("/");
    return chain;
}

QString WithoutTrailingSlash(QString path)
{
    // A lone "/" is kept, while "/music//" becomes "/music", so the prefix below never gets a
    // doubled separator.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
} // namespace

bool ListFolderEntries(const QString& folderPath, const std::function<bool(const TFolderEntry&)>& visit)
{
    const QString folder = WithoutTrailingSlash(folderPath);
    QByteArray nativeFolder = NativeFilePath(folder);
    std::unique_ptr<DIR, TCloseDir> dir(::opendir(nativeFolder.constData()));
    if (!dir) {
        qCInfo(lcLibrary) << "cannot list" << folder;
        return false;
    }
    // The root already ends with "/", so its entries become "/name" rather than "//name".
    const QString prefix = folder == QLatin1String("/") ? folder : folder + QLatin1Char('/');
    if (!nativeFolder.endsWith('/'))
        nativeFolder += '/';
    std::optional<QSet<QByteArray>> chain; // computed for the first link to a folder only
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        TFolderEntry found;
        found.NativePath = nativeFolder + name;
        found.Path = prefix + NativeNameText(name);
        struct stat info;
        // stat follows links, so a link to a folder counts as a folder and a link to a file counts
        // as a file.
        if (::stat(found.NativePath.constData(), &info) != 0)
            continue; // a dangling link or an entry gone meanwhile
        found.IsFolder = S_ISDIR(info.st_mode);
        if (!found.IsFolder && !S_ISREG(info.st_mode))
            continue;
        struct stat linkInfo;
        // lstat tells whether the folder was reached through a link; only then are the realpath
        // calls of the loop check spent.
        if (found.IsFolder && ::lstat(found.NativePath.constData(), &linkInfo) == 0 &&
            S_ISLNK(linkInfo.st_mode)) {
            if (!chain)
                chain = CanonicalChain(nativeFolder.chopped(1));
            if (chain->contains(CanonicalPath(found.NativePath))) {
                qCInfo(lcLibrary) << "not following" << found.Path << "back into its own parents";
                continue;
            }
        }
        if (!visit(found))
            break;
    }
    // Also true when visit stopped the listing early; false only reports that opendir failed.
    return true;
}
