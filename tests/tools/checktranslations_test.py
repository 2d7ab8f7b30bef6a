#!/usr/bin/env python3
"""Runs tools/checktranslations on small source trees: which texts it finds, and what it says."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECKER = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "tools", "checktranslations", "checktranslations.py")

CSV = textwrap.dedent("""\
    value,rus,ukr
    # Comment lines are skipped
    Play,Воспроизвести,Відтворити
    Save,Сохранить,Зберегти
    Add station,Добавить станцию,Додати станцію
    Two parts,Две части,Дві частини
    Pause,Пауза,Пауза
    Resume,Продолжить,Продовжити
    "Say ""hi"", %s","Скажи «привет», %s","Скажи «привіт», %s"
    Half,Половина,
    """)


def run(sources, csv_text=CSV, *extra):
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "src")
        lang = os.path.join(root, "lang")
        os.makedirs(os.path.join(src, "shell"))
        os.makedirs(lang)
        for name, code in sources.items():
            with open(os.path.join(src, name), "w", encoding="utf-8") as f:
                f.write(textwrap.dedent(code))
        with open(os.path.join(lang, "texts.csv"), "w", encoding="utf-8") as f:
            f.write(csv_text)
        with open(os.path.join(lang, "languages.csv"), "w", encoding="utf-8") as f:
            f.write("code,name\nrus,Русский\nukr,Українська\n")
        done = subprocess.run([sys.executable, CHECKER, src, lang, *extra], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class CheckTranslationsTest(unittest.TestCase):
    def test_every_kind_of_text_with_its_rows_passes(self):
        code, output = run({"shell/ok.cpp": r'''
            #include "util/translate.h"
            QString T(const char* text) { return Translate(QString::fromUtf8(text)); }
            const TDef Defs[] = {{ECommand::ActAddRadio, "ActAddRadio", UI_TEXT("Add station"), "add"}};
            void F(bool playing, TRows& rows)
            {
                Show(Translate(QStringLiteral("Play")));
                Show(T("Save"));
                Show(Translate(QStringLiteral("Two "
                                              "parts")));
                Show(Translate(playing ? QStringLiteral("Pause") : QStringLiteral("Resume")));
                Show(Translate(QStringLiteral("Say \"hi\", %s")).replace(QStringLiteral("%s"), name));
                Show(Translate(rows.FieldStr("name")));  // a column name, not a text
                // Translate(QStringLiteral("Commented out"))
                /* T("Also commented out") */
            }
            '''})
        self.assertEqual(code, 0, output)
        self.assertEqual(output, "")

    def test_missing_texts_are_named_with_file_line_and_languages(self):
        cases = [
            ('Show(Translate(QStringLiteral("Stop")));', 'no rus/ukr translation for "Stop"'),
            ('Show(T("Half"));', 'no ukr translation for "Half"'),
            ('X{UI_TEXT("Mode caption")};', 'no rus/ukr translation for "Mode caption"'),
            ('Show(Translate(QStringLiteral("play")));', 'no rus/ukr translation for "play"'),
        ]
        for line, message in cases:
            with self.subTest(line=line):
                code, output = run({"shell/form.cpp": "\n\n" + line + "\n"})
                self.assertEqual(code, 1, output)
                self.assertIn("shell/form.cpp:3: error: " + message, output)
                self.assertIn("Add the missing rows", output)

    def test_the_failure_ends_with_rows_ready_to_fill_in(self):
        code, output = run({"shell/form.cpp": 'A(Translate(QStringLiteral("Stop, \\"now\\"")));\n'
                                              'B(T("Stop, \\"now\\""));\n'})
        self.assertEqual(code, 1, output)
        self.assertTrue(output.endswith('Rows to fill in (texts already in a file are completed there instead):\n'
                                        '"Stop, ""now""",,\n'), output)

    def test_a_text_joined_at_run_time_fails_and_a_variable_is_listed(self):
        code, output = run({"shell/join.cpp": '''
            void F(const QString& file, const QString& question)
            {
                Ask(Translate(file + QStringLiteral(" already exists")));
                Ask(Translate(question));
            }
            '''}, CSV, "--list-dynamic")
        self.assertEqual(code, 1, output)
        self.assertIn("shell/join.cpp:4: error: the text given to Translate is joined at run time", output)
        self.assertIn("shell/join.cpp:5: note: the text given to Translate has no literal", output)
        self.assertNotIn('" already exists"', output)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
