#!/usr/bin/python3
"""Pagra as a screen reader meets it: through AT-SPI alone.

Starts Pagra on two files it writes, under an X server, a session bus and
an accessibility bus of its own, and reads through AT-SPI what a listener
hears: the window title, the viewer windows' captions, the entries of the
file list and the tabs, the five status panels and the lines of the hex
page, checked against the files' bytes, chooses an encoding with a click on
its panel, and asks the pages for the extents of ranges reaching far outside
their text. Then it works Pagra as a listener does, with keys sent through
AT-SPI: Page Down, Ctrl+T to the text view, Ctrl+F with a search text and
Enter, and reads the result's message box.

    atspi_check.py PAGRA [--tree]

--tree prints the accessible tree once Pagra is up. Exit status 77: the
X server, the buses or Python's AT-SPI bindings are not installed.
"""


import locale
import os
import shutil
import sys
import tempfile
import time
import warnings

sys.dont_write_bytecode = True  # run from the source tree: leave nothing in it
from atspi_session import AT_SPI_BUS_LAUNCHER, Failure, Reader, Session, dump, skip  # noqa: E402

BLOCK = 384


# ------------------------------------------------------------ the files

def first_file():
    """Short text that fits one block."""
    return b"Hello, listener.\r\nA second line\x01\x7f\xe9 and bytes.\n"


FAR_NEEDLE = b"the far end"
FAR_BLOCKS = 40000


def second_file():
    """Lines, a needle in the second block, odd bytes in the third; then
    filler up to a second needle some thousand blocks on, for a long search."""
    lines = b"".join(b"Line %04d of the second file.\n" % i for i in range(25))
    data = bytearray(lines[:900])
    data[700:706] = b"needle"
    data += bytes(range(1, 101))  # control bytes, '.' in the character column
    data += b"-" * (FAR_BLOCKS * BLOCK - len(data))
    return bytes(data) + FAR_NEEDLE


def hex_lines(block):
    """The lines of a hex page as a listener should hear them."""
    lines = []
    for at in range(0, len(block), 16):
        part = block[at:at + 16]
        hexes = " ".join(f"{b:02x}" for b in part)
        chars = "".join(chr(b) if 0x20 <= b <= 0x7e else "." for b in part)
        lines.append(f"{hexes}  {chars}")
    return lines


def memo_text(block):
    """The text view's text: the bytes up to the first zero, Latin-1, with
    CR LF and a lone CR as line ends."""
    text = block.split(b"\0", 1)[0].decode("latin-1")
    return text.replace("\r\n", "\n").replace("\r", "\n")


# ------------------------------------------------------------------ checks

KEY_PAGE_DOWN = 0xff56
KEY_RETURN = 0xff0d
KEY_T = ord("t")
KEY_F = ord("f")


