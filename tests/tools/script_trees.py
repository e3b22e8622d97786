"""What the tests of the checking scripts share: running a script of tools/ on a folder, and
source trees of their own made in a temporary folder."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]


def run_script(name, root):
    """Runs tools/<name> on the tree at root; the finished process, its output as text."""
    return subprocess.run([sys.executable, str(REPOSITORY / "tools" / name), str(root)],
                          capture_output=True, text=True)


class TreeTestCase(unittest.TestCase):
    def tree(self, files):
        """A temporary tree holding each named file with its text, removed after the test."""
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        root = pathlib.Path(folder.name)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        return root
