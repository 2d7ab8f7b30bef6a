#pragma once
// The Accept-Language value chosen from the user's language identifier (util/localeid.h).
#include <QString>

// Downloads: 1031 gives "de"; the Russian group (1049, 2092, 2115, 3098) gives "uk" when the
// interface language is "ukr", else "ru"; 1058 gives "ru" when the interface language is
// "rus", else "uk"; any other identifier gives an empty text (no header).
QString DownloadAcceptLanguage(int languageId, const QString& interfaceLanguage);

// Playlist resolution of the player: 1031 "de", the Russian group "ru", 1058 "uk", else empty.
QString StreamAcceptLanguage(int languageId);
