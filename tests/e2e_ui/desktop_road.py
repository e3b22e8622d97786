#!/usr/bin/env python3
"""The ordinary user's road with the staged program folder, on a real X server under a window
manager: install into a private home as a user who is not root, open puzzles from the desktop with
no copy running and then with one, check that the first window shows all its menus and its tool
bar, restart after a resize and find the new-puzzle wizard on top, then uninstall and find the home
as it was. Run as root (as CI does), the road is walked as the user "nobody".

Usage: desktop_road.py STAGED_FOLDER
"""

import os
import pwd
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import time

DISPLAYS = range(110, 120)
SCREEN = "1280x1024x24"
TIMEOUT = 60
# The main window, with the caption of a maximised puzzle when it shows one.
MAIN_TITLE = r"Quorvane( - \[.*\])?"
WIZARD_TITLE = "Create New Puzzle"
INSTALLER_TITLE = "Quorvane Installation"
UNINSTALL_TITLE = "Quorvane uninstall"
# What others make in a home while the road is walked: the window manager's own state and the
# font cache, which the system makes for any program that draws text.
NOT_OURS = (".cache/openbox", ".cache/fontconfig", ".local/state/openbox")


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
        for number in DISPLAYS:
            if os.path.exists("/tmp/.X%d-lock" % number):
                continue
            self.env["DISPLAY"] = ":%d" % number
            server = self.start("Xvfb", self.env["DISPLAY"], "-screen", "0", SCREEN, "-nolisten",
                                "tcp")
            try:
                wait_for("the X server", lambda: server.poll() is not None or
                         self.run("xprop", "-root", check=False) != "", 20)
            except RoadError:
                pass
            if server.poll() is None:
                break
        else:
            raise RoadError("no free display among :%d to :%d" % (DISPLAYS[0], DISPLAYS[-1]))
        self.start("openbox", "--sm-disable")
        wait_for("the window manager", lambda: "window id" in self.run(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False))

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
        """Opens a file as the file manager does; the program it starts keeps no pipe of ours."""
        try:
            opened = subprocess.run(["gio", "open", file], env=self.env, timeout=TIMEOUT,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            raise RoadError("gio open did not end")
        if opened.returncode != 0:
            raise RoadError("gio open could not open " + file)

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
    def __init__(self, work, stage):
        self.home = os.path.join(work, "home")
        self.stage = stage
        runtime = os.path.join(work, "run")
        self.env = {
            "PATH": "/usr/bin:/bin",
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": runtime,
            "LANG": "C.UTF-8",
        }
        self.channel = os.path.join(runtime, "qvn.control")
        self.desktop = Desktop(self.env)
        self.failures = []

    def check(self, condition, message):
        if not condition:
            self.failures.append(message)
            print("FAILED: " + message, flush=True)

    def request(self, verb, macro=""):
        """One request to the running program over its command channel; None without answer."""
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as channel:
                channel.settimeout(10)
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

    def install(self):
        installer = self.desktop.start(os.path.join(self.stage, "install"), "setup")
        # Welcome, Next; the folder offered, Install: the settings then name the new folder.
        self.desktop.press(INSTALLER_TITLE, "Return")
        self.desktop.press(INSTALLER_TITLE, "Return")
        settings = wait_for("the installed settings",
                            lambda: "InstallRoot" in self.user_settings() and self.user_settings())
        root = settings.split('"InstallRoot"="', 1)[1].split('"', 1)[0]
        self.check(root.startswith(self.home + "/"), "the program goes into the home: " + root)
        self.desktop.press(INSTALLER_TITLE, "Return")  # the variety of English
        wait_for("the variety of English", lambda: "British English" in self.user_settings())
        self.desktop.press(INSTALLER_TITLE, "Return")  # the shortcuts
        wait_for("the installation's record",
                 lambda: os.path.exists(os.path.join(root, "install.manifest")))
        self.desktop.press(INSTALLER_TITLE, "Return")  # Close starts the program
        wait_for("the installer to end", lambda: installer.poll() is not None)
        self.check(installer.returncode == 0, "the installer ends well")
        return root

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
                 lambda: self.desktop.active_window() == wizard, 10)
        stack = self.desktop.stacking()
        self.check(stack.index(wizard) > stack.index(main), "the wizard is over the main "
                   "window " + when)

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

    def uninstall(self, root):
        """Yes to each question of the uninstaller, and OK to its last box."""
        uninstaller = self.desktop.start(os.path.join(root, "uninstall"))
        while True:
            box = wait_for("the uninstaller's next box", lambda: uninstaller.poll() is not None or
                           self.desktop.windows(UNINSTALL_TITLE))
            if box is True:
                break
            self.desktop.press(None, "Return", box[0])
            wait_for("the box to close", lambda: box[0] not in self.desktop.windows(
                UNINSTALL_TITLE))
        self.check(uninstaller.returncode == 0, "the uninstaller ends well")

    def walk(self):
        self.desktop.open_display()
        puzzles = os.path.join(self.home, "My puzzles")
        os.mkdir(puzzles)
        for name in ("first", "second"):
            shutil.copyfile(os.path.join(self.stage, "Templates/Default.ctm"),
                            os.path.join(puzzles, name + ".qvn"))
        with open(os.path.join(puzzles, "damaged.qvn"), "wb") as file:
            file.write(b"not a puzzle at all")
        before = self.snapshot()
        root = self.install()
        main = self.first_window()
        self.restart_after_resize(root, main)
        self.open_from_desktop(puzzles)
        self.uninstall(root)
        after = self.snapshot()
        self.check(after == before, "the uninstallation leaves the home as it was; left: %s, "
                   "gone: %s" % (sorted(after - before), sorted(before - after)))


def walk_as_user(work, stage):
    road = Road(work, stage)
    try:
        road.walk()
    except RoadError as error:
        road.failures.append(str(error))
        print("FAILED: " + str(error), flush=True)
    finally:
        road.desktop.close()
    print("the road was walked; %d checks failed" % len(road.failures), flush=True)
    return 1 if road.failures else 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--as-user":
        return walk_as_user(sys.argv[2], sys.argv[3])
    stage = os.path.abspath(sys.argv[1])
    if not os.path.exists(os.path.join(stage, "install")):
        print("the staged program folder is not built")
        return 0
    work = tempfile.mkdtemp(prefix="qvroad-")
    try:
        if os.geteuid() != 0:
            for name in ("home", "run"):
                os.mkdir(os.path.join(work, name), 0o700)
            return walk_as_user(work, stage)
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
        for name in ("home", "run"):
            os.mkdir(os.path.join(work, name), 0o700)
            os.chown(os.path.join(work, name), user.pw_uid, user.pw_gid)
        return subprocess.run(
            ["setpriv", "--reuid", str(user.pw_uid), "--regid", str(user.pw_gid),
             "--clear-groups", sys.executable, os.path.abspath(__file__), "--as-user", work, copy],
            env={"PATH": "/usr/bin:/bin"}).returncode
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
