// The INI file: damaged content, the [General] section and unchanged values.
#include "shell/common/inifile.h"
#include "shell/frame/windowplacement.h"
#include "support/temphome.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(IniFileTest, GeneralIsAPlainSectionAndDamageGivesDefaults)
{
    TempHome home;
    const QString path = home.File("ploxa.ini");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file holds a valid integer, a non-numeric value, a line starting with two control
        // bytes, a section header without its closing bracket and an empty value.
        file.write(
            "[General]\nLastSelectedMode=3\nLastSelectedCategory=abc\n\x01\x02garbage==\n[Position\nLeft=\n");
    }
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("General", "LastSelectedMode", 0), 3);
    // The value abc is not an integer, so the default 7 comes back.
    EXPECT_EQ(ini.ReadInteger("General", "LastSelectedCategory", 7), 7);
    EXPECT_EQ(ini.ReadInteger("MediaPlayer", "Volume", -1), -1);
    const QRect placement = ReadPlacement(ini);
    // With the position section damaged, ReadPlacement gives a zero width.
    EXPECT_EQ(placement.width(), 0);

    ini.WriteInteger("General", "LastSelectedMode", 5);
    WritePlacement(ini, QRect(10, 20, 900, 600));
    // Flush writes the file, so a second TIniFile on the same path reads the new values.
    ini.Flush();
    TIniFile again(path);
    EXPECT_EQ(again.ReadInteger("General", "LastSelectedMode", 0), 5);
    EXPECT_EQ(ReadPlacement(again), QRect(10, 20, 900, 600));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("[General]")) << "other programs read the section by its name";
}
