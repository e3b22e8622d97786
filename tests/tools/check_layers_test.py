#!/usr/bin/env python3
"""tools/check-layers on small source trees: an include down or within a library passes, one up
or across to a library beside it fails and is named; and the repository itself passes."""
import re
import unittest

from script_trees import REPOSITORY, TreeTestCase, run_script


def check(root):
    return run_script("check-layers", root)


class CheckLayersTest(TreeTestCase):
    # Headers of every kind of place an include can point to.
    BASE = {
        "platform/Canvas.h": "#pragma once\n",
        "common/Stream.h": '#include "platform/Canvas.h"\n',
        "words/WordList.h": '#include "common/Stream.h"\n#include "words/Finder.h"\n',
        "words/Finder.h": "#pragma once\n",
        "clues/ClueDb.h": "#pragma once\n",
        "model/Grid.h": '#include "words/WordList.h"\n#include "clues/ClueDb.h"\n',
        "app/NativeFile.h": '#include "model/Grid.h"\n',
        "model/ui/GridView.cpp": '#include "app/NativeFile.h"\n#include "ui_GridView.h"\n'
                                 '#include "tests/support/Fixture.h"\n#include <QWidget>\n',
        "words/tools/make_list.cpp": '#include "words/WordList.h"\n',
    }

    def test_includes_down_and_within_pass(self):
        result = check(self.tree(self.BASE))
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_planted_include_up_or_across_fails_and_is_named(self):
        cases = {
            "platform/Canvas.h": ("common/Stream.h", "platform includes common/Stream.h"),
            "platform/x11/Keys.h": ("words/Finder.h", "platform/x11 includes words/Finder.h"),
            "words/Finder.h": ("clues/ClueDb.h", "words includes clues/ClueDb.h"),
            "model/Grid.cpp": ("app/NativeFile.h", "model includes app/NativeFile.h"),
            "app/Shell.cpp": ("common/ui/Hint.h", "app includes common/ui/Hint.h"),
            "words/tools/make_list.cpp": ("model/Grid.h", "words includes model/Grid.h"),
            "model/ui/GridView.cpp": ("words/ui/ListView.h",
                                      "model/ui includes words/ui/ListView.h"),
        }
        for planted, (included, message) in cases.items():
            with self.subTest(planted=planted):
                files = dict(self.BASE)
                files[planted] = files.get(planted, "") + f'#  include "{included}"\n'
                result = check(self.tree(files))
                self.assertEqual(result.returncode, 1)
                self.assertIn(f"{planted}:", result.stderr)
                self.assertIn(message, result.stderr)
                named = [line for line in result.stderr.splitlines()
                         if re.match(r"\S+:\d+: ", line)]
                self.assertEqual(len(named), 1, result.stderr)

    def test_the_repository_keeps_its_order(self):
        result = check(REPOSITORY)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