def run(pagra, tree):
    if not AT_SPI_BUS_LAUNCHER:
        skip("at-spi-bus-launcher (at-spi2-core) is not installed")
    for tool in ("Xvfb", "dbus-daemon", "xdotool"):
        if not shutil.which(tool):
            skip(f"{tool} is not installed")
    try:
        import gi
        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError):
        skip("Python's AT-SPI bindings (python3-gi, gir1.2-atspi-2.0) are not installed")

    warnings.simplefilter("ignore", DeprecationWarning)
    work = tempfile.mkdtemp(prefix="pagra-atspi.")
    session = Session(work)
    r = None
    try:
        names = [os.path.join(work, "first file.txt"), os.path.join(work, "second.bin")]
        contents = [first_file(), second_file()]
        for name, data in zip(names, contents):
            with open(name, "wb") as f:
                f.write(data)

        session.start_x()
        session.start_buses()
        # The bindings find the buses through the environment they start in.
        for var in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[var] = session.env[var]
        from gi.repository import Atspi
        Atspi.init()

        pagra_proc = session.start_pagra(pagra, names)
        r = Reader(Atspi, pagra_proc.pid)
        started = time.monotonic()

        def running():
            if pagra_proc.poll() is not None:
                raise Failure(f"Pagra ended with status {pagra_proc.returncode}")
            return True

        app = r.poll(lambda: running() and r.app(), 30, "Pagra on the accessibility bus")
        frame = r.poll(lambda: next(iter(r.find_all(app, Atspi.Role.FRAME, showing=True)), None), 20,
                       "the main window")
        # There is no window manager to give the main window the keyboard
        # focus, as a desktop does when a program starts and when a dialog
        # closes: do it by hand.
        def focus_main():
            session.focus_window(pagra_proc.pid, "^Pagra$")
            r.poll(lambda: frame.get_state_set().contains(Atspi.StateType.ACTIVE), 10, "the main window to be active")

        r.focus_main = focus_main
        focus_main()
        r.poll(lambda: len(r.find_all(frame, Atspi.Role.TEXT, lambda n: n.startswith("Offset "))) == 2, 20,
               "two hex pages")
        print(f"atspi_check: Pagra readable over AT-SPI {time.monotonic() - started:.2f} s after its start")
        if tree:
            dump(r, app)

        # One round trip: a question the bindings cannot answer from a cache.
        page = r.find_all(frame, Atspi.Role.TEXT, lambda n: n.startswith("Offset "))[0]
        t0 = time.perf_counter()
        for _ in range(100):
            Atspi.Text.get_character_count(page)
        round_trip = (time.perf_counter() - t0) / 100 * 1000

        check_static(r, frame, names, contents)
        check_encoding_menu(r, app, frame, names)
        check_range_extents(r, frame)
        check_paging(r, frame, names, contents)
        check_find(r, app, frame, contents)
        check_long_search(r, app, frame, contents)
        print(f"atspi_check: one AT-SPI round trip takes {round_trip:.2f} ms")
        print(f"atspi_check: {r.checks} checks passed")
        return 0
    except Failure as e:
        print(f"atspi_check: FAIL: {e}", file=sys.stderr)
        try:
            if r is not None and r.app() is not None:
                print("atspi_check: the accessible tree at the failure:", file=sys.stderr)
                dump(r, r.app(), sys.stderr)
        except Exception as e:  # Pagra may be too busy to answer
            print(f"atspi_check: the accessible tree could not be read: {e}", file=sys.stderr)
        session.stop()
        sys.stderr.write(session.output())
        return 1
    finally:
        session.stop()
        shutil.rmtree(work, ignore_errors=True)


def locale_encoding():
    """The encoding new windows start with: UTF-8 where the locale's codeset
    is UTF-8, in any spelling, else Latin-1. Pagra runs in this environment."""
    locale.setlocale(locale.LC_CTYPE, "")
    codeset = locale.nl_langinfo(locale.CODESET).lower().replace("-", "").replace("_", "")
    return "UTF-8" if codeset == "utf8" else "Latin-1"


def viewer_of(r, page):
    """The viewer window a page lies in: the nearest ancestor with a caption."""
    node = page.get_parent()
    while node is not None and node.get_role() not in (r.Atspi.Role.INTERNAL_FRAME, r.Atspi.Role.WINDOW,
                                                         r.Atspi.Role.FRAME):
        node = node.get_parent()
    return node


def check_static(r, frame, names, contents):
    Atspi = r.Atspi
    r.equal(frame.get_name(), "Pagra", "the main window's title")

    # The viewer windows, named by their captions, the files' names alone;
    # each holds its hex page.
    pages = r.find_all(frame, Atspi.Role.TEXT, lambda n: n.startswith("Offset "))
    captions = sorted(viewer_of(r, p).get_name() for p in pages)
    r.equal(captions, sorted(names), "the viewer windows' captions")
    for page in pages:
        name = viewer_of(r, page).get_name()
        data = contents[names.index(name)]
        r.equal(page.get_name(), "Offset 0", f"the name of {name}'s page")
        r.equal(r.text(page), "\n".join(hex_lines(data[:BLOCK])), f"the hex page of {name}")
        # A screen reader reads a page line by line.
        lines = hex_lines(data[:BLOCK])
        start = 0
        for k, line in enumerate(lines):
            # Qt answers the older call that screen readers fall back on.
            got = Atspi.Text.get_text_at_offset(page, start + 3, Atspi.TextBoundaryType.LINE_START)
            r.equal((got.content.rstrip("\n"), got.start_offset), (line, start), f"line {k} of {name}'s page")
            start += len(line) + 1

    # The file list and the tabs: entry names, the active file first.
    entries = [os.path.basename(n) for n in reversed(names)]
    combo = r.find_all(frame, Atspi.Role.COMBO_BOX)
    r.equal(len(combo), 1, "one file list")
    r.equal(r.labels(combo[0]), ["Open files"], "the file list's label")
    items = [n.get_name() for n in r.find_all(combo[0], Atspi.Role.LIST_ITEM)]
    r.equal(items, entries, "the file list's entries")
    tab_lists = r.find_all(frame, Atspi.Role.PAGE_TAB_LIST)
    r.equal(len(tab_lists), 1, "one row of tabs")
    r.equal(r.labels(tab_lists[0]), ["Open file tabs"], "the tabs' label")
    tabs = [n.get_name() for n in r.find_all(tab_lists[0], Atspi.Role.PAGE_TAB)]
    r.equal(tabs, entries, "the tabs")

    # The status panels of the active file, the last opened.
    active = names[-1]
    panels = {n.get_name().split(":")[0]: n.get_name()
              for n in r.find_all(frame, Atspi.Role.LABEL,
                                  lambda s: s.split(":")[0] in ("Hint", "File name", "Block offset", "File size",
                                                                "Encoding"))}
    r.equal(sorted(panels), ["Block offset", "Encoding", "File name", "File size", "Hint"], "the five status panels")
    r.equal(panels["File name"], "File name: " + active, "the file name panel")
    r.equal(panels["Block offset"], "Block offset: 0", "the block offset panel")
    r.equal(panels["File size"], f"File size: {len(contents[-1])}", "the file size panel")
    r.equal(panels["Encoding"], "Encoding: " + locale_encoding(), "the encoding panel")

    # Tool buttons by what they do.
    buttons = {n.get_name() for n in r.find_all(frame, Atspi.Role.PUSH_BUTTON)}
    for want in ("Open", "Page Up", "Page Down", "Find ...", "Go to ...", "hex/text view"):
        r.check(want in buttons, f"a button named {want!r} among {sorted(buttons)}")


