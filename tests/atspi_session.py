"""What the AT-SPI check stands on: an X server, a session bus and an
accessibility bus of its own with Pagra on them, and a reader that walks
and reads the accessible tree and sends keys and clicks as a person does."""

import os
import select
import signal
import subprocess
import sys
import time

SKIP = 77

AT_SPI_BUS_LAUNCHER = next((p for p in ("/usr/libexec/at-spi-bus-launcher",
                                         "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                            if os.access(p, os.X_OK)), None)


def skip(why):
    print(f"atspi_check: {why}: skipped")
    sys.exit(SKIP)


class Failure(Exception):
    pass



# ---------------------------------------------------------- the processes

class Session:
    """An X server, a session bus and an accessibility bus of our own, and
    Pagra on them. Ends only what it started."""

    def __init__(self, work):
        self.work = work
        self.procs = []
        self.env = dict(os.environ)
        for name in ("QT_ACCESSIBILITY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS",
                     "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "NO_AT_BRIDGE"):
            self.env.pop(name, None)
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime
        self.env["HOME"] = work
        self.log = open(os.path.join(work, "processes.log"), "w+b")

    def start(self, argv, **kw):
        p = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, start_new_session=True, **kw)
        self.procs.append(p)
        return p

    @staticmethod
    def read_line(stream, seconds, what):
        deadline = time.monotonic() + seconds
        data = b""
        while not data.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([stream], [], [], left)[0]:
                raise Failure(f"{what} did not start in {seconds} s")
            chunk = os.read(stream.fileno(), 4096)
            if not chunk:
                raise Failure(f"{what} ended before it started")
            data += chunk
        return data.decode().strip()

    def start_x(self):
        read, write = os.pipe()
        # -noreset: the server must not restart when its last client leaves,
        # as the bus launcher does before Pagra connects.
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                   pass_fds=(write,), stdout=self.log, stderr=self.log)
        os.close(write)
        with os.fdopen(read, "rb", buffering=0) as stream:
            self.env["DISPLAY"] = ":" + self.read_line(stream, 20, "Xvfb")

    def start_buses(self):
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address"],
                         stdout=subprocess.PIPE, stderr=self.log)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.read_line(bus.stdout, 20, "the session bus")
        self.start([AT_SPI_BUS_LAUNCHER, "--launch-immediately"], stdout=self.log, stderr=self.log)

    def start_pagra(self, pagra, files):
        env = dict(self.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        p = subprocess.Popen([pagra] + files, env=env, stdin=subprocess.DEVNULL, stdout=self.log,
                             stderr=self.log, start_new_session=True)
        self.procs.append(p)
        return p

    def focus_window(self, pid, title):
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid), "--name", title],
                               env=self.env, capture_output=True, text=True, timeout=20).stdout.split()
        if not found:
            raise Failure(f"no window {title} of process {pid}")
        subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], env=self.env, timeout=20, check=True)

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    continue
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(p.pid, signal.SIGKILL)
                    p.wait()
        self.procs = []

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read().decode(errors="replace")


# ------------------------------------------------------- reading over AT-SPI

class Reader:
    def __init__(self, Atspi, pid):
        self.Atspi = Atspi
        self.pid = pid
        self.checks = 0
        self.focus_main = lambda: None

    def check(self, ok, what):
        self.checks += 1
        if not ok:
            raise Failure(what)

    def equal(self, got, want, what):
        self.check(got == want, f"{what}: got {got!r}, want {want!r}")

    @staticmethod
    def poll(probe, seconds, what):
        """Runs probe until it gives a true value or time runs out."""
        deadline = time.monotonic() + seconds
        while True:
            try:
                got = probe()
            except Failure:
                raise
            except Exception:  # the tree changes while we walk it
                got = None
            if got:
                return got
            if time.monotonic() > deadline:
                raise Failure(f"time out after {seconds} s waiting for {what}")
            Reader.pump(0.05)

    @staticmethod
    def pump(seconds):
        """Lets the bindings take in the events that came, for a while."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not context.iteration(False):
                time.sleep(0.005)

    def app(self):
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            a = desktop.get_child_at_index(i)
            if a is not None and a.get_process_id() == self.pid:
                return a
        return None

    def walk(self, node, depth=0):
        yield node, depth
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                yield from self.walk(child, depth + 1)

    def find_all(self, root, role=None, name=None, showing=None):
        found = []
        for node, _ in self.walk(root):
            if role is not None and node.get_role() != role:
                continue
            if name is not None and not (name(node.get_name()) if callable(name) else node.get_name() == name):
                continue
            if showing is not None and self.showing(node) != showing:
                continue
            found.append(node)
        return found

    def showing(self, node):
        return node.get_state_set().contains(self.Atspi.StateType.SHOWING)

    def text(self, node):
        Text = self.Atspi.Text
        return Text.get_text(node, 0, Text.get_character_count(node)) if self.has_text(node) else None

    @staticmethod
    def has_text(node):
        return "Text" in node.get_interfaces()

    def labels(self, node):
        names = []
        for rel in node.get_relation_set():
            if rel.get_relation_type() == self.Atspi.RelationType.LABELLED_BY:
                names += [rel.get_target(i).get_name() for i in range(rel.get_n_targets())]
        return names

    def key(self, keysym, modifiers=()):
        """Presses a key with modifiers held, as a listener types it."""
        Atspi = self.Atspi
        mask = 0
        for m in modifiers:
            mask |= {"ctrl": 1 << Atspi.ModifierType.CONTROL}[m]
        if mask:
            Atspi.generate_keyboard_event(mask, None, Atspi.KeySynthType.LOCKMODIFIERS)
        try:
            Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)
        finally:
            if mask:
                Atspi.generate_keyboard_event(mask, None, Atspi.KeySynthType.UNLOCKMODIFIERS)

    def type_text(self, text):
        self.Atspi.generate_keyboard_event(0, text, self.Atspi.KeySynthType.STRING)

    def click(self, node):
        """Clicks the middle of node with the first mouse button."""
        box = node.get_extents(self.Atspi.CoordType.SCREEN)
        self.Atspi.generate_mouse_event(box.x + box.width // 2, box.y + box.height // 2, "b1c")


def dump(reader, root, out=sys.stdout):
    for node, depth in reader.walk(root):
        role = node.get_role_name()
        extra = ""
        if reader.has_text(node) and node.get_role() != reader.Atspi.Role.LABEL:
            extra = " text=" + repr(reader.text(node)[:60])
        labels = reader.labels(node)
        if labels:
            extra += f" labelled-by={labels}"
        states = ",".join(st.value_nick for st in node.get_state_set().get_states()
                          if st.value_nick in ("focused", "active", "read-only", "editable", "showing"))
        print(f"{'  ' * depth}{role}: {node.get_name()!r} [{states}]{extra}", file=out)
