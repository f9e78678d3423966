#!/usr/bin/env python3
"""Takes a keyboard-only exam with Orca listening and compares what Orca says with a transcript.

Runs the program under its own Xvfb display (the first free one of :81 to :85), a private
session bus with the accessibility bus, openbox and Orca with speech off and its debug log on.
Orca logs each utterance as a "SPEECH OUTPUT" line; those lines, in order, are the transcript.
"""

import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

DISPLAYS = range(81, 86)
# An utterance of several lines goes on, indented, on the log's next lines.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?\{", re.DOTALL)

# Orca's own settings: no speech synthesiser, no braille display, no echo of the keys pressed.
ORCA_SETTINGS = """{
    "general": {"enableSpeech": false, "enableBraille": false, "enableBrailleMonitor": false,
                "enableKeyEcho": false, "enableEchoByCharacter": false,
                "enableEchoByWord": false, "enableEchoBySentence": false,
                "enableTutorialMessages": false, "speakBlankLines": false},
    "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {},
                             "keybindings": {}}},
    "pronunciations": {},
    "keybindings": {}
}
"""

# The exam, as a learner without a mouse takes it: each step is the keys pressed (or "type:"
# and the text typed), then what Orca says is awaited until it falls quiet. A step may also wait
# for Orca to say a text it says unasked (the countdown), at most a given number of seconds.
STEPS = [
    ("the options: three questions", ["ctrl+a", "3"]),
    ("a time limit of two minutes", ["Tab", "ctrl+a", "2"]),
    ("start", ["Return"]),
    ("choose the first answer", ["space"]),
    ("on to the second question", ["alt+n"]),
    ("choose its second answer", ["Tab", "space"]),
    ("flag it for review", ["alt+f"]),
    ("back to the first question", ["alt+b"]),
    ("on to the third question", ["alt+n", "alt+n"]),
    ("hear the last minute begin", [], ("1 minute left", 90)),
    ("end the exam", ["alt+e"]),
    ("end it from the overview of the work left", ["alt+e"]),
    ("confirm the end", ["alt+y"]),
    ("save the report", ["alt+s"]),
    ("name the report in the session's folder", ["type:{folder}/exam-report.htm", "Return"]),
    ("review the exam", ["alt+p", "e", "Down", "Return"]),
    ("the next questions", ["Right", "Right"]),
    ("only the wrong ones", ["alt+o"]),
    ("close the review", ["Escape"]),
    ("open the history", ["alt+p", "e", "Down", "Down", "Return"]),
    ("close the history", ["Escape"]),
]


# What changes from run to run however steady the program: the history's date of the attempt
# and the time it took.
UNSTEADY = [
    (re.compile(r"\b\d{4}-\d{2}-\d{2} \d{2}:\d{2}\b"), "<date>"),
    (re.compile(r"\b\d+ min \d+ s\b"), "<time taken>"),
]


def steady(line):
    for pattern, placeholder in UNSTEADY:
        line = pattern.sub(placeholder, line)
    return line


def free_display():
    for number in DISPLAYS:
        if not os.path.exists(f"/tmp/.X{number}-lock") and not os.path.exists(
                f"/tmp/.X11-unix/X{number}"):
            return number
    sys.exit("no free display among :81 to :85")