ENCODINGS = ["UTF-8", "Latin-1", "UTF-16LE", "UTF-16BE"]


def check_encoding_menu(r, app, frame, names):
    """A click on the encoding panel pops up the encodings over it; the one
    chosen is the active window's, and the captions stay the files' names."""
    Atspi = r.Atspi
    panel = r.find_all(frame, Atspi.Role.LABEL, lambda n: n.split(":")[0] == "Encoding")[0]
    start = panel.get_name().partition(": ")[2]
    choice = next(e for e in ENCODINGS if e != start)
    r.click(panel)

    def items():
        found = [n for n in r.find_all(app, None, lambda n: n in ENCODINGS, showing=True)
                 if n.get_role() in (Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM, Atspi.Role.RADIO_MENU_ITEM)]
        return found if len(found) == len(ENCODINGS) else None

    shown = r.poll(items, 10, "the encodings popped up by a click on the encoding panel")
    r.equal([n.get_name() for n in shown], ENCODINGS, "the encodings offered")
    ticked = [n.get_name() for n in shown if n.get_state_set().contains(Atspi.StateType.CHECKED)]
    r.equal(ticked, [start], "the encoding ticked")
    item = next(n for n in shown if n.get_name() == choice)
    at = panel.get_extents(Atspi.CoordType.SCREEN)
    got = item.get_extents(Atspi.CoordType.SCREEN)
    r.check(got.y + got.height <= at.y, f"the item {choice} {rect_text(got)} above the panel {rect_text(at)}")
    r.click(item)
    r.poll(lambda: panel.get_name() == "Encoding: " + choice, 10, f"the encoding panel to say {choice}")
    r.check(True, "the encoding chosen in the panel's menu")
    r.poll(lambda: not items(), 10, "the encodings' menu to close")
    pages = r.find_all(frame, Atspi.Role.TEXT, lambda n: n.startswith("Offset "))
    r.equal(sorted(viewer_of(r, p).get_name() for p in pages), sorted(names), "the captions after the choice")
    r.focus_main()


INT_MAX = 2 ** 31 - 1
INT_MIN = -2 ** 31


def check_range_extents(r, frame):
    """A screen reader may ask for the extents of any range of the page,
    also one far beyond its text: the answer covers the page's own
    characters and comes at once, and Pagra goes on answering."""
    Atspi = r.Atspi
    page = r.find_all(frame, Atspi.Role.TEXT, lambda n: n.startswith("Offset "), showing=True)[0]
    whole = check_far_ranges(r, page, "the hex page")
    extent = page.get_extents(Atspi.CoordType.SCREEN)
    r.check(whole.x >= extent.x and whole.y >= extent.y and whole.x + whole.width <= extent.x + extent.width
            and whole.y + whole.height <= extent.y + extent.height,
            f"the page's text {rect_text(whole)} within the page {rect_text(extent)}")


