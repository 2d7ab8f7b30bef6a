// The window in Russian and Ukrainian on the offscreen platform: with "ui_language" set before
// the start, the mode bar, the commands, the caption bar and the settings window show the
// shipped translations (lang.db is built beside the tests).
#include "shell/frmmain.h"
#include "shell/settings/frmsettings.h"
#include "shell/settings/settingsfeature.h"
#include "storage/datamanager.h"
#include "support/temphome.h"

#include <QAction>
#include <QToolButton>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One case per shipped language: its code, then the texts expected on two mode buttons, three
// commands, the gear's tooltip and the end of the settings window title.
struct TLanguageCase
{
    const char* Code;
    const char* RadioMode;
    const char* LibraryMode;
    const char* AddStation;
    const char* AddToFavorites;
    const char* MarkChannelRead;
    const char* SettingsTip;
    const char* SettingsTitle;
};

// Names the case by its language in test listings.
void PrintTo(const TLanguageCase& lang, std::ostream* out)
{
    *out << lang.Code;
}

class LanguageWindowTest : public ::testing::TestWithParam<TLanguageCase>
{
};

QString ButtonText(TFrmMain& window, const char* name)
{
    // Returns the button's text, or a "<no name>" marker when no button has that object name, so a
    // missing widget shows in the failure message instead of crashing.
    auto* button = window.findChild<QToolButton*>(QLatin1String(name));
    return button ? button->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

QString ActionText(TFrmMain& window, const char* name)
{
    // Does the same for actions, found by object name.
    auto* action = window.findChild<QAction*>(QLatin1String(name));
    return action ? action->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

TEST_P(LanguageWindowTest, ShowsTranslatedCaptions)
{
    const TLanguageCase& lang = GetParam();
    TempHome home;
    {
        // The language is stored before the window exists. The scope closes this data manager
        // before the window opens its own on the same home.
        TDataManager db(nullptr, home.Path(), 1033);
        db.SetConfigStr(QStringLiteral("ui_language"), QString::fromLatin1(lang.Code));
    }
    TMainWindowOptions options;
    options.RegisterHotKeys = false;
    options.CreateTray = false;
    TFrmMain window(options);
    window.show();

    EXPECT_EQ(ButtonText(window, "LblRadio"), QString::fromUtf8(lang.RadioMode));
    EXPECT_EQ(ButtonText(window, "LblMediaLibrary"), QString::fromUtf8(lang.LibraryMode));
    EXPECT_EQ(ActionText(window, "ActAddRadio"), QString::fromUtf8(lang.AddStation));
    EXPECT_EQ(ActionText(window, "ActAddToFavorites"), QString::fromUtf8(lang.AddToFavorites));
    EXPECT_EQ(ActionText(window, "ActMarkRSSChannelRead"), QString::fromUtf8(lang.MarkChannelRead));
    auto* gear = window.findChild<QWidget*>("CaptionBar")->findChild<QToolButton*>("Btnsettings");
    ASSERT_TRUE(gear);
    EXPECT_EQ(gear->toolTip(), QString::fromUtf8(lang.SettingsTip));

    QString title;
    // RunWindow only records the title and returns false, so nothing from the settings window is
    // stored.
    window.SettingsFeature().RunWindow = [&](TFrmSettings& settings) {
        title = settings.windowTitle();
        return false;
    };
    QMetaObject::invokeMethod(gear, "click");
    EXPECT_TRUE(title.endsWith(QString::fromUtf8(lang.SettingsTitle))) << title.toStdString();
    // The English word must be absent, so a title that stayed untranslated fails.
    EXPECT_FALSE(title.contains(QStringLiteral("Settings"))) << title.toStdString();

    window.SetSessionEnding(true);
    window.close();
}

// The name generator uses the language code, so the cases are listed as rus and ukr.
INSTANTIATE_TEST_SUITE_P(
    ShippedLanguages, LanguageWindowTest,
    ::testing::Values(TLanguageCase{"rus", "Радио", "Медиатека", "Добавить станцию", "Добавить в избранное",
                                    "Отметить канал прочитанным", "Настройки", " - Настройки"},
                      TLanguageCase{"ukr", "Радіо", "Медіатека", "Додати станцію", "Додати до обраного",
                                    "Позначити канал прочитаним", "Налаштування", " - Налаштування"}),
    [](const ::testing::TestParamInfo<TLanguageCase>& param) { return std::string(param.param.Code); });

} // namespace
