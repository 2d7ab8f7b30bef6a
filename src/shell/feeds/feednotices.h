#pragma once
// Shows the keyword notices of a channel's new articles: one notification window per notice,
// with the article's page (the channel's name after its title), and the same notice on the
// desktop's notification service when there is one. Keeps the open windows so that closing
// the program closes them too. UI thread.
#include "feeds/refresh/keywordnotices.h"

#include <QList>
#include <QPointer>

#include <memory>

class TDataManager;
class TDesktopNotifier;
class TFrmNotify;

class TFeedNotices
{
public:
    TFeedNotices(TDataManager& db, QString resourcesFolder);
    ~TFeedNotices();

    void Show(const QList<TKeywordNotice>& notices);
    // The windows still open, oldest first.
    QList<TFrmNotify*> OpenWindows() const;
    void CloseAll();

private:
    TDataManager& Db;
    QString ResourcesFolder;
    std::unique_ptr<TDesktopNotifier> Desktop;
    QList<QPointer<TFrmNotify>> Windows;
};
