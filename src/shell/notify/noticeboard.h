#pragma once
// The content notifications of the window: opens one TFrmNotify per notice (body font from
// "desc_body_font_name" at size 12) and sends the same notice to the desktop's notification
// service when one runs. Keeps the open windows so that closing the program closes them.
// UI thread.
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class TDataManager;
class TDesktopNotifier;
class TFrmNotify;

class TNoticeBoard
{
public:
    explicit TNoticeBoard(TDataManager& db);
    ~TNoticeBoard();

    // summary: a plain-text line for the desktop notice (the caption alone when empty).
    TFrmNotify* Show(const QString& caption, const QString& address, const QString& bodyHtml,
                     const QString& summary = {});
    // The windows still open, oldest first.
    QList<TFrmNotify*> OpenWindows() const;
    void CloseAll();
    // The page style's title font ("desc_title_font_name").
    QString TitleFont() const;

private:
    TDataManager& Db;
    std::unique_ptr<TDesktopNotifier> Desktop;
    QList<QPointer<TFrmNotify>> Windows;
};
