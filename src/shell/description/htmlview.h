#pragma once
// THtmlView: the HTML view of the description and weather pages. It shows markup with a base
// address for relative addresses, the page font and colours; answers image requests from a
// local file or the image cache and otherwise shows a placeholder and asks RequestImage for
// the image, which arrives later through DeliverImage. It never touches the network and never
// loads anything but images. Links are reported (LinkClicked, LinkHovered) instead of
// followed; "#" anchors scroll here.
//
// UI thread. Owned by its parent widget. RequestImage runs inside layout: it must only queue.
#include <QHash>
#include <QList>
#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <optional>

struct THtmlImage
{
    QString Address; // expanded against the base address
    QString Title;   // the title attribute, if any
};

class THtmlView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit THtmlView(QWidget* parent = nullptr);

    // Files of an image above this size are not read into a page.
    static constexpr qint64 MaxImageFileSize = 32 * 1024 * 1024;

    // Replaces the page: clears the view and its pending images, then loads the markup with
    // the base address (empty for none) and the font.
    void ShowPage(const QString& markup, const QString& baseAddress, const QFont& font);
    // Clears the page.
    void ClearPage();
    const QString& BaseAddress() const { return Base; }

    // The cache folder (with "/") where downloaded images are found by CacheFileName.
    void SetCacheFolder(const QString& folder) { CacheFolder = folder; }
    // Called with the expanded address of every image that is neither a local file nor cached.
    std::function<void(const QString& address)> RequestImage;

    // Shows an image that arrived in file for address. Returns false when the page no longer
    // waits for it or the file is not an image. Not while ShowPage runs (Busy).
    bool DeliverImage(const QString& file, const QString& address);
    bool Busy() const { return Loading; }
    // Expanded addresses the current page still waits for.
    QStringList PendingImages() const { return Pending.keys(); }

    // The image and the link at a point of the viewport (hit tests for the pop-up menu).
    std::optional<THtmlImage> ImageAt(const QPoint& position) const;
    QString LinkAt(const QPoint& position) const { return anchorAt(position); }

Q_SIGNALS:
    void LinkClicked(const QString& address);
    void LinkHovered(const QString& address); // empty when the mouse left the link
    // Keys the page hands to the item list: a printable character (for its filter), Backspace
    // and Space (mark read). Ctrl+C and Ctrl+A stay with the page.
    void TypedText(const QString& text);
    void BackspacePressed();
    void SpacePressed();

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString Base;
    QString CacheFolder;
    // Expanded address -> the names under which the page asked for it.
    QHash<QString, QList<QUrl>> Pending;
    QString Hovered;
    QPoint PressPosition;
    bool Loading = false;
};
