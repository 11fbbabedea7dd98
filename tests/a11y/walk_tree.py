#!/usr/bin/env python3
"""What a screen reader finds: starts the window on an X display (the test driver's
`readers` command), shows each view, panel and dialog in turn and walks the AT-SPI tree
of what is on the screen. Fails on an interactive control without a name, a table whose
columns have no real headings, a window that is no frame or dialog, or a control of the
calculator view still read while a panel covers it. Prints the controls read per view.

    walk_tree.py DRIVER [--list FILE]

Run it under a session bus and an X server:
    dbus-run-session -- xvfb-run -a python3 walk_tree.py build/tests/tarvelo_driver
"""
import os
import select
import subprocess
import sys
import tempfile
import time

try:
    import pyatspi
except ImportError:
    print("pyatspi is missing: apt-get install python3-pyatspi at-spi2-core")
    sys.exit(1)

STEPS = [
    ("计算器", "view calculator"),
    ("个人信息", "view profile"),
    ("纤程簿", "view diary"),
    ("月历", "view calendar"),
    ("曲线图", "view charts"),
    ("营养素构成图", "view split"),
    ("自定义添加", "panel custom"),
    ("营养素", "panel nutrients"),
    ("记录体重", "panel weight"),
    ("数据菜单", "dialog data"),
    ("关于", "dialog about"),
    ("帮助", "dialog help"),
    ("导出表格", "dialog export"),
    ("消息框", "dialog message"),
]

# What a user acts on: these are named, whatever else they are.
INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_LIST,
    pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_SLIDER, pyatspi.ROLE_DATE_EDITOR, pyatspi.ROLE_CHART,
    pyatspi.ROLE_MENU, pyatspi.ROLE_LINK,
}
# Their insides (cells, items, a combo box's list and line) are read through them.
OPAQUE = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX,
          pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_DATE_EDITOR}
# Controls of the calculator view: never read while a panel covers them.
CALCULATOR_ONLY = {"保存饮食和运动", "当天的饮食和运动", "食物大类", "搜索名称"}


def showing(obj):
    states = obj.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def role_name(obj):
    return obj.getRoleName()


def column_headings(obj):
    table = obj.queryTable()
    headings = []
    for c in range(table.nColumns):
        header = table.getColumnHeader(c)
        text = header.name if header is not None else ""
        headings.append(text or table.getColumnDescription(c) or "")
    return headings


def walk(obj, found, problems, depth=0):
    if depth > 40 or not showing(obj):
        return
    role = obj.getRole()
    focusable = obj.getState().contains(pyatspi.STATE_FOCUSABLE)
    if role in INTERACTIVE or (focusable and role not in (pyatspi.ROLE_LABEL,)):
        name = (obj.name or "").strip()
        line = f"{role_name(obj)}: {name or '（无名称）'}"
        if obj.description:
            line += f" — {obj.description}"
        if role in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
            headings = column_headings(obj)
            line += f" [列：{'、'.join(headings)}]"
            if not headings or any(not h or h.isdigit() for h in headings):
                problems.append(f"table without headings: {name or role_name(obj)} {headings}")
        found.append(line)
        if not name:
            problems.append(f"no name: {role_name(obj)} in {obj.parent.name if obj.parent else ''}")
    if role in OPAQUE:
        return
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            walk(child, found, problems, depth + 1)


class ChildrenHeard:
    """The children-changed events the window sends, as a screen reader's cache hears them."""

    def __init__(self):
        self.events = []
        # As a screen reader listens: Qt sends a child's removal only to those that listen to
        # state changes too.
        pyatspi.Registry.registerEventListener(self.heard, "object:children-changed",
                                               "object:state-changed")

    def heard(self, event):
        child = event.any_data
        name = child.name if child is not None else ""
        self.events.append((str(event.type), event.type.minor, name))

    def pump(self, seconds):
        from gi.repository import GLib
        deadline = time.time() + seconds
        context = GLib.MainContext.default()
        while time.time() < deadline:
            while context.iteration(False):
                pass
            time.sleep(0.02)