def check_far_ranges(r, node, what):
    """Asks node for the extents of ranges reaching far outside its text;
    returns the extents of the whole text."""
    Atspi = r.Atspi
    Text = Atspi.Text
    screen = Atspi.CoordType.SCREEN
    count = Text.get_character_count(node)
    whole = Text.get_range_extents(node, 0, count, screen)
    r.check(whole.width > 0 and whole.height > 0, f"the extents of {what}'s text: {rect_text(whole)}")
    # Should the range be walked offset by offset, the call gets no answer
    # before D-Bus gives up on it (its default timeout, which the bindings
    # keep).
    for start, end, want in ((0, INT_MAX, whole), (INT_MIN, INT_MAX, whole), (INT_MIN, count, whole),
                             (count + 1, INT_MAX, None), (INT_MIN, -2, None)):
        t0 = time.perf_counter()
        try:
            got = Text.get_range_extents(node, start, end, screen)
        except Exception as e:  # GLib.Error: no answer in time
            raise Failure(f"GetRangeExtents({start}, {end}) on {what} of {count} characters: no answer ({e})")
        took = (time.perf_counter() - t0) * 1000
        if want is None:
            r.check(got.width <= 0 or got.height <= 0,
                    f"GetRangeExtents({start}, {end}) on {what}, outside the text: {rect_text(got)}")
        else:
            r.equal(rect_text(got), rect_text(want), f"GetRangeExtents({start}, {end}) on {what}")
        if (start, end) == (0, INT_MAX):
            print(f"atspi_check: GetRangeExtents(0, 2^31-1) on {what} answered in {took:.2f} ms")
    r.equal(Text.get_character_count(node), count, f"{what}'s character count after the range requests")
    return whole


def rect_text(rect):
    return f"{rect.width}x{rect.height}+{rect.x}+{rect.y}"


def active_page(r, frame, role, name):
    pages = r.find_all(frame, role, name, showing=True)
    return pages[0] if len(pages) == 1 else None


def check_paging(r, frame, names, contents):
    Atspi = r.Atspi
    data = contents[-1]
    r.key(KEY_PAGE_DOWN)
    page = r.poll(lambda: active_page(r, frame, Atspi.Role.TEXT, "Offset 384"), 10,
                  "the hex page named Offset 384 after Page Down")
    want = "\n".join(hex_lines(data[BLOCK:2 * BLOCK]))
    r.poll(lambda: r.text(page) == want, 10, "the second block's lines on the hex page")
    r.check(True, "the second block's lines")
    r.poll(lambda: r.find_all(frame, Atspi.Role.LABEL, "Block offset: 384"), 10, "the block offset panel at 384")
    r.check(True, "the block offset panel after Page Down")

    r.key(KEY_T, ("ctrl",))
    memo = r.poll(lambda: next((n for n in r.find_all(frame, Atspi.Role.TEXT, "Offset 384", showing=True)
                                if n.get_description() == "Text view"), None), 10,
                  "the text view named Offset 384 after Ctrl+T")
    r.check(memo.get_state_set().contains(Atspi.StateType.READ_ONLY) or
            not memo.get_state_set().contains(Atspi.StateType.EDITABLE), "the text view is read-only")
    r.poll(lambda: r.text(memo) == memo_text(data[BLOCK:2 * BLOCK]), 10, "the second block as text")
    r.check(True, "the text view's text")
    check_far_ranges(r, memo, "the text view")


def check_find(r, app, frame, contents):
    Atspi = r.Atspi
    r.key(KEY_F, ("ctrl",))
    dialog = r.poll(lambda: next(iter(r.find_all(app, Atspi.Role.DIALOG, "Search", showing=True)), None), 10,
                    "the search dialog")
    edit = r.poll(lambda: next(iter(r.find_all(dialog, Atspi.Role.TEXT)), None), 10, "the search text box")
    r.equal(edit.get_name(), "Please enter string to look for:", "the search box's name")
    r.equal(r.labels(edit), ["Please enter string to look for:"], "the search box's label")
    r.poll(lambda: edit.get_state_set().contains(Atspi.StateType.FOCUSED), 10, "the focus in the search box")
    r.type_text("needle")
    r.poll(lambda: r.text(edit) == "needle", 10, "the typed search text")
    r.check(True, "the typed search text")
    r.key(KEY_RETURN)
    offset = contents[-1].index(b"needle")
    alert = r.poll(lambda: next(iter(r.find_all(app, Atspi.Role.ALERT, showing=True)), None), 10,
                   "the search result's message box")
    heard = [alert.get_name()] + [n.get_name() for n in r.find_all(alert, Atspi.Role.LABEL)]
    r.check(f"Found at: {offset}" in heard, f"'Found at: {offset}' among {heard}")
    ok = next(iter(r.find_all(alert, Atspi.Role.PUSH_BUTTON, "OK")), None)
    r.check(ok is not None, "an OK button on the message box")
    r.key(KEY_RETURN)
    r.poll(lambda: not r.find_all(app, Atspi.Role.ALERT, showing=True), 10, "the message box to close")
    r.focus_main()
    r.poll(lambda: active_page(r, frame, Atspi.Role.TEXT, "Offset 384"), 10, "the text view after the search")
    r.check(True, "the view after the search")


