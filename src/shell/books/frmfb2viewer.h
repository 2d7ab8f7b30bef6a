#pragma once
// TFrmFB2Viewer: a window that shows one book. Several may be open at once; each remembers its
// reading position in a ".pos" file beside the book (a character position in the text, so it
// survives a change of font) and shows it as a percentage and a bar that jumps when clicked.
// Placement is shared by every reader in the INI section "BookReaderPosition". Space and
// Backspace page, Ctrl with + or - changes the text size, Escape closes. UI thread; the window
// frees itself when closed.
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QTextBrowser;
class QTimer;
class TFB2Document;
class TIniFile;

struct TReaderLook
{
    QString BodyFont = QStringLiteral("Arial");
    QString TitleFont = QStringLiteral("Arial");
    int FontSize = 12;
    QString Background = QStringLiteral("#ffffff");
    QString Text = QStringLiteral("#000000");
};

class TFrmFB2Viewer : public QWidget
{
    Q_OBJECT
public:
    TFrmFB2Viewer(const QString& extractFolder, const QString& bookFile, TIniFile& ini,
                  const TReaderLook& look);
    ~TFrmFB2Viewer() override;

    // Parses the book and shows it at its saved position; raises EFB2BookFormatError.
    void LoadBook();
    // Shows a book parsed before (ParseBookForReader) at its saved position.
    void ShowBook(const TFB2Document& document);

    const QString& BookTitle() const { return Title; }
    qint64 SavedPosition() const { return Saved; }
    // The character position at the top of the view.
    qint64 CurrentPosition() const;
    void ScrollToPosition(qint64 position);
    // As a click on the bar at that percentage.
    void JumpToPercent(int percent);
    int PercentShown() const;
    // Another font for the text; the reading position stays.
    void SetBodyFont(const QString& family, int pointSize);
    QTextBrowser* View() const { return Browser; }
    void LayOutWholeBook();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Tick();
    void StorePosition();
    void UpdateBar();
    void PlaceWindow();
    void StorePlacement();

    const QString ExtractFolder;
    const QString BookFile;
    TIniFile& Ini;
    TReaderLook Look;
    QString Title;
    qint64 Saved = -1;
    qint64 LastSeen = -1; // the position at the last tick
    QTextBrowser* Browser = nullptr;
    QProgressBar* Bar = nullptr;
    QLabel* LblPosition = nullptr;
    QTimer* PositionTimer = nullptr;
};

// Creates, loads and shows a reader; the error of a book that cannot be loaded reaches the
// caller and no window stays.
TFrmFB2Viewer* OpenBookReader(const QString& extractFolder, const QString& bookFile, TIniFile& ini,
                              const TReaderLook& look);

// The reader's parsing step alone (the book unpacked, its images written into extractFolder):
// any thread, so the window can parse off the UI thread. Raises EFB2BookFormatError.
std::unique_ptr<TFB2Document> ParseBookForReader(const QString& extractFolder, const QString& bookFile);
// Creates and shows a reader for a book parsed by ParseBookForReader.
TFrmFB2Viewer* OpenParsedBookReader(const QString& extractFolder, const QString& bookFile,
                                    const TFB2Document& document, TIniFile& ini, const TReaderLook& look);
