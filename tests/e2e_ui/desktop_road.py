#!/usr/bin/env python3
"""The ordinary user's road with the staged program folder, on a real X server under a window
manager: install into a private home as a user who is not root, open puzzles from the desktop with
no copy running and then with one, check that the first window shows all its menus and its tool
bar, restart after a resize and from the menu entry and find the new-puzzle wizard on top, then
uninstall and find the home as it was, though the install record named the user's own files.
Then the roads off the main one: folders the installer refuses (another user's, a name with "%",
one on a disk too small), a home and a program folder behind links with a record another user
added to, and installers killed with SIGKILL, SIGTERM and SIGHUP, each followed by an uninstall
or a new installation, an installation started once whose uninstaller asks nothing about word
lists, and an upgrade killed while it writes the program; the home is as it was after each.
Folders another user may write through an access control list are refused too, the program
folder's and those of the installation in the home. Installations under a mask that lets the
group write (umask 002, the group not the user's alone), in a home below a folder the user may
pass but not read (mode 0711, as /home often is), below a folder of root's whose default access
list lets another user write, and with a list of default applications linked to a file of root's
that no one may write are installed and uninstalled whole. The type database's folder of the
program's types is refused when another user may write there, a desktop refused once the folder
page is left is named on the last page, and settings the uninstaller cannot read are named with
nothing removed. Run as root (as CI does), the road is walked as the user "nobody", and the user
"daemon" plays the other user; then a user made for the road, with a group of its own name that
another user made for it has as primary group, installs under umask 002.

Usage: desktop_road.py STAGED_FOLDER [CLIPBOARD_READER]
The clipboard reader prints the text on the X clipboard, where the boxes and the installer's last
page copy what they say on Ctrl+C.
"""

import contextlib
import fcntl
import grp
import os
import pwd
import select
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time

SCREEN = "1280x1024x24"
# How long the road waits for what must come, and for a tool or a program to end: far above what a
# loaded machine takes, where the other tests run beside the road. A wait ends as soon as what it
# waits for comes.
TIMEOUT = 120
# The main window, with the caption of a maximised puzzle when it shows one.
MAIN_TITLE = r"Quorvane( - \[.*\])?"
WIZARD_TITLE = "Create New Puzzle"
INSTALLER_TITLE = "Quorvane Installation"
UNINSTALL_TITLE = "Quorvane uninstall"
REFUSAL_TITLE = "Install"
PRODUCT_TITLE = "Quorvane"
ERROR_TITLE = "Error"
REPLACE_LIST_TITLE = "Replace List"
# The other user whom an access control list lets write.
OTHER_USER = "daemon"
# What the program installs into its folder first and last but one.
UNINSTALLER = "uninstall"
PROGRAM = "qvn"
# What others make in a home while the road is walked: the window manager's own state and the
# font cache, which the system makes for any program that draws text.
NOT_OURS = (".cache/openbox", ".cache/fontconfig", ".local/state/openbox")
# Another program's line in the user's list of default applications.
OTHERS_LIST = "[Default Applications]\ntext/plain=editor.desktop;\n"


class RoadError(Exception):
    pass