def search(r, app, text):
    """Ctrl+F, the text, Enter; waits for the result and closes it with
    Enter. Returns the message and the seconds from Enter to the message."""
    Atspi = r.Atspi
    r.key(KEY_F, ("ctrl",))
    dialog = r.poll(lambda: next(iter(r.find_all(app, Atspi.Role.DIALOG, "Search", showing=True)), None), 10,
                    "the search dialog")
    edit = r.poll(lambda: next(iter(r.find_all(dialog, Atspi.Role.TEXT, showing=True)), None), 10,
                  "the search text box")
    r.poll(lambda: edit.get_state_set().contains(Atspi.StateType.FOCUSED), 10, "the focus in the search box")
    r.type_text(text)
    r.poll(lambda: r.text(edit) == text, 10, "the typed search text")
    r.key(KEY_RETURN)
    started = time.monotonic()
    alert = r.poll(lambda: next(iter(r.find_all(app, Atspi.Role.ALERT, showing=True)), None), 60,
                   "the search result's message box")
    took = time.monotonic() - started
    heard = [n.get_name() for n in r.find_all(alert, Atspi.Role.LABEL)]
    r.key(KEY_RETURN)
    r.poll(lambda: not r.find_all(app, Atspi.Role.ALERT, showing=True), 10, "the message box to close")
    r.focus_main()
    return heard, took


def check_long_search(r, app, frame, contents):
    """A search through thousands of blocks tells the listener of a few
    pages on its way, not of every block."""
    Atspi = r.Atspi
    offset = contents[-1].index(FAR_NEEDLE)
    seen = {"hex": 0, "text": 0}
    view = ["hex"]

    def heard(event):
        src = event.source
        if src is not None and src.get_role() == Atspi.Role.TEXT and src.get_name().startswith("Offset "):
            seen[view[0]] += 1

    listener = Atspi.EventListener.new(heard)
    kinds = ("object:text-changed:insert", "object:text-changed:delete", "object:property-change:accessible-name")
    for kind in kinds:
        listener.register(kind)
    try:
        for name, switch in (("text", False), ("hex", True)):
            if switch:
                r.key(KEY_T, ("ctrl",))
                r.poll(lambda: next(iter(r.find_all(frame, Atspi.Role.TEXT, lambda n: n.startswith("Offset ")
                                                    and not n.endswith(" 0"), showing=True)))
                       .get_description() == "Hex view", 10, "the hex view")
            # Back to the start of the file: Ctrl+G, 1, Enter.
            r.key(ord("g"), ("ctrl",))
            goto = r.poll(lambda: next(iter(r.find_all(app, Atspi.Role.DIALOG, "Go to ...", showing=True)), None),
                          10, "the go-to dialog")
            edit = r.poll(lambda: next(iter(r.find_all(goto, Atspi.Role.TEXT, showing=True)), None), 10,
                          "the go-to box")
            r.equal(edit.get_name(), "Please insert position to jump to:", "the go-to box's name")
            r.poll(lambda: edit.get_state_set().contains(Atspi.StateType.FOCUSED), 10, "the focus in the go-to box")
            r.type_text("1")
            r.poll(lambda: r.text(edit) == "1", 10, "the typed position")
            r.key(KEY_RETURN)
            r.poll(lambda: r.find_all(frame, Atspi.Role.LABEL, "Block offset: 0"), 10, "the first block")
            r.poll(lambda: not r.find_all(app, Atspi.Role.DIALOG, "Go to ...", showing=True), 10, "the go-to dialog to close")
            r.focus_main()
            Reader.pump(0.3)
            view[0] = name
            seen[name] = 0
            messages, took = search(r, app, FAR_NEEDLE.decode())
            r.check(f"Found at: {offset}" in messages, f"'Found at: {offset}' among {messages}")
            Reader.pump(0.5)
            print(f"atspi_check: a search through {FAR_BLOCKS} blocks in the {name} view took {took:.2f} s "
                  f"and sent {seen[name]} page events")
            if name == "hex":
                # One report is a name change and the old text out, the new in.
                r.check(0 < seen[name] <= 3 * (took / 0.1 + 2),
                        f"{seen[name]} page events in {took:.2f} s: reports not coalesced")
    finally:
        for kind in kinds:
            listener.deregister(kind)


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    return run(os.path.abspath(argv[1]), "--tree" in argv[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
