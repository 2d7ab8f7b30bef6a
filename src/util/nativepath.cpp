#include "util/nativepath.h"

#include "util/codepage.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <dirent.h>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {
struct TCloseDir
{
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Calls visit with each entry's name but "." and ".." until it returns false; false when the
// folder cannot be opened.
bool ForEachEntry(const QString& path, const std::function<bool(QByteArrayView)>& visit)
{
    std::unique_ptr<DIR, TCloseDir> dir(::opendir(NativeFilePath(path).constData()));
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        // A view of the entry's own buffer: folders of thousands of files are listed at start.
        const QByteArrayView name(entry->d_name);
        if (name != "." && name != ".." && !visit(name))
            break;
    }
    return true;
}

bool Exists(const QByteArray& path)
{
    struct stat info;
    return ::stat(path.constData(), &info) == 0;
}
} // namespace

QString NativeNameText(const QByteArray& name)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(name);
    return utf8.hasError() ? ConvertToUnicode(name, LocalCodePage()) : text;
}

QByteArray NativeFilePath(const QString& path)
{
    const QByteArray direct = QFile::encodeName(path);
    if (Exists(direct))
        return direct;
    QByteArray found = path.startsWith(QLatin1Char('/')) ? QByteArray("/") : QByteArray();
    const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (i > 0)
            found += '/';
        const QByteArray asUtf8 = QFile::encodeName(components[i]);
        if (Exists(found + asUtf8)) {
            found += asUtf8;
            continue;
        }
        const QByteArray legacy = ConvertFromUnicode(components[i], LocalCodePage());
        if (!Exists(found + legacy))
            return direct;
        found += legacy;
    }
    return found;
}

bool NativePathExists(const QString& path)
{
    return Exists(NativeFilePath(path));
}

bool NativeFolderHasEntries(const QString& path)
{
    bool any = false;
    ForEachEntry(path, [&](QByteArrayView) {
        any = true;
        return false;
    });
    return any;
}

bool NativeFolderEntryNames(const QString& path, TEntryNameSet& names)
{
    names.clear();
    return ForEachEntry(path, [&](QByteArrayView name) {
        // Valid UTF-8 without a byte order mark decodes as NativeNameText does, without
        // setting up a decoder per name.
        if (name.isValidUtf8() && !name.startsWith("\xEF\xBB\xBF"))
            names.insert(QString::fromUtf8(name));
        else
            names.insert(NativeNameText(name.toByteArray()));
        return true;
    });
}
