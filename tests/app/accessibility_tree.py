#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Reads the window program's accessibility tree over AT-SPI, as Orca reads it, and fails on
# what a screen-reader user would miss. Run by accessibility_tree_test.sh, inside a display
# and a D-Bus session of its own:
#   accessibility_tree.py <window program>
# Starts the program (the demo: modules in its list), finds it on the accessibility bus,
# checks the main window, presses About through the accessibility interface as a reader
# would, checks the About window, and ends the program.

import os
import subprocess
import sys
import time

import pyatspi

CAPTION = "Zorvan WiFi Configurator"
WEB_HOST = "www.zorvan.example"
WAIT_SECONDS = 20

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def wait_for(find, what, process=None):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        if process is not None and process.poll() is not None:
            sys.exit(f"FAIL: the program ended (status {process.returncode}) before {what} appeared")
        time.sleep(0.1)
    sys.exit(f"FAIL: {what} did not appear within {WAIT_SECONDS} s")


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from descendants(child)


def find(node, role, name=None):
    for child in descendants(node):
        if child.getRole() == role and (name is None or child.name == name):
            return child
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def label_names(node):
    """What a reader speaks for a control besides its name: the labels it is labelled by."""
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def describe(node):
    return f"{node.getRoleName()} '{node.name}'"


def check_reachable_controls_named(window):
    """Every control that takes the focus is spoken with a name or a label."""
    for node in descendants(window):
        state = node.getState()
        if state.contains(pyatspi.STATE_FOCUSABLE) and showing(node):
            check(node.name or any(label_names(node)), f"{describe(node)} has no name")
        if node.getRole() == pyatspi.ROLE_IMAGE and showing(node):
            check(node.name, "a picture has no name")


def press(node):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) in ("Press", "press"):
            actions.doAction(i)
            return True
    return False


def check_main_window(app):
    window = wait_for(lambda: find(app, pyatspi.ROLE_FRAME, CAPTION), "the main window as a frame")
    check(find(app, pyatspi.ROLE_FILLER, CAPTION) is None, "the main window is a filler")
    devices = find(window, pyatspi.ROLE_TREE)
    if check(devices is not None, "no device list"):
        check(devices.name == "HID devices", f"the device list is named '{devices.name}'")
        check(devices.description, "the device list has no description")
    security = find(window, pyatspi.ROLE_COMBO_BOX)
    if check(security is not None, "no security box"):
        check("WiFi security:" in label_names(security),
              f"the security box is labelled by {label_names(security)}")
    for caption in ("Load", "Save", "Scan", "About", "Close"):
        button = find(window, pyatspi.ROLE_PUSH_BUTTON, caption)
        if check(button is not None, f"no button '{caption}'"):
            check(button.description, f"the button '{caption}' has no description")
    check_reachable_controls_named(window)
    return window


def check_about_window(app, window):
    about = find(window, pyatspi.ROLE_PUSH_BUTTON, "About")
    if not check(about is not None and press(about), "About cannot be pressed"):
        return
    dialog = wait_for(lambda: find(app, pyatspi.ROLE_DIALOG, CAPTION), "the About window as a dialog")
    link = find(dialog, pyatspi.ROLE_LINK)
    if check(link is not None, "the About window has no link"):
        check(link.name == WEB_HOST, f"the link is named '{link.name}'")
        check(link.getState().contains(pyatspi.STATE_FOCUSABLE), "the link cannot take the focus")
        check(link.queryAction().nActions > 0, "the link has no action")
    check(find(dialog, pyatspi.ROLE_IMAGE, "Zorvan logo") is not None, "the logo is not named")
    check_reachable_controls_named(dialog)


def main():
    program = sys.argv[1]
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen([program], env=environment)
    try:
        name = os.path.basename(program)
        desktop = pyatspi.Registry.getDesktop(0)
        app = wait_for(
            lambda: next((a for a in (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
                          if a is not None and a.name == name), None),
            f"{name} on the accessibility bus", process)
        window = check_main_window(app)
        check_about_window(app, window)
    finally:
        process.terminate()
        process.wait()
    for failure in failures:
        print(f"FAIL: {failure}")
    if not failures:
        print("the accessibility tree reads as it should")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
