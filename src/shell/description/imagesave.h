#pragma once
// Saving a page image to a file of the user's choice: which local file holds it, the file name
// and filter offered, and the copy that never replaces an existing file. Pure functions apart
// from the file checks; any thread.
#include <QString>

struct TImageSaveOffer
{
    QString Source;           // the local file holding the image
    QString SuggestedName;    // file name without folder, with its extension
    QString DefaultExtension; // "jpg", "gif", "bmp", "png"
    QString Filter;           // Qt dialog filter, translated
};

// The offer for an image on a page, or an empty Source when the image has no local file of
// a known image type (then saving is not offered).
TImageSaveOffer ImageSaveOffer(const QString& address, const QString& title, const QString& cacheFolder);

// Copies source to target unless target exists; false when nothing was copied.
bool SaveImageCopy(const QString& source, const QString& target);