def find_app(pid, deadline):
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def read_until(driver, wanted, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        ready, _, _ = select.select([driver.stdout], [], [], 0.5)
        if not ready:
            if driver.poll() is not None:
                return False
            continue
        line = driver.stdout.readline().decode("utf-8", "replace").strip()
        if line == f"shown: {wanted}":
            return True
    return False


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    driver_path = sys.argv[1]
    list_path = sys.argv[sys.argv.index("--list") + 1] if "--list" in sys.argv else None
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1")
    with tempfile.TemporaryDirectory() as scratch:
        env["HOME"] = scratch
        env["XDG_DATA_HOME"] = os.path.join(scratch, "data")
        env["XDG_CONFIG_HOME"] = os.path.join(scratch, "config")
        driver = subprocess.Popen([driver_path, "readers", os.path.join(scratch, "mcm.db")],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
        report, problems = [], []
        try:
            if not read_until(driver, "calculator", 60):
                print("the window did not come up")
                return 1
            app = find_app(driver.pid, time.time() + 20)
            if app is None:
                print("the program is not on the accessibility bus")
                return 1
            children = ChildrenHeard()
            for title, command in STEPS:
                children.events.clear()
                driver.stdin.write((command + "\n").encode())
                driver.stdin.flush()
                if not read_until(driver, command.split()[1]):
                    problems.append(f"{title}: not shown")
                    continue
                children.pump(0.5)
                found, own = [], []
                windows = []
                for i in range(app.childCount):
                    window = app.getChildAtIndex(i)
                    if window is None or not showing(window):
                        continue
                    windows.append(f"{role_name(window)}: {window.name}")
                    if window.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG,
                                                pyatspi.ROLE_WINDOW, pyatspi.ROLE_MENU, pyatspi.ROLE_ALERT,
                                                pyatspi.ROLE_TOOL_TIP):
                        own.append(f"a top level read as {role_name(window)}: {window.name}")
                    walk(window, found, own)
                if title not in ("计算器", "自定义添加", "营养素", "记录体重", "数据菜单", "关于",
                                 "帮助", "导出表格", "消息框"):
                    covered = [line for line in found
                               if line.split(": ", 1)[1].split(" — ")[0].split(" [")[0]
                               in CALCULATOR_ONLY]
                    own += [f"covered but read: {line}" for line in covered]
                if command == "view calendar":
                    own += [f"under the calendar but read: {line}" for line in found
                            if line.split(": ", 1)[1].split(" — ")[0] in ("日记", "保存日记")]
                # A reader that keeps the window's children from before hears that those the
                # panel now covers are gone.
                if command == "view profile" and ("remove", "保存饮食和运动") not in [
                        (minor, name) for _, minor, name in children.events]:
                    own.append("not told that the calculator's controls went under the panel")
                if command == "dialog data" and not any(l.startswith("menu item: ") for l in found):
                    own.append("the data menu's items are not read")
                report.append(f"== {title} ({'; '.join(windows)}): {len(found)} controls")
                report += [f"  {line}" for line in found]
                problems += [f"{title}: {p}" for p in own]
                if command.startswith("dialog"):
                    driver.stdin.write(b"close\n")
                    driver.stdin.flush()
                    read_until(driver, "closed")
        finally:
            try:
                driver.stdin.write(b"quit\n")
                driver.stdin.flush()
                driver.wait(timeout=10)
            except Exception:
                driver.kill()
    text = "\n".join(report)
    print(text)
    if list_path:
        with open(list_path, "w", encoding="utf-8") as out:
            out.write(text + "\n")
    if problems:
        print("\nPROBLEMS:")
        print("\n".join(problems))
        return 1
    print("\nevery control is named, every table has headings")
    return 0


if __name__ == "__main__":
    sys.exit(main())
