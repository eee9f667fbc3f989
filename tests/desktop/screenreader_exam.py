#!/usr/bin/python3
"""A student takes a subject exam by keyboard while this script reads, through the accessibility bus,
what a screen reader reads: the window's name, the question, the options and which is chosen, the
answer sheet's cells with their states, the clock's value and what is announced.

Run by run_desktop.sh inside its own X display, window manager and D-Bus session; the program
must be up. Any difference is printed and the exit code is 1."""

import re
import subprocess
import sys
import time

import pyatspi

failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + (": " + detail if detail else ""), flush=True)
    if not ok:
        failures.append(what)


def soon(condition, timeout=3.0):
    """Whether `condition` holds within `timeout` seconds: the bus delivers changes a moment after
    the key that made them."""
    end = time.time() + timeout
    while True:
        if condition():
            return True
        if time.time() > end:
            return False
        time.sleep(0.1)


def key(*names):
    for n in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", n], check=True)
        time.sleep(0.25)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)
    time.sleep(0.3)


def program(timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None:
                continue
            for j in range(app.childCount):
                w = app.getChildAtIndex(j)
                if w is not None and w.name.startswith("Oska07"):
                    return app
        time.sleep(0.3)
    return None


def showing(o):
    return o.getState().contains(pyatspi.STATE_SHOWING)


def state(o, s):
    return o.getState().contains(s)


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount) if app.getChildAtIndex(i) is not None]


