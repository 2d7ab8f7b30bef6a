#pragma once
// Names of downloaded images and pages in the cache folders. Pure functions apart from the
// existence checks; any thread.
#include <QString>

// folder + Md5Hex(url) + the extension of the address's last path segment (before any "?"),
// with its dot, cleaned by RemoveFileNameChars and cut to 4 characters (".jpeg" gives ".jpe").
// The folder is used as given, so it needs its trailing "/".
QString CacheFileName(const QString& url, const QString& folder);

// The image's own path when it names an existing local file (a path or a "file:" address),
// else its CacheFileName in the cache folder; returned only when that file exists and is an
// image ImageKind recognises, else empty. Never raises.
QString CachedImagePath(const QString& image, const QString& cacheFolder);
