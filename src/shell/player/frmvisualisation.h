#pragma once
// TFrmVisualisation ("Spectrum"): a borderless, stay-on-top, resizable window with a larger
// spectrum of 50 bands, opened by a double click on the player panel's spectrum box. Its
// caption moves it; the maximise button, a double click on the caption or on the box toggle
// between its own bounds and the whole work area of its screen; the bottom-right corner of the
// box resizes it. The cursor hides over the box after a second without movement. Its place
// and size are kept in the INI section "Spectrum" and used again at the next opening. It
// frees itself when closed.
//
// UI thread.
#include <QRect>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;
class QToolButton;
class TIniFile;
class TVisualBox;

class TFrmVisualisation : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Bands = 50;
    static constexpr QSize DesignSize{600, 342};
    static constexpr QSize SmallestSize{600, 300};

    TFrmVisualisation(TIniFile& ini, QWidget* parent = nullptr);
    ~TFrmVisualisation() override;

    TVisualBox* PBVisualBox() const { return Box; }
    bool Enlarged() const { return IsEnlarged; }
    void ToggleEnlarged();

    // The window covers its screen's work area (true) or has its own bounds again (false):
    // the main window hides meanwhile.
    std::function<void(bool enlarged)> OnEnlarged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void RestorePlacement();
    void StorePlacement();

    TIniFile& Ini;
    QLabel* LblCaption = nullptr;
    QToolButton* ImgMaximize = nullptr;
    QToolButton* ImgClose = nullptr;
    TVisualBox* Box = nullptr;
    QWidget* SizeGrip = nullptr;
    QTimer* HideMouseTimer = nullptr;
    bool IsEnlarged = false;
    QRect NormalBounds;
};