def wait_for(what, condition, timeout=TIMEOUT):
    """Asks again until the condition gives a true value; fails, naming what, at the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise RoadError("timed out waiting for " + what)
        time.sleep(0.1)


def read_line_within(pipe, timeout):
    """The first line a process writes to a pipe, or "" when it ends or the deadline passes."""
    deadline = time.monotonic() + timeout
    text = ""
    while not text.endswith("\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([pipe], [], [], left)[0]:
            return ""
        chunk = os.read(pipe, 64).decode()
        if not chunk:
            break
        text += chunk
    return text.strip()


class Desktop:
    """An X server with a window manager, and the programs the user starts on it."""

    def __init__(self, env):
        self.env = env
        self.processes = []

    def start(self, *arguments):
        process = subprocess.Popen(arguments, env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def run(self, *arguments, check=True):
        try:
            result = subprocess.run(arguments, env=self.env, capture_output=True, text=True,
                                    timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise RoadError("%s did not end" % " ".join(arguments))
        if check and result.returncode != 0:
            raise RoadError("%s failed: %s" % (" ".join(arguments), result.stderr.strip()))
        return result.stdout.strip()

    def open_display(self):
        """Starts an X server on a display it picks itself: the server takes the number through
        its lock, so no other server started beside the road can take it in between."""
        number_out, number_in = os.pipe()
        try:
            server = subprocess.Popen(["Xvfb", "-displayfd", str(number_in), "-screen", "0",
                                       SCREEN, "-nolisten", "tcp"], env=self.env,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL, pass_fds=(number_in,))
        finally:
            os.close(number_in)
        self.processes.append(server)
        try:
            number = read_line_within(number_out, TIMEOUT)
        finally:
            os.close(number_out)
        if not number:
            raise RoadError("the X server did not start")
        self.env["DISPLAY"] = ":" + number
        self.start_window_manager()

    def start_window_manager(self):
        """Starts openbox and waits until it manages the screen; says why when it ends first."""
        with tempfile.TemporaryFile("w+") as messages:
            manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=messages)
            self.processes.append(manager)
            wait_for("the window manager", lambda: manager.poll() is not None or "window id" in
                     self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False))
            if manager.poll() is not None:
                messages.seek(0)
                raise RoadError("the window manager ended at its start: " + messages.read())

    def windows(self, title=None):
        """The visible windows of that title, or else all the program's visible windows."""
        search = ["--name", "^%s$" % title] if title else ["--classname", "^qvn$"]
        result = subprocess.run(["xdotool", "search", "--onlyvisible"] + search, env=self.env,
                                capture_output=True, text=True, timeout=TIMEOUT)
        return [int(w) for w in result.stdout.split()]

    def window(self, title):
        return wait_for("a window titled " + title, lambda: self.windows(title))[0]

    def press(self, title, key, window=None):
        """Brings the window forward, as a click on it would, and presses a key in it."""
        window = window or self.window(title)
        self.run("xdotool", "windowactivate", "--sync", str(window))
        self.run("xdotool", "key", "--clearmodifiers", key)
        return window

    def open_file(self, file):
        """Opens a file as the file manager does."""
        self.gio("open", file)

    def launch(self, entry):
        """Starts a desktop entry as the menu does."""
        self.gio("launch", entry)

    def gio(self, command, path):
        """The desktop's own tool; the program it starts keeps no pipe of ours."""
        try:
            done = subprocess.run(["gio", command, path], env=self.env, timeout=TIMEOUT,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            raise RoadError("gio %s did not end" % command)
        if done.returncode != 0:
            raise RoadError("gio %s failed for %s" % (command, path))

    def active_window(self):
        text = self.run("xprop", "-root", "_NET_ACTIVE_WINDOW")
        return int(text.split()[-1], 16)

    def transient_for(self, window):
        text = self.run("xprop", "-id", str(window), "WM_TRANSIENT_FOR")
        return int(text.split()[-1], 16) if "window id" in text else None

    def stacking(self):
        text = self.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        return [int(w.strip(","), 16) for w in text.split("#", 1)[1].split()]

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


class Road:
    def __init__(self, work, stage, clipboard_reader):
        self.work = work
        self.home = os.path.join(work, "home")
        self.stage = stage
        self.clipboard_reader = clipboard_reader
        runtime = os.path.join(work, "run")
        self.env = {
            "PATH": "/usr/bin:/bin",
            "LANG": "C.UTF-8",
            "XDG_RUNTIME_DIR": runtime,
            "TMPDIR": os.path.join(work, "tmp"),
        }
        self.set_home(self.home)
        self.channel = os.path.join(runtime, "qvn.control")
        self.desktop = Desktop(self.env)
        self.failures = []

    def set_home(self, home):
        """The home as the programs started from now on see it: maybe through a link."""
        self.env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        })

    @contextlib.contextmanager
    def home_at(self, home):
        """The road's home is the given folder for a while, then the one it was."""
        kept = self.home
        self.home = home
        self.set_home(home)
        try:
            yield
        finally:
            self.home = kept
            self.set_home(kept)

    def check(self, condition, message):
        if not condition:
            self.failures.append(message)
            print("FAILED: " + message, flush=True)

    def request(self, verb, macro=""):
        """One request to the running program over its command channel; None without answer."""
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as channel:
                channel.settimeout(TIMEOUT)
                channel.connect(self.channel)
                channel.sendall((verb + "\n" + macro + "\0").encode())
                answer = b""
                while not answer.endswith(b"\n"):
                    part = channel.recv(1024)
                    if not part:
                        return None
                    answer += part
                return answer.decode().rstrip("\n")
        except OSError:
            return None

    def state(self):
        answer = self.request("STATE")
        return answer[3:] if answer and answer.startswith("OK\t") else ""

    def quit_program(self):
        self.check(self.request("EXECUTE", "[QUIT()]") == "OK", "the program quits when asked")
        wait_for("the program to end", lambda: not os.path.exists(self.channel))

    def snapshot(self):
        tree = set()
        for folder, folders, files in os.walk(self.home):
            for name in folders + files:
                relative = os.path.relpath(os.path.join(folder, name), self.home)
                if not relative.startswith(NOT_OURS):
                    tree.add(relative)
        return tree

    def user_settings(self):
        try:
            with open(os.path.join(self.env["XDG_CONFIG_HOME"], "quorvane/user.reg")) as file:
                return file.read()
        except OSError:
            return ""

    def installed_root(self):
        settings = wait_for("the installed settings",
                            lambda: "InstallRoot" in self.user_settings() and self.user_settings())
        return settings.split('"InstallRoot"="', 1)[1].split('"', 1)[0].rstrip("/")

    def start_installer(self):
        """The installer at its folder page."""
        installer = self.desktop.start(os.path.join(self.stage, "install"), "setup")
        self.desktop.press(INSTALLER_TITLE, "Return")  # Welcome, Next
        return installer

    def enter_folder(self, folder):
        """Types the folder over the one offered, and presses Install."""
        window = self.desktop.press(INSTALLER_TITLE, "ctrl+a")
        self.desktop.run("xdotool", "type", "--delay", "0", folder)
        self.desktop.press(None, "Return", window)

    def copied_text(self, window, expected):
        """What the window copies on Ctrl+C, as a message box does, once it holds the text
        expected; at the deadline the last copy, which the caller's check then names."""
        copied = [""]

        def copy():
            self.desktop.press(None, "ctrl+c", window)
            copied[0] = self.desktop.run(self.clipboard_reader, check=False)
            return expected in copied[0]
        try:
            wait_for("the text copied from the window", copy)
        except RoadError:
            pass
        return copied[0]

    def refused(self, folder, title=REFUSAL_TITLE, naming=None):
        """The box that refuses the folder, answered; the folder page stays. With a folder to
        name, checks that the box names it and says another user could write there."""
        self.enter_folder(folder)
        box = self.desktop.window(title)
        if naming:
            text = self.copied_text(box, "The folder %s " % naming)
            self.check("The folder %s " % naming in text and "another user could change" in text,
                       "the refusal names %s: %s" % (naming, text))
        self.desktop.press(None, "Return", box)
        wait_for("the refusal to close", lambda: box not in self.desktop.windows(title))

    def install(self, folder=None, installer=None):
        """Installs into the folder offered or the one given, and closes the installer, which
        starts the program."""
        installer = installer or self.start_installer()
        if folder:
            self.enter_folder(folder)
        else:
            self.desktop.press(INSTALLER_TITLE, "Return")
        root = self.installed_root()
        if folder:
            self.check(root == folder, "the program goes where the user said: " + root)
        else:
            self.check(root.startswith(self.home + "/"), "the program goes into the home: " + root)
        # The last setting of the copy, after which the installer shows its next page.
        wait_for("the installed files", lambda: "Use Count" in self.user_settings())
        self.desktop.press(INSTALLER_TITLE, "Return")  # the variety of English
        wait_for("the variety of English", lambda: "British English" in self.user_settings())
        self.desktop.press(INSTALLER_TITLE, "Return")  # the shortcuts
        wait_for("the desktop icon", lambda: os.path.exists(self.desktop_icon()))
        self.desktop.press(INSTALLER_TITLE, "Return")  # Close starts the program
        wait_for("the installer to end", lambda: installer.poll() is not None)
        self.check(installer.returncode == 0, "the installer ends well")
        return root

    def desktop_icon(self):
        return os.path.join(self.home, "Desktop", "quorvane-8.desktop")

    def menu_entry(self):
        return os.path.join(self.home, ".local/share/applications/quorvane-8.desktop")

    def first_window(self):
        wait_for("the installed program to start", lambda: self.state())
        main = self.desktop.window(MAIN_TITLE)
        wizard = self.desktop.window(WIZARD_TITLE)
        state = self.state()
        self.check(state.startswith("shown\t"), "the first window shows every menu and the "
                   "whole tool bar: " + state)
        self.check_on_top(wizard, main, "at the first start")
        self.desktop.press(WIZARD_TITLE, "Escape")
        wait_for("the wizard to close", lambda: not self.desktop.windows(WIZARD_TITLE))
        return main

    def check_on_top(self, wizard, main, when):
        self.check(self.desktop.transient_for(wizard) == main,
                   "the wizard belongs to the main window " + when)
        wait_for("the wizard to be active " + when,
                 lambda: self.desktop.active_window() == wizard)
        stack = self.desktop.stacking()
        self.check(stack.index(wizard) > stack.index(main), "the wizard is over the main "
                   "window " + when)

    def start_from_menu(self):
        """The menu entry, started as the desktop starts it: with no file, as a plain start."""
        self.desktop.launch(self.menu_entry())
        wait_for("the program started from the menu", lambda: self.state())
        main = self.desktop.window(MAIN_TITLE)
        wizard = self.desktop.window(WIZARD_TITLE)
        self.check("\t" in self.state(), "a start from the menu shows a puzzle: " + self.state())
        self.check_on_top(wizard, main, "after a start from the menu")
        self.desktop.press(WIZARD_TITLE, "Escape")
        wait_for("the wizard to close", lambda: not self.desktop.windows(WIZARD_TITLE))
        self.quit_program()

    def close_started_program(self):
        """The program the installer's Close started, ended."""
        wait_for("the installed program to start", lambda: self.state())
        self.desktop.press(WIZARD_TITLE, "Escape")
        wait_for("the wizard to close", lambda: not self.desktop.windows(WIZARD_TITLE))
        self.quit_program()

    def restart_after_resize(self, root, main):
        self.desktop.run("xdotool", "windowsize", "--sync", str(main), "1000", "800")
        self.quit_program()
        program = self.desktop.start(os.path.join(root, "qvn"))
        wait_for("the program to start again", lambda: self.state())
        main = self.desktop.window(MAIN_TITLE)
        wizard = self.desktop.window(WIZARD_TITLE)
        self.check_on_top(wizard, main, "after a resize and a new start")
        self.desktop.press(WIZARD_TITLE, "Escape")
        wait_for("the wizard to close", lambda: not self.desktop.windows(WIZARD_TITLE))
        self.quit_program()
        program.wait(TIMEOUT)

    def open_from_desktop(self, puzzles):
        self.desktop.open_file(os.path.join(puzzles, "first.qvn"))
        wait_for("the puzzle opened with no copy running", lambda: "first" in self.state())
        self.desktop.open_file(os.path.join(puzzles, "second.qvn"))
        state = wait_for("the puzzle handed to the running copy",
                         lambda: "second" in self.state() and self.state())
        puzzles_shown = state.split("\t")[1:]
        self.check(len(puzzles_shown) == 2 and "first" in puzzles_shown[0] and
                   puzzles_shown[1].startswith("*") and "second" in puzzles_shown[1],
                   "one copy shows both puzzles, the last opened in front: " + state)
        main = self.desktop.window(MAIN_TITLE)
        self.desktop.open_file(os.path.join(puzzles, "damaged.qvn"))
        box = wait_for("the box that tells of the damaged file",
                       lambda: [w for w in self.desktop.windows() if w != main])[0]
        self.desktop.press(None, "Return", box)
        wait_for("the box to close", lambda: box not in self.desktop.windows())
        self.quit_program()

    def uninstall(self, root, last_box_names=None):
        """Yes to each question of the uninstaller, and OK to its last box; gives the number of
        boxes. With a text for the last box to name, gives what the last box says."""
        uninstaller = self.desktop.start(os.path.join(root, UNINSTALLER))
        boxes = 0
        said = ""
        while True:
            box = wait_for("the uninstaller's next box", lambda: uninstaller.poll() is not None or
                           self.desktop.windows(UNINSTALL_TITLE))
            if box is True:
                break
            boxes += 1
            if last_box_names and boxes > 1:
                said = self.copied_text(box[0], last_box_names)
            self.desktop.press(None, "Return", box[0])
            wait_for("the box to close", lambda: box[0] not in self.desktop.windows(
                UNINSTALL_TITLE))
        self.check(uninstaller.returncode == 0, "the uninstaller ends well")
        return said if last_box_names else boxes

    def start_on_held_settings(self, root):
        """A copy the channel does not reach holds the settings: a new start says so and ends."""
        folder = os.path.join(self.env["XDG_CONFIG_HOME"], "quorvane")
        held = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
        try:
            fcntl.flock(held, fcntl.LOCK_EX)
            program = self.desktop.start(os.path.join(root, PROGRAM))
            box = self.desktop.window(PRODUCT_TITLE)
            self.check(not os.path.exists(self.channel), "the refused start leaves no channel")
            self.desktop.press(None, "Return", box)
            program.wait(TIMEOUT)
            self.check(program.returncode == 1, "the start ends when the settings are held")
        finally:
            os.close(held)

    def start_on_unlockable_settings(self, root):
        """Settings that cannot be locked (here a file where their folder belongs): the start
        asks, and ends when the user says No."""
        folder = os.path.join(self.env["XDG_CONFIG_HOME"], "quorvane")
        os.rename(folder, folder + ".kept")
        try:
            with open(folder, "w") as file:
                file.write("not a folder")
            program = self.desktop.start(os.path.join(root, PROGRAM))
            box = self.desktop.window(PRODUCT_TITLE)
            self.desktop.press(None, "Escape", box)
            program.wait(TIMEOUT)
            self.check(program.returncode == 1, "the start ends when the user will not go on "
                       "without the lock")
            self.check(not os.path.exists(self.channel), "the ended start leaves no channel")
        finally:
            os.remove(folder)
            os.rename(folder + ".kept", folder)

    def foreign_lines(self, root, writer):
        """Lines naming the user's own files, added to the install record by the writer."""
        precious = os.path.join(self.home, "precious.txt")
        lines = "".join("%s\t%s\n" % (kind, path) for kind, path in (
            ("file\t" + "0" * 32, precious),
            ("folder", os.path.join(self.home, "Projects")),
            ("generated", os.path.join(self.home, "Projects")),
            ("edited", os.path.join(self.home, ".profile"))))
        record = os.path.join(root, "install.manifest")
        writer(record, lines)
        with open(record) as file:
            self.check(lines in file.read(), "the record holds the lines that name the user's files")

    def own_files(self):
        with open(os.path.join(self.home, "precious.txt"), "w") as file:
            file.write("mine")
        os.mkdir(os.path.join(self.home, "Projects"))
        with open(os.path.join(self.home, "Projects", "plan.txt"), "w") as file:
            file.write("my plan")
        with open(os.path.join(self.home, ".profile"), "w") as file:
            file.write("PATH=/usr/bin:/bin\n")

    def record_lines(self, root, kind):
        """The paths of one kind of line of the installation's record."""
        with open(os.path.join(root, "install.manifest")) as file:
            return [line.rstrip("\n").rsplit("\t", 1)[1] for line in file
                    if line.startswith(kind + "\t")]

    def check_home(self, before, when):
        after = self.snapshot()
        self.check(after == before, "%s leaves the home as it was; left: %s, gone: %s" % (
            when, sorted(after - before), sorted(before - after)))

    def walk(self):
        self.desktop.open_display()
        puzzles = os.path.join(self.home, "My puzzles")
        os.mkdir(puzzles)
        for name in ("first", "second"):
            shutil.copyfile(os.path.join(self.stage, "Templates/Default.ctm"),
                            os.path.join(puzzles, name + ".qvn"))
        with open(os.path.join(puzzles, "damaged.qvn"), "wb") as file:
            file.write(b"not a puzzle at all")
        self.own_files()
        before = self.snapshot()
        root = self.install()
        main = self.first_window()
        self.restart_after_resize(root, main)
        self.start_from_menu()
        self.open_from_desktop(puzzles)
        self.start_on_held_settings(root)
        self.start_on_unlockable_settings(root)
        self.foreign_lines(root, append)
        self.uninstall(root)
        self.check_home(before, "the uninstallation")
        self.generic_desktop(before)
        installer = self.refused_folders(before)
        self.linked_folders(before, installer)
        self.killed_installers(before)
        self.started_once(before)
        self.killed_upgrade(before)
        self.group_writing_mask(before)
        self.default_list_in_the_home(before)
        self.list_linked_to_roots_file(before)
        self.type_definitions_folder(before)
        self.desktop_refused_after_the_folder_page(before)
        self.unreadable_settings(before)
        self.home_below_a_passable_folder()
        self.home_below_a_default_list()

    def refused_folders(self, before):
        """Folders no installation can go into: each refused, and the installation goes on, or
        fails whole on a disk that fills. Gives the installer when it is still at its folder
        page."""
        installer = self.start_installer()
        theirs = os.path.join(self.work, "apps", "theirs", "Quorvane")
        if os.path.isdir(theirs):
            self.refused(theirs)
            self.check(os.listdir(theirs) == ["install.manifest"], "another user's folder, and "
                       "the record they put there, stay as they were")
        percent = os.path.join(self.work, "apps", "100% puzzles")
        self.refused(percent)
        self.check(not os.path.exists(percent), "a name the desktop cannot start from is refused")
        self.refused_by_access_lists()
        small = os.path.join(self.work, "small")
        if not os.path.ismount(small):
            print("a small disk could not be mounted here: the full disk is tried by the "
                  "install tests alone", flush=True)
            return installer
        self.enter_folder(os.path.join(small, "Quorvane"))
        box = self.desktop.window(ERROR_TITLE)
        self.desktop.press(None, "Return", box)
        wait_for("the installer to end after the full disk", lambda: installer.poll() is not None)
        self.check(os.listdir(small) == [], "a full disk leaves nothing of the installation on it")
        self.check_home(before, "an installation that filled the disk")
        return None

    def refused_by_access_lists(self):
        """Folders another user may write through an access control list, though their mode
        bits let no one else write: the default list of the folder above, which the folder the
        installer would make inherits, and the access list of the folder itself."""
        other = "u:%s:rwx" % OTHER_USER
        above = os.path.join(self.work, "apps", "default-list")
        os.mkdir(above, 0o755)
        self.desktop.run("setfacl", "-d", "-m", other, above)
        self.refused(os.path.join(above, "Quorvane"))
        self.check(os.listdir(above) == [], "a folder whose default list lets another user "
                   "write is refused, and nothing is made in it")
        folder = os.path.join(self.work, "apps", "access-list")
        os.mkdir(folder, 0o755)
        self.desktop.run("setfacl", "-m", other, folder)
        for chosen in (folder, os.path.join(folder, "Quorvane")):
            self.refused(chosen)
        self.check(os.listdir(folder) == [], "a folder whose access list lets another user "
                   "write is refused, and nothing is made in it")

    def started_once(self, before):
        """Installed and started once, as the installer's Close starts it: the start rescores
        the default word list, which is no change of the user's, so the uninstaller asks only
        whether to go on."""
        root = self.install()
        self.close_started_program()
        self.check(self.uninstall(root) == 2, "the uninstaller asks nothing about word lists "
                   "nobody changed after one start")
        self.check_home(before, "an installation started once")

    def killed_upgrade(self, before):
        """An installation started once, upgraded by an installer with a new program that is
        killed while it writes the program: the uninstaller removes the old one whole."""
        newer = os.path.join(self.work, "apps", "newer")
        shutil.copytree(self.stage, newer, symlinks=False)
        with open(os.path.join(newer, PROGRAM), "ab") as program:
            program.write(b"a newer build")
        root = self.install()
        self.close_started_program()
        installer = self.desktop.start(os.path.join(newer, "install"), "setup")
        self.desktop.press(INSTALLER_TITLE, "Return")  # Welcome, Next
        self.desktop.press(INSTALLER_TITLE, "Return")  # the folder it was installed to
        killed = self.kill_when_writing(installer, root)
        installer.wait(TIMEOUT)
        self.check(killed, "the upgrade is killed while it writes the program")
        self.check(os.path.getsize(os.path.join(root, PROGRAM)) ==
                   os.path.getsize(os.path.join(self.stage, PROGRAM)),
                   "the killed upgrade leaves the old program in place")
        shutil.rmtree(newer)
        self.uninstall(root)
        self.check_home(before, "an upgrade killed while it wrote the program, then the "
                        "uninstall,")

    def kill_when_writing(self, installer, root):
        """Kills the installer once it writes the program, looking often enough not to miss
        the write; meanwhile another thread answers Yes when the installer asks whether to
        replace the word list the first start rescored. False when the installer ended first."""
        stop = threading.Event()

        def answer_replace_list():
            while not stop.is_set():
                for box in self.desktop.windows(REPLACE_LIST_TITLE):
                    self.desktop.press(None, "Return", box)
                stop.wait(0.2)

        answering = threading.Thread(target=answer_replace_list)
        answering.start()
        try:
            deadline = time.monotonic() + TIMEOUT
            while installer.poll() is None:
                if any(name.startswith("." + PROGRAM + ".") and name.endswith(".qvtmp")
                       for name in os.listdir(root)):
                    installer.kill()
                    return True
                if time.monotonic() > deadline:
                    raise RoadError("timed out waiting for the new program to be written")
                time.sleep(0.001)
            return False
        finally:
            stop.set()
            answering.join()

    def linked_folders(self, before, installer):
        """A home and a program folder reached through links; another user adds lines to the
        record."""
        linked_home = os.path.join(self.work, "apps", "linked-home")
        os.symlink(self.home, linked_home)
        real = os.path.join(self.work, "apps", "real")
        os.mkdir(real)
        linked_root = os.path.join(self.work, "apps", "linked")
        os.symlink(real, linked_root)
        self.set_home(linked_home)
        try:
            root = self.install(linked_root, installer)
            self.close_started_program()
            self.foreign_lines(root, self.other_user_writer())
            self.uninstall(root)
        finally:
            self.set_home(self.home)
        self.check(os.listdir(real) == [], "the program folder behind a link is emptied")
        self.check_home(before, "an installation through links")

    def other_user_writer(self):
        """Appends as another user when the road is walked as root's guest, else as the user."""
        request = os.path.join(self.work, "as-daemon")
        if not os.path.isdir(request):
            return append

        def as_daemon(record, lines):
            os.chmod(record, 0o666)  # the user's slip: a record others may write
            with open(os.path.join(request, "lines"), "w") as file:
                file.write(record + "\n" + lines)
            os.rename(os.path.join(request, "lines"), os.path.join(request, "request"))
            wait_for("the other user's lines",
                     lambda: not os.path.exists(os.path.join(request, "request")))
        return as_daemon

    def killed_installers(self, before):
        """An installer killed while it copies, or at its shortcuts page: uninstalled, or
        installed over."""
        for number, road, page in ((signal.SIGKILL, "uninstall", "copy"),
                                   (signal.SIGTERM, "install", "copy"),
                                   (signal.SIGHUP, "uninstall", "shortcuts")):
            installer = self.start_installer()
            self.desktop.press(INSTALLER_TITLE, "Return")
            root = self.installed_root()
            wait_for("the uninstaller to be installed",
                     lambda: os.path.exists(os.path.join(root, UNINSTALLER)))
            if page == "shortcuts":
                wait_for("the installed files", lambda: "Use Count" in self.user_settings())
                self.desktop.press(INSTALLER_TITLE, "Return")  # the variety of English
                wait_for("the variety of English",
                         lambda: "British English" in self.user_settings())
            installer.send_signal(number)
            installer.wait(TIMEOUT)
            if road == "install":
                self.check(self.install() == root, "a new installation goes where the killed "
                           "one went")
                self.close_started_program()
            self.uninstall(root)
            self.check_home(before, "an installer killed with %s at the %s page, then the %s," % (
                signal.Signals(number).name, page, road))
        tmp = self.env["TMPDIR"]
        self.check(os.listdir(tmp) == [], "nothing the killed installers set aside is left: %s"
                   % os.listdir(tmp))


    def generic_desktop(self, before):
        """A desktop without a launcher of its own, as openbox is: xdg-open opens a puzzle as a
        mail program or a browser would have it opened, and a folder it could not start the
        program from is refused. The user's list of default applications is a link into a
        folder of settings files: the installation writes its lines through the link, and the
        uninstallation takes them out through it."""
        list_link, kept_list = self.link_mimeapps_list()
        installer = self.start_installer()
        spaced = os.path.join(self.work, "apps", "my puzzle program")
        self.refused(spaced)
        self.check(not os.path.exists(spaced), "a folder whose name needs quotes is refused")
        root = self.install(os.path.join(self.work, "apps", "Quorvane-8"), installer)
        self.close_started_program()
        self.check(os.path.islink(list_link), "the linked list stays a link at install")
        self.check("quorvane-8.desktop" in read(kept_list), "the installation writes its lines "
                   "into the linked list")
        self.open_with_xdg_open()
        self.uninstall(root)
        self.check(os.path.islink(list_link), "the linked list stays a link at uninstall")
        self.check(read(kept_list) == OTHERS_LIST, "the uninstallation takes its lines out of the "
                   "linked list: " + read(kept_list))
        self.unlink_mimeapps_list(list_link, kept_list)
        self.check_home(before, "an installation on a generic desktop with a linked list")

    def link_mimeapps_list(self):
        """The list of default applications, kept with the user's other settings files."""
        kept = os.path.join(self.home, "dotfiles", "mimeapps.list")
        os.makedirs(os.path.dirname(kept))
        with open(kept, "w") as file:
            file.write(OTHERS_LIST)
        link = os.path.join(self.env["XDG_CONFIG_HOME"], "mimeapps.list")
        os.makedirs(os.path.dirname(link), exist_ok=True)
        os.symlink(os.path.relpath(kept, os.path.dirname(link)), link)
        return link, kept

    def unlink_mimeapps_list(self, link, kept):
        os.remove(link)
        os.remove(kept)
        os.rmdir(os.path.dirname(kept))
        config = os.path.dirname(link)
        if not os.listdir(config):
            os.rmdir(config)

    def open_with_xdg_open(self):
        """xdg-open in its generic mode (no XDG_CURRENT_DESKTOP) runs the program in its own
        process and ends when it ends."""
        self.check("XDG_CURRENT_DESKTOP" not in self.env, "xdg-open runs in its generic mode")
        puzzle = os.path.join(self.home, "My puzzles", "first.qvn")
        opener = subprocess.Popen(["xdg-open", puzzle], env=self.env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            wait_for("the puzzle opened through xdg-open",
                     lambda: opener.poll() is not None or "first" in self.state())
            self.check(opener.poll() is None, "xdg-open starts the program: %s" % (
                opener.poll() is not None and opener.stderr.read().strip()))
            if opener.poll() is None:
                self.quit_program()
            opener.wait(TIMEOUT)
        finally:
            if opener.poll() is None:
                opener.kill()
                opener.wait()
            opener.stderr.close()
        self.check(opener.returncode == 0, "xdg-open ends well after the program")


    def group_writing_mask(self, before):
        """Installed with umask 002 by a user whose group is not theirs alone: what the
        installation makes, a ~/.local among it, lets the group write nothing, and is not
        refused for it."""
        group = grp.getgrgid(os.getgid())
        if group.gr_name == pwd.getpwuid(os.getuid()).pw_name and not group.gr_mem:
            print("the user's group is theirs alone here: umask 002 lets no one else write",
                  flush=True)
        mask = os.umask(0o002)
        try:
            installer = self.start_installer()
        finally:
            os.umask(mask)
        root = self.install(installer=installer)
        self.close_started_program()
        record = self.record_lines(root, "folder")
        self.check(os.path.join(self.home, ".local") in record, "the installation made ~/.local")
        for path in record + self.record_lines(root, "file"):
            mode = os.lstat(path).st_mode if os.path.lexists(path) else 0
            self.check(mode and mode & 0o022 == 0, "under umask 002 no one else may write %s: "
                       "%o" % (path, mode & 0o7777))
        self.uninstall(root)
        self.check_home(before, "an installation under umask 002")

    def default_list_in_the_home(self, before):
        """A default access list on ~/.local/share that lets another user write what is made in
        it, the program folder elsewhere: refused, naming it, before anything is made; once the
        list is gone the installation goes on."""
        share = self.env["XDG_DATA_HOME"]
        os.makedirs(share, 0o700)
        self.desktop.run("setfacl", "-d", "-m", "u:%s:rwx" % OTHER_USER, share)
        folder = os.path.join(self.work, "apps", "Quorvane-elsewhere")
        installer = self.start_installer()
        self.refused(folder)
        self.check(not os.path.exists(folder) and os.listdir(share) == [], "a default list on "
                   "~/.local/share is refused, and nothing is made")
        self.desktop.run("setfacl", "-b", share)
        root = self.install(folder, installer)
        self.close_started_program()
        self.uninstall(root)
        os.removedirs(share)
        self.check_home(before, "an installation refused for a default list, then installed,")

    def list_linked_to_roots_file(self, before):
        """The list of default applications a link to a file of root's that no one may write, as
        a dotfile manager's store makes it: the installation goes on and leaves the file alone,
        and the uninstallation too."""
        kept = os.path.join(self.work, "store", "mimeapps.list")
        if not os.path.exists(kept):
            print("no file of root's to link the list to: the install tests link it to a folder",
                  flush=True)
            return
        link = os.path.join(self.env["XDG_CONFIG_HOME"], "mimeapps.list")
        os.makedirs(os.path.dirname(link))
        os.symlink(kept, link)
        root = self.install()
        self.close_started_program()
        self.check(read(kept) == OTHERS_LIST and os.path.islink(link), "a list linked to a file "
                   "of root's is left as it is at install")
        self.check(self.record_lines(root, "edited") == [], "the record names no list it left")
        self.uninstall(root)
        self.check(read(kept) == OTHERS_LIST, "and at uninstall")
        os.remove(link)
        os.rmdir(os.path.dirname(link))
        self.check_home(before, "an installation with a list linked to a file of root's")

    def type_definitions_folder(self, before):
        """The folder where update-mime-database writes the definitions of the program's types,
        made by the user with a default or an access list that lets another user write there:
        refused, naming it, before anything is made; once the list is gone the installation goes
        on, and the database it leaves no one else may change."""
        mime = os.path.join(self.env["XDG_DATA_HOME"], "mime")
        types = os.path.join(mime, "application")
        os.makedirs(types, 0o755)
        folder = os.path.join(self.work, "apps", "Quorvane-types")
        installer = self.start_installer()
        for access_list in (["-d", "-m"], ["-m"]):
            self.desktop.run("setfacl", *access_list, "u:%s:rwx" % OTHER_USER, types)
            self.refused(folder, naming=types)
            self.check(not os.path.exists(folder) and os.listdir(mime) == ["application"] and
                       os.listdir(types) == [], "a list on mime/application is refused, and "
                       "nothing is made")
            self.desktop.run("setfacl", "-b", types)
        root = self.install(folder, installer)
        self.close_started_program()
        for name in os.listdir(types):
            mode = os.lstat(os.path.join(types, name)).st_mode
            self.check(mode & 0o022 == 0, "no one else may change %s: %o" % (name, mode))
        self.uninstall(root)
        shutil.rmtree(mime)
        os.removedirs(os.path.dirname(mime))
        self.check_home(before, "an installation refused for a list on mime/application, then "
                        "installed,")

    def desktop_refused_after_the_folder_page(self, before):
        """A default list that lets another user write in ~/Desktop, put there while the
        installer shows its variety page: the desktop icon is not made, and the last page says
        the installation lacks it and names the folder."""
        desktop = os.path.join(self.home, "Desktop")
        installer = self.start_installer()
        self.desktop.press(INSTALLER_TITLE, "Return")  # the folder offered
        root = self.installed_root()
        wait_for("the installed files", lambda: "Use Count" in self.user_settings())
        os.mkdir(desktop, 0o755)
        self.desktop.run("setfacl", "-d", "-m", "u:%s:rwx" % OTHER_USER, desktop)
        self.desktop.press(INSTALLER_TITLE, "Return")  # the variety of English
        wait_for("the variety of English", lambda: "British English" in self.user_settings())
        window = self.desktop.press(INSTALLER_TITLE, "Return")  # the shortcuts
        said = self.copied_text(window, "You can now start making puzzles!")
        self.check("Installation complete, without the shortcuts named below." in said and
                   "The desktop icon was not made: The folder %s gives other users" % desktop in
                   said, "the last page names the desktop icon left out and why: " + said)
        self.check(os.listdir(desktop) == [], "nothing is made in the refused desktop")
        self.desktop.press(None, "Return", window)  # Close starts the program
        wait_for("the installer to end", lambda: installer.poll() is not None)
        self.close_started_program()
        self.uninstall(root)
        self.desktop.run("setfacl", "-b", desktop)
        os.rmdir(desktop)
        self.check_home(before, "an installation whose desktop was refused after the folder page")

    def unreadable_settings(self, before):
        """A settings folder the user may not open (mode 0): the uninstaller names it, says why,
        and removes nothing; once it may be opened, the uninstaller removes everything."""
        root = self.install()
        self.close_started_program()
        installed = self.snapshot()
        settings = os.path.join(self.env["XDG_CONFIG_HOME"], "quorvane")
        os.chmod(settings, 0)
        try:
            said = self.uninstall(root, last_box_names="The folder %s, which holds the "
                                  "settings, cannot be read" % settings)
        finally:
            os.chmod(settings, 0o700)
        self.check("The folder %s, which holds the settings, cannot be read" % settings in said and
                   "Nothing was removed" in said, "the uninstaller names the settings folder it "
                   "cannot open: " + said)
        self.check_home(installed, "an uninstaller that cannot read the settings")
        self.uninstall(root)
        self.check_home(before, "an uninstallation once the settings may be read")

    def home_below_a_passable_folder(self):
        """A home in a folder its user may pass but not read (mode 0711): the uninstaller removes
        all the same. A folder of the installation it cannot pass is left, with the record and
        the uninstaller, and a second run finishes once it can."""
        home = os.path.join(self.work, "passable", "home")
        if not os.path.isdir(home):
            print("no folder of root's to pass here: the install tests take its modes", flush=True)
            return
        with self.home_at(home):
            before = self.snapshot()
            root = self.install()
            self.close_started_program()
            lists = os.path.join(self.env["XDG_DATA_HOME"], "Quorvane 8", "Word Lists")
            os.chmod(lists, 0)
            self.uninstall(root)
            os.chmod(lists, 0o755)
            self.check(all(os.path.exists(os.path.join(root, name))
                           for name in ("install.manifest", UNINSTALLER)) and
                       os.listdir(lists) != [], "a folder the uninstaller cannot pass keeps what "
                       "is in it, the record and the uninstaller")
            self.uninstall(root)
            self.check_home(before, "an installation in a home below a folder of mode 0711")

    def home_below_a_default_list(self):
        """A home in a folder of root's whose default access list lets another user write in
        what is made there: nothing the installer makes is made in that folder, so the list is
        no reason to refuse, and the installation and the uninstallation go on whole."""
        home = os.path.join(self.work, "default-list", "home")
        if not os.path.isdir(home):
            print("no folder of root's with a default list here: the install tests set one",
                  flush=True)
            return
        with self.home_at(home):
            before = self.snapshot()
            root = self.install()
            self.close_started_program()
            self.uninstall(root)
            self.check_home(before, "an installation in a home below a folder with a default list")

    def primary_group_shared(self):
        """Walked by a user whose group bears its name and lists no one, but is another user's
        primary group: under umask 002 a ~/.local the group may write is refused, naming it;
        once the user takes the group's right away, nothing the installation makes lets the
        group write, and the home is as it was after the uninstallation."""
        self.desktop.open_display()
        before = self.snapshot()
        local = os.path.join(self.home, ".local")
        share = os.path.join(local, "share")
        made_local = not os.path.isdir(local)  # the window manager may keep its state there
        mask = os.umask(0o002)
        try:
            os.makedirs(share)
            for path in (local, share):
                os.chmod(path, 0o775)  # as made under umask 002
            installer = self.start_installer()
        finally:
            os.umask(mask)
        folder = os.path.join(share, "Quorvane")
        self.refused(folder, naming=local)
        self.check(os.listdir(share) == [], "a ~/.local another user's primary group may write "
                   "is refused, and nothing is made")
        for path in (local, share):
            os.chmod(path, 0o755)
        root = self.install(folder, installer)
        self.close_started_program()
        for path in self.record_lines(root, "folder") + self.record_lines(root, "file"):
            mode = os.lstat(path).st_mode if os.path.lexists(path) else 0
            self.check(mode and mode & 0o022 == 0, "the group another user has as primary group "
                       "may write nothing the installation made: %s %o" % (path, mode & 0o7777))
        self.uninstall(root)
        if made_local:
            shutil.rmtree(local)
        else:
            os.rmdir(share)
        self.check_home(before, "an installation by a user whose group is another's primary group")


def read(path):
    with open(path) as file:
        return file.read()


def append(record, lines):
    with open(record, "a") as file:
        file.write(lines)


def walk_as_user(work, stage, clipboard_reader, road_name="walk"):
    road = Road(work, stage, clipboard_reader)
    try:
        getattr(road, road_name)()
    except RoadError as error:
        road.failures.append(str(error))
        print("FAILED: " + str(error), flush=True)
    finally:
        road.desktop.close()
    print("the road was walked; %d checks failed" % len(road.failures), flush=True)
    return 1 if road.failures else 0


def as_daemon(script, *arguments, data=None):
    subprocess.run(["runuser", "-u", "daemon", "--", "sh", "-c", script, "sh"] + list(arguments),
                   input=data, text=True, check=True, env={"PATH": "/usr/sbin:/usr/bin:/sbin:/bin"})


def prepare_other_user(work, user):
    """A folder of the user "daemon", with an install record in it that names the user's files,
    and a way for the road to have daemon add lines to a record; nothing where runuser cannot
    start daemon's shell."""
    theirs = os.path.join(work, "apps", "theirs")
    os.mkdir(theirs, 0o755)
    daemon = pwd.getpwnam("daemon")
    os.chown(theirs, daemon.pw_uid, daemon.pw_gid)
    try:
        as_daemon('mkdir "$1" && printf "Quorvane install manifest 1\\nfolder\\t%s\\n" "$2" '
                  '> "$1/install.manifest"', os.path.join(theirs, "Quorvane"),
                  os.path.join(work, "home", "Projects"))
    except (OSError, subprocess.CalledProcessError) as error:
        print("runuser cannot act as daemon here (%s): the user plays the other user" % error,
              flush=True)
        shutil.rmtree(theirs)
        return
    requests = os.path.join(work, "as-daemon")
    os.mkdir(requests, 0o700)
    os.chown(requests, user.pw_uid, user.pw_gid)


def prepare_root_folders(work, user):
    """A home below a folder of root's that its user may pass but not read, and a file of root's
    that no one may write, as a dotfile manager's store holds the list of default applications."""
    passable = os.path.join(work, "passable")
    os.mkdir(passable, 0o711)
    os.mkdir(os.path.join(passable, "home"), 0o700)
    os.chown(os.path.join(passable, "home"), user.pw_uid, user.pw_gid)
    store = os.path.join(work, "store")
    os.mkdir(store, 0o755)
    with open(os.path.join(store, "mimeapps.list"), "w") as file:
        file.write(OTHERS_LIST)
    os.chmod(os.path.join(store, "mimeapps.list"), 0o444)
    # A folder of root's whose default list lets daemon write in what is made there, set once
    # the home in it is made, so that the home has no list of its own.
    above = os.path.join(work, "default-list")
    os.mkdir(above, 0o755)
    os.mkdir(os.path.join(above, "home"), 0o700)
    os.chown(os.path.join(above, "home"), user.pw_uid, user.pw_gid)
    if not run_command(["setfacl", "-d", "-m", "u:%s:rwx" % OTHER_USER, above]):
        shutil.rmtree(above)


def mount_small_disk(work, stage, user):
    """A disk with room for the uninstaller but not for the program; False where no disk can be
    mounted."""
    small = os.path.join(work, "small")
    os.mkdir(small)
    room = os.path.getsize(os.path.join(stage, "install")) + \
        os.path.getsize(os.path.join(stage, "qvn")) // 2
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d,mode=755" % room, "tmpfs",
                              small], capture_output=True).returncode == 0
    if mounted:
        os.chown(small, user.pw_uid, user.pw_gid)
    return mounted


