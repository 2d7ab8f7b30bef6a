#pragma once
// Shows the keyword notices of a channel's new articles on the notice board: one window per
// notice with the article's page (the channel's name after its title), and the notice's
// summary on the desktop. UI thread.
#include "feeds/refresh/keywordnotices.h"

#include <QList>
#include <QString>

class TNoticeBoard;

void ShowKeywordNotices(TNoticeBoard& board, const QString& resourcesFolder,
                        const QList<TKeywordNotice>& notices);
