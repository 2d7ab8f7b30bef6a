#pragma once
// TFrmAddRSSMediaBookmark: bookmarks a moment of the podcast episode that plays: the time
// (HH:MM:SS, starting at the current position) and a description. OK checks the time against
// the episode's length, stores the bookmark and reloads the article's bookmarks. Modal, UI
// thread.
#include "playback/sound/sound.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class TFeedStore;
class TPloxaRSSArticle;

class TFrmAddRSSMediaBookmark : public QDialog
{
    Q_OBJECT
public:
    TFrmAddRSSMediaBookmark(TPloxaRSSArticle& article, HSOUND channel, TFeedStore& store, QWidget* parent);

    // "HH:MM:SS" of whole seconds.
    static QString TimeText(double seconds);
    bool Save();
    const QString& Problem() const { return LastProblem; }

    std::function<void(const QString& message)> ShowError;

private:
    TPloxaRSSArticle& Article;
    HSOUND Channel;
    TFeedStore& Store;
    QLineEdit* MedTime;
    QPlainTextEdit* MDescription;
    QString LastProblem;
};