class Session:
    def __init__(self, folder, program, module):
        self.folder = folder
        self.program = program
        self.module = module
        self.processes = []
        self.env = dict(os.environ)
        for name in ("DATA", "CONFIG", "RUNTIME", "CACHE"):
            path = os.path.join(folder, name.lower())
            os.makedirs(path, mode=0o700)
            self.env[f"XDG_{name}_HOME" if name != "RUNTIME" else "XDG_RUNTIME_DIR"] = path
        self.env["HOME"] = folder
        self.orca_log = os.path.join(folder, "orca.log")
        self.shots = False

    def start(self, command, name, **extra):
        env = dict(self.env, **extra)
        log = open(os.path.join(self.folder, name + ".log"), "w")
        process = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        self.processes.append(process)
        return process

    def start_display(self):
        for _ in range(len(DISPLAYS)):
            number = free_display()
            xvfb = self.start(["Xvfb", f":{number}", "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], "xvfb")
            for _ in range(50):
                if os.path.exists(f"/tmp/.X11-unix/X{number}") or xvfb.poll() is not None:
                    break
                time.sleep(0.1)
            if xvfb.poll() is None:
                self.env["DISPLAY"] = f":{number}"
                return
        sys.exit("no display could be started")

    def orca_settled(self, quiet=2.0, longest=20.0):
        """Waits until Orca's log has not grown for quiet seconds."""
        last, since, start = -1, time.time(), time.time()
        while time.time() - start < longest:
            size = os.path.getsize(self.orca_log) if os.path.exists(self.orca_log) else 0
            if size != last:
                last, since = size, time.time()
            elif time.time() - since >= quiet:
                return
            time.sleep(0.1)

    def keys(self, keys):
        for key in keys:
            # Qt waits for Orca to pass each key on: a key sent while Orca is busy can be lost.
            time.sleep(0.5)
            if key.startswith("type:"):
                text = key[len("type:"):].format(folder=self.folder)
                self.xdotool("type", "--delay", "50", text)
            elif "+" in key:
                # A chord pressed as a hand does, each key on its own: an Alt handed over
                # after the letter would open the menu bar instead.
                *modifiers, last = key.split("+")
                for modifier in modifiers:
                    self.xdotool("keydown", modifier)
                    time.sleep(0.3)
                self.xdotool("key", last)
                for modifier in reversed(modifiers):
                    time.sleep(0.3)
                    self.xdotool("keyup", modifier)
            else:
                self.xdotool("key", key)
            self.orca_settled()

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], env=self.env, check=True)

    def await_speech(self, text, longest):
        start = time.time()
        while time.time() - start < longest:
            if any(text in line for line in self.transcript()):
                self.orca_settled()
                return
            time.sleep(0.5)

    def run(self, steps):
        self.start_display()
        self.start(["openbox"], "openbox")
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], "atspi")
        time.sleep(1)
        prefs = os.path.join(self.folder, "orca")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "user-settings.conf"), "w") as settings:
            settings.write(ORCA_SETTINGS)
        # Only what Orca says and why: the finest debug levels slow it down enough to lose keys.
        # Each line reaches the log as it is written, so that an awaited utterance is seen then.
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as customizations:
            customizations.write("import orca.debug\norca.debug.debugLevel = orca.debug.LEVEL_INFO\n"
                                 "if orca.debug.debugFile:\n"
                                 "    orca.debug.debugFile.reconfigure(line_buffering=True)\n")
        self.start(["orca", "--replace", "-u", prefs, f"--debug-file={self.orca_log}"], "orca")
        self.orca_settled()
        self.start([self.program, self.module], "program", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1", PROCTORA_DRAW_SEED="35")
        self.orca_settled(quiet=3)
        for number, (_, keys, *awaited) in enumerate(steps):
            self.keys(keys)
            if awaited:
                self.await_speech(*awaited[0])
            if self.shots:
                subprocess.run(["import", "-window", "root",
                                os.path.join(self.folder, f"step{number:02}.png")], env=self.env)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, 15)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, 9)

    def transcript(self):
        with open(self.orca_log, errors="replace") as log:
            said = [re.sub(r"\s*\n\s*", " ", m.group(1)) for m in SPEECH.finditer(log.read())]
        return [steady(line) for line in said]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("program", help="the built proctora")
    parser.add_argument("module", help="the module file to take")
    parser.add_argument("--expected", default=os.path.join(here, "exam.transcript"))
    parser.add_argument("--write", action="store_true",
                        help="write what Orca said as the expected transcript")
    parser.add_argument("--keep", action="store_true",
                        help="keep the session's folder, with a screenshot after each step")
    args = parser.parse_args()
    if "ORCA_EXAM_BUS" not in os.environ:
        os.environ["ORCA_EXAM_BUS"] = "1"
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable] + sys.argv)

    folder = tempfile.mkdtemp(prefix=f"orca-exam-{os.getpid()}-")
    session = Session(folder, os.path.abspath(args.program), os.path.abspath(args.module))
    session.shots = args.keep
    try:
        session.run(STEPS)
    finally:
        session.stop()
    said = session.transcript()
    if args.write:
        with open(args.expected, "w") as expected:
            expected.write("\n".join(said) + "\n")
        print("\n".join(said))
        return 0
    with open(args.expected) as expected:
        wanted = expected.read().splitlines()
    if said == wanted:
        if not args.keep:
            shutil.rmtree(folder)
        return 0
    sys.stdout.writelines(difflib.unified_diff([w + "\n" for w in wanted],
                                               [s + "\n" for s in said], "expected", "said"))
    print(f"the session is kept in {folder}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
