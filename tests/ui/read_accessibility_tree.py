#!/usr/bin/python3
"""Reads the running program's windows the way a screen reader does, through
AT-SPI, and checks what it is told. Run by x11_session.sh inside the
program's dbus session.

  read_accessibility_tree.py main           the main window's controls; a conversion
                                            and the sign toggle, done through AT-SPI
  read_accessibility_tree.py dialog NAME    a window of role dialog named NAME
  read_accessibility_tree.py alert TEXT     an alert whose label holds TEXT
  read_accessibility_tree.py centre NAME    prints the screen centre "x y" of the control NAME
  read_accessibility_tree.py announce NAME TEXT
                                            prints "listening", then waits for the focused
                                            control NAME to be described anew as TEXT and
                                            told so (a description change; on Qt 6.8 and
                                            later an announcement of TEXT)

Exits 1 with a line naming the first thing that is wrong.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Marks that steer the display of a text and must not reach speech.
DISPLAY_MARKS = ("\u200b", "\u200e", "\u2068", "\u2069")

# Roles are compared as AT-SPI's enumeration, never by their names: those are
# at-spi2-core's own words and change between its versions ("push button"
# in 2.46, "button" in 2.56).
Role = Atspi.Role

# The main window as a screen reader must hear it, written out from the
# window's rules: (role, name, description or None when it does not matter).
MAIN_WINDOW = [
    (Role.PANEL, "Decimal to H M S", None),
    (Role.TEXT, "Right ascension in decimal degrees", None),
    (Role.PUSH_BUTTON, "Result, Decimal to H M S", None),
    (Role.LABEL, "Decimal to H M S result", None),
    (Role.PANEL, "Decimal to D M S", None),
    (Role.TEXT, "Declination in decimal degrees", None),
    (Role.PUSH_BUTTON, "Result, Decimal to D M S", None),
    (Role.LABEL, "Decimal to D M S result", None),
    (Role.PANEL, "H M S to Decimal", None),
    (Role.TEXT, "Hours", None),
    (Role.TEXT, "Minutes", None),
    (Role.TEXT, "Seconds", None),
    (Role.PUSH_BUTTON, "Result, H M S to Decimal", None),
    (Role.LABEL, "H M S to Decimal result", None),
    (Role.PANEL, "D M S to Decimal", None),
    (Role.PUSH_BUTTON, "Toggle Sign", "Declination sign: +"),
    (Role.LABEL, "Declination sign: +", None),
    (Role.TEXT, "Degrees", None),
    (Role.TEXT, "Arcminutes", None),
    (Role.TEXT, "Arcseconds", None),
    (Role.PUSH_BUTTON, "Result, D M S to Decimal", None),
    (Role.LABEL, "D M S to Decimal result", None),
    (Role.TEXT, "Texture corner string", None),
    (Role.PUSH_BUTTON, "String for Stellarium", None),
    (Role.PUSH_BUTTON, "Copy", None),
]


def readable(rows):
    """(role, name, ...) rows with each role as its name, for a message."""
    return [(row[0].value_nick, *row[1:]) for row in rows]


def fail(message):
    print(f"read_accessibility_tree: FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def wait_for(what, seconds=10):
    """The first true value of what(), tried every tenth of a second."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = what()
        except gi.repository.GLib.GError:
            found = None
        if found:
            return found
        time.sleep(0.1)
    return None


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "Orvessa":
            return app
    return None


def nodes(root):
    """Every accessible below root, depth first, in the order of the tree."""
    for i in range(root.get_child_count()):
        child = root.get_child_at_index(i)
        if child is None:
            continue
        yield child
        yield from nodes(child)


def find(root, role=None, name=None):
    for node in nodes(root):
        if (role is None or node.get_role() == role) and (name is None or node.get_name() == name):
            return node
    return None


def the_app():
    app = wait_for(application)
    if app is None:
        fail("no application named Orvessa on the accessibility bus")
    return app


