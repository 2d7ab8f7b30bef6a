#pragma once
// File names that are not valid UTF-8. Qt turns their bad bytes into U+FFFD, so such a name
// cannot travel as text and be opened again. Names copied from old Windows archives are
// usually in the user's 8-bit code page, so the program shows them decoded from that page and
// finds them again by encoding each path component back. Plain functions, any thread.
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string_view>
#include <unordered_set>

// The text of a name as the file system holds it: UTF-8 when valid, else the legacy 8-bit
// code page of the locale (util/codepage.h).
QString NativeNameText(const QByteArray& name);

// The bytes that name the file of a text path on disk: its UTF-8 form when that exists,
// otherwise each component that is missing in UTF-8 is tried in the legacy code page. A path
// found neither way gives its UTF-8 form.
QByteArray NativeFilePath(const QString& path);

// True when the text path names an existing file or folder, either way above.
bool NativePathExists(const QString& path);

// True when the text path names a folder that holds at least one entry besides "." and "..".
bool NativeFolderHasEntries(const QString& path);

// A folder's entry names for many look-ups by text (contains takes a QStringView). Each name's
// hash is kept, so a look-up compares texts only where the hashes agree; a QSet compares
// every name its probe passes.
struct TEntryNameHash
{
    using is_transparent = void;
    size_t operator()(QStringView name) const noexcept
    {
        return std::hash<std::u16string_view>{}(std::u16string_view(name.utf16(), size_t(name.size())));
    }
};
using TEntryNameSet = std::unordered_set<QString, TEntryNameHash, std::equal_to<>>;

// The names (as text, see NativeNameText) of the entries of a folder, read in one pass; false
// when the folder cannot be listed.
bool NativeFolderEntryNames(const QString& path, TEntryNameSet& names);
