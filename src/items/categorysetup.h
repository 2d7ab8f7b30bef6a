#pragma once
// Builds the category items the main window creates at start. User-interface thread, after
// the registry exists and the lookup lists are loaded; queuing the categories on the details
// loaders stays with the main window.
class TDataManager;

// The "Recent" category (id -5, translated "Recent") of the radio, TV, feed, library and
// book modes, each first in its list (the library's also in MediaFolderRoots).
void CreateRecentCategories();
// One radio and one TV category per entry of the lookup lists, after "Recent".
void CreateStationCategories(const TDataManager& dataManager);
// Gives every radio and TV category the number of its stations in the database, shown until
// the stations are loaded.
void SetStoredStationCounts(TDataManager& dataManager);
// The five favourite categories in their order: Radio, Internet TV, Books, RSS Articles, Sites.
void CreateFavoriteCategories();
// Adds the book authors of the database to BookAuthorList; with an author id, only that
// author (a new one). Returns the number added.
int LoadBookAuthors(int authorId = 0);
