#!/usr/bin/python3
"""A student chooses "Tamaño del texto" 125 % in the main menu by keyboard: the program starts again at
that size with the student still logged in, and a later login finds it kept; back to 100 % the
windows are as large as before. Sizes are what the window system reports for the menu window."""

import subprocess
import time

import pyatspi

import screenreader_exam as reader
from screenreader_exam import check, key, type_text


def window_size(title):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"],
                         capture_output=True, text=True).stdout.split()
    if not out:
        return None
    geometry = subprocess.run(["xdotool", "getwindowgeometry", out[-1]], capture_output=True, text=True).stdout
    for line in geometry.splitlines():
        if "Geometry:" in line:
            w, h = line.split("Geometry:")[1].strip().split("x")
            return int(w), int(h)
    return None


def shown_anywhere(name, timeout=30):
    """The showing window `name` of whichever copy of the program is on the bus now (a copy that
    started again is a new application there)."""
    end = time.time() + timeout
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            try:
                for w in reader.windows(desktop.getChildAtIndex(i)):
                    if w.name == name and reader.showing(w):
                        return w
            except Exception:
                pass  # a copy that has just ended
        time.sleep(0.3)
    return None


def menu_after_login(app, key_text, register):
    login = reader.shown_window(app, "Oska07 — Entrada")
    if login is None:
        return None
    type_text(key_text)
    key("Return")
    if register:
        registration = reader.shown_window(app, "Oska07 — Registro")
        if registration is None:
            return None
        type_text(key_text)
        key("Tab")
        type_text("Ana Grande")
        key("Return")
    return shown_anywhere("Oska07 — Menú principal")


def choose(menu, percent):
    ok = reader.tab_to(menu, "Tamaño del texto: %d %%" % percent)
    key("Return")
    return ok


started = []  # programs this script started, ended by their id at the end


def main():
    app = reader.program()
    check("the program is on the accessibility bus", app is not None)
    menu = menu_after_login(app, "grande1", register=True)
    check("a new student reaches the main menu", menu is not None)
    if menu is None:
        return
    time.sleep(0.5)
    before = window_size("Oska07 — Menú principal")
    check("the menu starts at 800 × 600", before == (800, 600), str(before))
    check("Tab reaches 125 % and Enter chooses it", choose(menu, 125))
    time.sleep(3)
    menu = shown_anywhere("Oska07 — Menú principal")  # the program started again
    check("the student is back in the main menu without typing the key again", menu is not None)
    if menu is None:
        return
    time.sleep(0.5)
    bigger = window_size("Oska07 — Menú principal")
    check("the menu is 125 % as large", bigger == (1000, 750), str(bigger))
    current = reader.find(menu, "push button", "Tamaño del texto: 125 %")
    check("125 % is offered as the student's size", current is not None)

    # Leaving and logging in again keeps the size: the exit button, a new start, the same key.
    check("Tab reaches Salir", reader.tab_to(menu, "Salir"))
    key("Return")
    time.sleep(2)
    started.append(subprocess.Popen([reader_program_path()], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, env=clean_environment()))
    app = reader.program(timeout=30)
    menu = menu_after_login(app, "grande1", register=False) if app else None
    check("the login at 125 % starts the program again at that size", menu is not None)
    if menu is None:
        return
    menu = shown_anywhere("Oska07 — Menú principal")
    time.sleep(0.5)
    kept = window_size("Oska07 — Menú principal")
    check("the size is kept for the student", kept == (1000, 750), str(kept))
    check("Tab reaches 100 %", choose(menu, 100))
    time.sleep(3)
    menu = shown_anywhere("Oska07 — Menú principal")
    time.sleep(0.5)
    back = window_size("Oska07 — Menú principal")
    check("back at 100 % the menu is 800 × 600 again", back == (800, 600), str(back))


def reader_program_path():
    import os
    return os.environ["OSKA_PROGRAM"]


def clean_environment():
    import os
    env = dict(os.environ)
    for v in ("OSKA07_TEXT_SIZE", "OSKA07_DESKTOP_SCALE", "OSKA07_KEY_FD", "QT_SCALE_FACTOR"):
        env.pop(v, None)
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    return env


if __name__ == "__main__":
    try:
        main()
    finally:
        for p in started:
            p.terminate()
    reader.finish()