def shown_window(app, name, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        for w in windows(app):
            if w.name == name and showing(w):
                return w
        time.sleep(0.2)
    return None


def walk(o):
    yield o
    for i in range(o.childCount):
        c = o.getChildAtIndex(i)
        if c is not None:
            yield from walk(c)


def find(window, role, prefix):
    for o in walk(window):
        if o.getRoleName() == role and o.name.startswith(prefix):
            return o
    return None


def focused(window):
    for o in walk(window):
        if state(o, pyatspi.STATE_FOCUSED) and o is not window:
            return o
    return None


def tab_to(window, name, limit=30):
    """Tab through the window's stops until the focused control is `name`."""
    met = []
    for _ in range(limit):
        f = focused(window)
        if f is not None and f.name == name:
            return True
        met.append(f.name if f is not None else "-")
        key("Tab")
    print("     Tab met: " + " | ".join(met[:12]))
    return False


def text_of(o):
    try:
        t = o.queryText()
        return t.getText(0, t.characterCount)
    except NotImplementedError:
        return ""


def main():
    app = program()
    check("the program is on the accessibility bus", app is not None)
    if app is None:
        return
    login = shown_window(app, "Oska07 — Entrada")
    check("the login window is named", login is not None, ", ".join(w.name for w in windows(app)))
    if login is None:
        return
    field = focused(login)
    check("the key field has the focus and its name", field is not None and field.name == "Clave de usuario",
          field.name if field else "nothing focused")
    type_text("lector1")
    key("Return")
    registration = shown_window(app, "Oska07 — Registro")
    check("a new key opens the registration", registration is not None)
    check("the login window under it is not showing", not showing(login))
    f = focused(registration)
    check("the confirmation field has the focus", f is not None and f.name == "Confirmar clave de usuario",
          f.name if f else "nothing focused")
    type_text("lector1")
    key("Tab")
    f = focused(registration)
    check("Tab reaches the name field", f is not None and f.name == "Nombre completo", f.name if f else "")
    type_text("Ana Lectora")
    key("Return")
    menu = shown_window(app, "Oska07 — Menú principal")
    check("the registration leads to the main menu", menu is not None)
    if menu is None:
        return
    check("Tab reaches the exams", tab_to(menu, "Exámenes"))
    key("Return")
    chooser = shown_window(app, "Oska07 — Exámenes")
    check("the exam chooser opens", chooser is not None)
    if chooser is None:
        return
    check("Tab reaches the analytical exam", tab_to(chooser, "Pensamiento Analítico"))
    key("Return")
    exam = shown_window(app, "Oska07 — Examen de Pensamiento Analítico", timeout=30)
    check("the exam window is named after its subject", exam is not None)
    if exam is None:
        return
    time.sleep(1.5)
    check("the chooser under the exam is not showing", not showing(chooser))
    check("the menu under the exam is not showing", not showing(menu))

    statement = find(exam, "text", "Pregunta")
    check("the statement is readable text", statement is not None and len(text_of(statement).strip()) > 0,
          repr(text_of(statement)[:60]) if statement else "no statement")
    language = statement.queryText().getAttributes(0)[0] if statement else ""
    check("the statement declares Spanish", "language:es-MX" in language, language)
    options = [find(exam, "radio button", "Opción %s: " % l) for l in "ABCD"]
    shown = [o for o in options if o is not None and showing(o)]
    check("three or four options are radio buttons with their texts", len(shown) >= 3
          and all(len(o.name) > len("Opción A: ") for o in shown), "; ".join(o.name[:40] for o in shown))
    check("no option is chosen yet", not any(state(o, pyatspi.STATE_CHECKED) for o in shown))

    cells = [find(exam, "push button", "Pregunta %d:" % n) for n in range(1, 26)]
    check("25 cells, each named", all(c is not None for c in cells))
    check("every cell is unanswered", all(c.name.endswith("sin contestar") for c in cells if c))
    check("cell 1 is the focused one", cells[0] is not None and state(cells[0], pyatspi.STATE_FOCUSED)
          and not any(state(c, pyatspi.STATE_FOCUSED) for c in cells[1:] if c))

    clock = find(exam, "label", "Tiempo restante")
    first = clock.name if clock else ""
    check("the clock tells its value", re.fullmatch(r"Tiempo restante: 2[0-4] minutos( \d+ segundos?)?", first)
          is not None, first)
    time.sleep(2.2)
    second = clock.name if clock else ""
    check("the clock's value is read anew when asked", second != first, first + " → " + second)

    announcer = find(exam, "notification", "")
    check("the exam has an announcer", announcer is not None)
    check("the first question was announced with its options",
          announcer is not None and announcer.name.startswith("Pregunta 1 de 25: sin contestar. ")
          and "Opción A: " in announcer.name, announcer.name[:80] if announcer else "")

    key("b")
    check("B is chosen", soon(lambda: state(options[1], pyatspi.STATE_CHECKED)
                              and not state(options[0], pyatspi.STATE_CHECKED)))
    check("cell 1 reads answered B", soon(lambda: cells[0].name == "Pregunta 1: contestada B"), cells[0].name)
    check("the choice is announced", soon(lambda: announcer.name.startswith("Opción B elegida en la pregunta 1")), announcer.name)
    key("m")
    check("M marks cell 1", soon(lambda: cells[0].name == "Pregunta 1: contestada B, marcada"), cells[0].name)
    key("Escape", "Right")  # Esc closes a passage, when the question has one; the arrows move
    time.sleep(0.5)
    check("Right makes cell 2 the focused one", soon(lambda: state(cells[1], pyatspi.STATE_FOCUSED)
                                                      and not state(cells[0], pyatspi.STATE_FOCUSED)),
          "focused: " + ", ".join(c.name for c in cells if c and state(c, pyatspi.STATE_FOCUSED))
          + "; focus on " + (focused(exam).name if focused(exam) else "nothing"))
    check("the move is announced", soon(lambda: announcer.name.startswith("Pregunta 2 de 25: sin contestar. ")), announcer.name[:60])
    check("no option is chosen on question 2",
          soon(lambda: not any(state(o, pyatspi.STATE_CHECKED) for o in options if o)))
    key("c")
    check("C is chosen on question 2", soon(lambda: state(options[2], pyatspi.STATE_CHECKED)))
    check("cell 2 reads answered C", soon(lambda: cells[1].name == "Pregunta 2: contestada C"), cells[1].name)
    key("Escape", "Left")
    time.sleep(0.5)
    check("back on question 1, B is still chosen", soon(lambda: state(options[1], pyatspi.STATE_CHECKED)
                                                          and not state(options[2], pyatspi.STATE_CHECKED)))
    check("the flag and answer of cell 1 stay", soon(lambda: cells[0].name == "Pregunta 1: contestada B, marcada"), cells[0].name)

    # Grading with two answers: first the summary of what is left, a window of its own; "Calificar
    # ahora" there is refused, and the notice is a window of its own, announced.
    check("Tab reaches the grade button", tab_to(exam, "Calificar"))
    key("Return")
    summary = shown_window(app, "Oska07 — Antes de calificar")
    check("the grade button opens the summary", summary is not None)
    if summary is not None:
        check("Tab reaches Calificar ahora", tab_to(summary, "Calificar ahora"))
        key("Return")
    notice = shown_window(app, "Oska07 — Aviso")
    check("the refusal opens a notice", notice is not None)
    if notice is not None:
        said = find(notice, "notification", "")
        check("the refusal is announced", said is not None and len(said.name) > 10, said.name if said else "")
        check("the exam under the notice is not showing", not showing(exam))
        key("Return")
        time.sleep(0.5)
        check("after the notice the exam shows again", soon(lambda: showing(exam)))


def finish():
    print("%d failed" % len(failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
    finish()