def serve_other_user(work, road):
    """Adds, as daemon, the lines the road asks for to the record it names, until it ends."""
    request = os.path.join(work, "as-daemon", "request")
    while road.poll() is None:
        if os.path.exists(request):
            with open(request) as file:
                record, lines = file.read().split("\n", 1)
            as_daemon('cat >> "$1"', record, data=lines)
            os.remove(request)
        time.sleep(0.1)
    return road.returncode


def run_command(arguments):
    """Runs a system tool; False, saying why, when it fails."""
    done = subprocess.run(arguments, capture_output=True, text=True)
    if done.returncode != 0:
        print("%s failed: %s" % (" ".join(arguments), done.stderr.strip()), flush=True)
    return done.returncode == 0


def walk_with_shared_group(work, copy, clipboard_reader):
    """The road of a user made for it, whose group of its own name is the primary group of
    another user made for it (useradd -g), as the system's databases say; both go again."""
    name, peer = "qvroad%d" % os.getpid(), "qvpeer%d" % os.getpid()
    folder = os.path.join(work, "shared-group")
    os.mkdir(folder, 0o755)
    home = os.path.join(folder, "home")
    try:
        if not (run_command(["useradd", "--user-group", "--no-create-home", "--home-dir", home,
                             "--shell", "/usr/sbin/nologin", name]) and
                run_command(["useradd", "--gid", name, "--no-create-home", "--no-user-group",
                             "--shell", "/usr/sbin/nologin", peer])):
            print("no users could be made here: the install tests take a group shared so",
                  flush=True)
            return 0
        user = pwd.getpwnam(name)
        for part, mode in (("home", 0o700), ("run", 0o700), ("tmp", 0o700), ("apps", 0o755)):
            os.mkdir(os.path.join(folder, part), mode)
            os.chown(os.path.join(folder, part), user.pw_uid, user.pw_gid)
        return subprocess.run(
            ["setpriv", "--reuid", str(user.pw_uid), "--regid", str(user.pw_gid),
             "--clear-groups", sys.executable, os.path.abspath(__file__), "--as-group-user",
             folder, copy, clipboard_reader], env={"PATH": "/usr/bin:/bin"}).returncode
    finally:
        for made in (peer, name):
            subprocess.run(["userdel", made], capture_output=True)
        subprocess.run(["groupdel", name], capture_output=True)


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--as-user":
        return walk_as_user(sys.argv[2], sys.argv[3], sys.argv[4])
    if len(sys.argv) == 5 and sys.argv[1] == "--as-group-user":
        return walk_as_user(sys.argv[2], sys.argv[3], sys.argv[4], "primary_group_shared")
    stage = os.path.abspath(sys.argv[1])
    if not os.path.exists(os.path.join(stage, "install")):
        print("the staged program folder is not built")
        return 0
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    clipboard_reader = os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="qvroad-")
    small = os.path.join(work, "small")
    try:
        if os.geteuid() != 0:
            for name in ("home", "run", "tmp"):
                os.mkdir(os.path.join(work, name), 0o700)
            os.mkdir(os.path.join(work, "apps"), 0o755)
            return walk_as_user(work, stage, clipboard_reader)
        # The staged folder where the user may read it, and a home of the user's own.
        user = pwd.getpwnam("nobody")
        os.chmod(work, 0o755)
        copy = os.path.join(work, "stage")
        shutil.copytree(stage, copy, symlinks=False)
        for folder, _, files in os.walk(copy):
            os.chmod(folder, 0o755)
            for name in files:
                path = os.path.join(folder, name)
                os.chmod(path, os.stat(path).st_mode | stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
        for name, mode in (("home", 0o700), ("run", 0o700), ("tmp", 0o700), ("apps", 0o755)):
            os.mkdir(os.path.join(work, name), mode)
            os.chown(os.path.join(work, name), user.pw_uid, user.pw_gid)
        reader = os.path.join(work, "clipboard-text")
        shutil.copyfile(clipboard_reader, reader)
        os.chmod(reader, 0o755)
        prepare_other_user(work, user)
        prepare_root_folders(work, user)
        mount_small_disk(work, copy, user)
        road = subprocess.Popen(
            ["setpriv", "--reuid", str(user.pw_uid), "--regid", str(user.pw_gid),
             "--clear-groups", sys.executable, os.path.abspath(__file__), "--as-user", work, copy,
             reader], env={"PATH": "/usr/bin:/bin"})
        walked = serve_other_user(work, road)
        return walk_with_shared_group(work, copy, reader) or walked
    finally:
        if os.path.ismount(small):
            subprocess.run(["umount", small])
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
