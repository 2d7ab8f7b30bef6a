#pragma once
// The station windows: add or edit a radio station (TFrmAddEditRadio, with nine additional
// stream fields) or a TV station (TFrmAddEditTV). Save checks the fields in a fixed order,
// reports the first problem and keeps the window open; a database error is shown and keeps
// it open too. Modal, UI thread.
#include "shell/stations/stationform.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TDataManager;
class TLookupList;
class TPloxaStreamedItem;

class TFrmAddEditStation : public QDialog
{
    Q_OBJECT
public:
    TFrmAddEditStation(bool radio, TDataManager& db, QWidget* parent = nullptr);

    // A new station, with the choices preset from the main window's selection and filters.
    void PresetNew(std::optional<int> categoryId, std::optional<int> countryId,
                   std::optional<int> languageId);
    // An existing station; Save writes into it.
    void EditStation(TPloxaStreamedItem* station);

    // After Save: the new station's id (0 when editing) and the chosen category.
    int NewStationId() const { return NewId; }
    int ChosenCategoryId() const { return ChosenCategory; }

    // The values of the fields.
    TStationForm Form() const;

    // Checks and saves; true when the window may close (the Save button calls it).
    bool Save();
    // Problems are shown in a message box unless turned off (tests read ProblemReported).
    void SetShowMessages(bool show) { ShowMessages = show; }

    QLineEdit* EdtStationName;
    QComboBox* CmbLanguage;
    QLineEdit* EdtStationHomePage;
    QLineEdit* EdtStationLogoUrl;
    QLineEdit* EdtStreamUrl;
    QComboBox* CmbCategory;
    QPlainTextEdit* EdtDescription;
    QComboBox* CmbCountry;
    std::array<QLineEdit*, TStationRecord::AltStreamCount> EdtAltStreams{};

Q_SIGNALS:
    // A check failed or the database refused: the translated message (tests read it).
    void ProblemReported(const QString& message);

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Report(QWidget* field, const QString& message);
    QWidget* FieldOf(EStationField field) const;
    void SetCaption(bool editing);

    const bool Radio;
    TDataManager& Db;
    TPloxaStreamedItem* Station = nullptr;
    int NewId = 0;
    int ChosenCategory = 0;
    bool ShowMessages = true;
    class QLabel* LblCaption;
};

class TFrmAddEditRadio : public TFrmAddEditStation
{
    Q_OBJECT
public:
    explicit TFrmAddEditRadio(TDataManager& db, QWidget* parent = nullptr)
        : TFrmAddEditStation(true, db, parent)
    {
    }
};

class TFrmAddEditTV : public TFrmAddEditStation
{
    Q_OBJECT
public:
    explicit TFrmAddEditTV(TDataManager& db, QWidget* parent = nullptr)
        : TFrmAddEditStation(false, db, parent)
    {
    }
};
