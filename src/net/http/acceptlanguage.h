#pragma once
// The Accept-Language value chosen from the user's language identifier (util/localeid.h).
#include <QString>

// Downloads. The chosen interface language wins when one is loaded (its ISO 639-2 code, as
// "rus" or "ukr", becomes "ru" or "uk"); without one, or with a code no language is known
// by, the user's language identifier decides: 1031 gives "de", the Russian group (1049,
// 2092, 2115, 3098) "ru", 1058 "uk", any other an empty text (no header).
QString DownloadAcceptLanguage(int languageId, const QString& interfaceLanguage);
// The same for the running program: the user's locale and the installed translation
// (util/translate.h). Read it on the UI thread, which is where the translation changes.
QString CurrentDownloadAcceptLanguage();

// Playlist resolution of the player: 1031 "de", the Russian group "ru", 1058 "uk", else empty.
QString StreamAcceptLanguage(int languageId);