def check_main():
    app = the_app()
    frame = wait_for(lambda: find(app, Role.FRAME, "Orvessa"))
    if frame is None:
        fail("no frame named Orvessa")
    heard = [(n.get_role(), n.get_name(), n.get_description()) for n in nodes(frame)]
    spoken = [(role, name, description) for role, name, description in heard
              if role in (Role.PANEL, Role.TEXT, Role.PUSH_BUTTON) or name.endswith(("result", ": +"))]
    wanted = [(role, name) for role, name, _ in MAIN_WINDOW]
    if [(role, name) for role, name, _ in spoken] != wanted:
        fail(f"the main window reads\n  {readable(spoken)}\nnot\n  {readable(wanted)}")
    for (role, name, description), (_, _, want) in zip(spoken, MAIN_WINDOW):
        if want is not None and description != want:
            fail(f"{role.value_nick} '{name}' is described as '{description}', not '{want}'")
    unnamed = [role.value_nick for role, name, _ in heard if role in (Role.TEXT, Role.PUSH_BUTTON, Role.PANEL) and not name]
    if unnamed:
        fail(f"unnamed: {unnamed}")
    # The corner box is read-only, not editable as well; the others are editable.
    for node in nodes(frame):
        if node.get_role() != Role.TEXT:
            continue
        states = node.get_state_set()
        read_only, editable = states.contains(Atspi.StateType.READ_ONLY), states.contains(Atspi.StateType.EDITABLE)
        want = (True, False) if node.get_name() == "Texture corner string" else (False, True)
        if (read_only, editable) != want:
            fail(f"box '{node.get_name()}' is read-only {read_only}, editable {editable}")

    # A conversion and the sign toggle through the screen reader's own calls.
    box = find(frame, Role.TEXT, "Right ascension in decimal degrees")
    if not Atspi.EditableText.set_text_contents(box, "123.456"):
        fail("the right ascension box took no text")
    find(frame, Role.PUSH_BUTTON, "Result, Decimal to H M S").do_action(0)
    result = "Decimal to H M S result: 8h 13m 49s"
    if not wait_for(lambda: find(frame, Role.LABEL, result)):
        fail(f"no label reads '{result}' after the conversion")
    toggle = find(frame, Role.PUSH_BUTTON, "Toggle Sign")
    toggle.do_action(0)
    if not wait_for(lambda: toggle.get_description() == "Declination sign: -"):
        fail(f"Toggle Sign is described as '{toggle.get_description()}' after a toggle")
    if not wait_for(lambda: find(frame, Role.LABEL, "Declination sign: -")):
        fail("the sign label does not read 'Declination sign: -'")


# What each dialog tells besides its controls: the Instructions window its
# help text, the About box's OK (which has the focus) the name and version.
DIALOG_TELLS = {
    "Instructions": (None, "Use this program to convert Decimal to RA and DEC and vice versa."),
    "About": ("OK", "Orvessa, Version "),
}


def check_dialog(name):
    app = the_app()
    dialog = wait_for(lambda: find(app, Role.DIALOG, name))
    if not dialog:
        roles = [(n.get_role_name(), n.get_name()) for n in nodes(app) if n.get_name() == name]
        fail(f"no dialog named '{name}' (found {roles})")
    control, told = DIALOG_TELLS[name]
    teller = dialog if control is None else find(dialog, Role.PUSH_BUTTON, control)
    if teller is None or told not in (teller.get_description() or ""):
        fail(f"the {name} window does not tell '{told}'")


def check_alert(text):
    app = the_app()
    alert = wait_for(lambda: find(app, Role.ALERT))
    if not alert:
        fail("no alert")
    if not any(text in (n.get_name() or "") for n in nodes(alert)):
        fail(f"the alert does not say '{text}'")
    for node in [alert, *nodes(alert)]:
        for said in (node.get_name() or "", node.get_description() or ""):
            if any(mark in said for mark in DISPLAY_MARKS):
                fail(f"the alert gives speech display marks: {said!r}")


def check_announce(name, text):
    """Waits, after "listening", for the control named name to be described
    anew as text while it has the focus, as a screen reader hears it; a
    focused push button must not claim to be the default one. The telling
    is the description's change, or an announcement of the text from the
    control (the program's way on Qt 6.8 and later)."""
    the_app()
    loop = GLib.MainLoop()
    heard = []

    def on_description(event):
        source = event.source
        if source is None or source.get_name() != name or source.get_description() != text:
            return
        if event.type.startswith("object:announcement") and event.any_data != text:
            return
        states = source.get_state_set()
        heard.append((states.contains(Atspi.StateType.FOCUSED), states.contains(Atspi.StateType.IS_DEFAULT)))
        loop.quit()

    listener = Atspi.EventListener.new(on_description)
    listener.register("object:property-change:accessible-description")
    listener.register("object:announcement")
    GLib.timeout_add_seconds(20, loop.quit)
    print("listening", flush=True)
    loop.run()
    if not heard:
        fail(f"'{name}' was never described as '{text}'")
    focused, is_default = heard[0]
    if not focused or is_default:
        fail(f"'{name}' described as '{text}': focused {focused}, default button {is_default}")


def print_centre(name):
    app = the_app()
    node = wait_for(lambda: find(app, None, name))
    if node is None:
        fail(f"no control named '{name}'")
    box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
    print(box.x + box.width // 2, box.y + box.height // 2)


def main(argv):
    commands = {"main": (check_main, 0), "dialog": (check_dialog, 1), "alert": (check_alert, 1),
                "centre": (print_centre, 1), "announce": (check_announce, 2)}
    if len(argv) < 2 or argv[1] not in commands or len(argv) != 2 + commands[argv[1]][1]:
        print(__doc__, file=sys.stderr)
        return 2
    command, _ = commands[argv[1]]
    command(*argv[2:])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
