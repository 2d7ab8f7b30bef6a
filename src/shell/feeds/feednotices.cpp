/*
 * Turns keyword notices into notice-board windows, building one shared page style and then an
 * article page for each notice.
 */
#include "shell/feeds/feednotices.h"

#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"
#include "shell/description/pagebuilders.h"
#include "shell/notify/noticeboard.h"

void ShowKeywordNotices(TNoticeBoard& board, const QString& resourcesFolder,
                        const QList<TKeywordNotice>& notices)
{
    // With no notices no style is built and the board is left alone.
    if (notices.isEmpty())
        return;
    TPageStyle style;
    style.ResourcesFolder = resourcesFolder;
    style.TitleFont = board.TitleFont();
    for (const TKeywordNotice& notice : notices) {
        // An article without a channel gets an empty channel name on its page.
        const TPloxaRSSChannel* channel = notice.Article->Channel();
        board.Show(notice.Caption, notice.Address,
                   BuildArticlePage(*notice.Article, style, false, channel ? channel->Name : QString()),
                   notice.Summary);
    }
}
