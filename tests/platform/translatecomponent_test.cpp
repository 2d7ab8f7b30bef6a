// TranslateComponent on a real widget tree (offscreen): every caption, hint and list item the
// user sees passes through Translate exactly once; other texts stay as they are.
#include "platform/translatecomponent.h"
#include "util/translate.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Marks every translated text, so a text translated twice shows two marks.
class TranslatorGuard
{
public:
    // Wraps each non-empty text in angle brackets and leaves empty texts empty, so a text
    // translated twice would carry two pairs.
    TranslatorGuard()
    {
        SetTranslator([](const QString& text) { return text.isEmpty() ? text : "<" + text + ">"; });
    }
    // Clears the translator so that later tests see untranslated text.
    ~TranslatorGuard() { SetTranslator({}); }
};

TEST(TranslateComponent, TranslatesOwnedWidgetsMenusAndActionsOnce)
{
    QWidget form;
    form.setWindowTitle("Settings");
    auto* group = new QGroupBox("Player", &form);
    auto* label = new QLabel("&Volume:", group);
    // A label that shows only a picture has no text of its own, but its tool tip is still
    // translated.
    auto* picture = new QLabel(group);
    picture->setPixmap(QPixmap(4, 4));
    picture->setToolTip("Cover");
    auto* check = new QCheckBox("Remember", group);
    auto* button = new QPushButton("OK", &form);
    auto* combo = new QComboBox(&form);
    combo->addItems({"Metric", "Imperial"});
    auto* list = new QListWidget(&form);
    list->addItems({"One", "Two"});
    auto* edit = new QLineEdit("typed by the user", &form);
    edit->setToolTip("Edit hint");

    auto* open = new QAction("&Open...", &form); // tool tip derived from the text
    auto* play = new QAction("Play", &form);
    play->setToolTip("Play the selected item");
    auto* menuBar = new QMenuBar(&form);
    QMenu* fileMenu = menuBar->addMenu("&File");
    fileMenu->addAction(open);
    // A tool button bound to an action shows the action's text; the check below expects it marked
    // only once.
    auto* boundButton = new QToolButton(&form);
    boundButton->setDefaultAction(play);
    auto* freeButton = new QToolButton(&form);
    freeButton->setText("Stop");
    freeButton->setToolTip("Stop playback");

    // Installed only after the widgets are built, so no text was translated on creation.
    TranslatorGuard translator;
    TranslateComponent(&form);

    EXPECT_EQ(group->title(), "<Player>");
    EXPECT_EQ(label->text(), "<&Volume:>");
    EXPECT_EQ(picture->toolTip(), "<Cover>");
    EXPECT_EQ(check->text(), "<Remember>");
    EXPECT_EQ(button->text(), "<OK>");
    EXPECT_EQ(combo->itemText(0), "<Metric>");
    EXPECT_EQ(combo->itemText(1), "<Imperial>");
    EXPECT_EQ(list->item(1)->text(), "<Two>");
    EXPECT_EQ(fileMenu->title(), "<&File>");
    EXPECT_EQ(open->text(), "<&Open...>");
    // The derived tool tip drops the mnemonic and the trailing dots, and carries a single mark
    // because it follows the translated text rather than being translated on its own.
    EXPECT_EQ(open->toolTip(), "<Open>") << "a derived tool tip follows the translated text";
    EXPECT_EQ(play->text(), "<Play>");
    EXPECT_EQ(play->toolTip(), "<Play the selected item>");
    EXPECT_EQ(boundButton->text(), "<Play>") << "a button showing an action is not translated again";
    EXPECT_EQ(freeButton->text(), "<Stop>");
    EXPECT_EQ(freeButton->toolTip(), "<Stop playback>");

    // The text the user typed, the line edit's tool tip and the form's own window title keep their
    // source text.
    EXPECT_EQ(edit->text(), "typed by the user");
    EXPECT_EQ(edit->toolTip(), "Edit hint");
    EXPECT_EQ(form.windowTitle(), "Settings");
}

TEST(TranslateComponent, WithoutTranslatorTextsStayAndNullIsIgnored)
{
    QWidget form;
    auto* label = new QLabel("Plain", &form);
    TranslateComponent(&form);
    // A null component is accepted and does nothing.
    TranslateComponent(nullptr);
    // With no translator installed, the label keeps its text.
    EXPECT_EQ(label->text(), "Plain");
}

} // namespace
