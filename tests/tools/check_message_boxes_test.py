#!/usr/bin/env python3
"""tools/check-message-boxes on small source trees: boxes in ui/ folders, platform/qt and the
routine's own files pass, a box planted in a library below the windows fails and is named, and
the repository itself passes."""
import re
import unittest

from script_trees import REPOSITORY, TreeTestCase, run_script


def check(root):
    return run_script("check-message-boxes", root)


def named_lines(output):
    return [line for line in output.splitlines() if re.match(r"\S+:\d+: ", line)]


class CheckMessageBoxesTest(TreeTestCase):
    # Every place that may show a box, and library code that only reports.
    BASE = {
        "platform/MessageBox.h": "int RunMessageBox(TMessageOwner owner, const char *text);\n",
        "platform/MessageBox.cpp": "int RunMessageBox(TMessageOwner owner, const char *text)\n",
        "platform/qt/QtMessageBox.cpp": "QMessageBox box;\nRunMessageBox(nullptr, text);\n",
        "model/ui/GridWidget.cpp": "ShowCaptionedError(this, error);\n",
        "app/ui/MainFiles.cpp": "RunMessageBox(this, \"Saved\", \"Save\", MB_OK);\n",
        "model/Grid.cpp": "throw ECaptionedError(\"No\", \"Grid\");\n"
                          "// RunMessageBox( is what the window code calls\n",
        "words/WordList.h": "TMessageOwner MessageOwner();\n",
        "tests/model/GridTest.cpp": "RunMessageBox(nullptr, \"a test may\", \"\", 0);\n",
    }

    def test_boxes_in_the_window_code_pass(self):
        result = check(self.tree(self.BASE))
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_planted_box_below_the_windows_fails_and_is_named(self):
        cases = {
            "model/Grid.cpp": "RunMessageBox(host_.MessageOwner(), text, caption, style);",
            "words/Finder.cpp": "ShowMessageBoxFor(owner, message, \"Find Words\", MB_OK);",
            "install/Setup.cpp": "ShowMessageBox (\"Error copying\", \"Install\", MB_OK);",
            "fill/AutoFill.cpp": "if (Host.MessageBox(text, \"AutoFill\", MB_YESNO) == IDYES)",
            "common/Errors.cpp": "ShowCaptionedError(owner, error);",
            "platform/Dialogs.cpp": "RunMessageBox(nullptr, text, caption, style);",
            "output/Web.cpp": "QMessageBox::warning(nullptr, caption, text);",
        }
        for planted, call in cases.items():
            with self.subTest(planted=planted):
                files = dict(self.BASE)
                files[planted] = files.get(planted, "") + call + "\n"
                result = check(self.tree(files))
                self.assertEqual(result.returncode, 1)
                self.assertEqual(named_lines(result.stderr), [f"{planted}:"
                                 f"{files[planted].count(chr(10))}: {call}"], result.stderr)

    def test_the_repository_passes(self):
        result = check(REPOSITORY)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
