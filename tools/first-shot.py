#!/usr/bin/env python3
"""How long a quick player takes from launch to the first shot of a battle, and in how many inputs.

Plays the headless game from a fresh save twice: the first time, then again on the save the first
run left ("returning"). The player looks at the screen every two frames, as the snapshots show it:

  * a screen is in view once the running scene draws it (a fade shows the incoming screen from
    its halfway point on); it taps the control that leads on 0.35 s after the screen came into
    view or changed (the start item, a story's Skip button or its page, the highest unlocked
    level, the shop's Start, a radio message's Skip button or the message);
  * when a tap changes nothing it can see, it taps again after 0.6 s, and that tap counts too;
  * it stops at the first player bullet on the battle layer.

Usage: tools/first-shot.py [--build DIR] [--language zh|en] [--keep DIR]
Prints one line per run: inputs, seconds, and each tap with the screen it was aimed at.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

FPS = 60
LOOK_EVERY = 2  # frames between two looks at the screen
REACTION = 21  # frames from a screen coming into view to the tap
PATIENCE = 36  # frames the player waits for a tap to show an effect before tapping again
HORIZON = 360  # frames looked at per run of the game
GIVE_UP = 60 * FPS  # frames without reaching the battle before the measurement fails

# Children of a screen whose coming and going the player sees as the screen changing: story
# pages, radio messages, the battle's prompts and panels, the shop's dialogs.
PAGE_TAGS = {
    "Juqing": set(range(1, 5)),
    "GameLayer": set(range(105, 112)) | {600, 1600, 10000},
    "ShopLayer": {9000, 9001},
}
STORY_TAGS = set(range(105, 112))
SKIP_TEXTS = {"跳过", "Skip", "已看过，跳过", "Seen it: skip"}
START_TEXTS = {"开始", "Start"}
SCREEN_CENTRE = (240, 427)


def walk(node):
    yield node
    for child in node["children"]:
        yield from walk(child)


def centre(node):
    x, y, w, h = node["box"]
    return (round(x + w / 2), round(y + h / 2))


def shown_screen(scene):
    """The screen layer the running scene draws last (a transition lists the scenes it draws)."""
    if not scene["class"].startswith("Transition"):
        return scene["children"][0] if scene["children"] else None
    drawn = [child for child in scene["children"] if child["children"]]
    return drawn[-1]["children"][0] if drawn and drawn[-1]["children"] else None


def signature(screen, going_away):
    if screen is None or going_away:
        return ("changing",)
    tags = PAGE_TAGS.get(screen["class"], set())
    return (screen["class"],) + tuple(sorted(c["tag"] for c in screen["children"] if c["tag"] in tags))


def labelled(screen, texts):
    for node in walk(screen):
        if node["text"] in texts and node["visible"]:
            return node
    return None


def button_of(screen, node):
    """The menu item a label or picture sits on (the node itself when it is one)."""
    parents = {}
    for parent in walk(screen):
        for child in parent["children"]:
            parents[id(child)] = parent
    at = node
    while at is not None and not at["class"].startswith("MenuItem"):
        at = parents.get(id(at))
    return at or node


def target(screen):
    """Where the player taps on this screen, or None when there is nothing to tap yet."""
    kind = screen["class"]
    skip = labelled(screen, SKIP_TEXTS)
    if kind == "StartMenu":
        for node in walk(screen):
            if node["frame"] == "start1.png":
                return centre(button_of(screen, node))
    elif kind == "Juqing":
        return centre(button_of(screen, skip)) if skip else SCREEN_CENTRE
    elif kind == "SelectLayer":
        best = None
        for node in walk(screen):
            locked = any(c["frame"] == "lock.png" and c["visible"] for c in node["children"])
            if node["class"] == "MenuItemImage" and not locked and (best is None or node["tag"] > best["tag"]):
                best = node
        if best:
            return centre(best)
    elif kind == "ShopLayer":
        start = labelled(screen, START_TEXTS)
        if start:
            return centre(button_of(screen, start))
    elif kind == "GameLayer":
        if any(c["tag"] in STORY_TAGS for c in screen["children"]):
            return centre(button_of(screen, skip)) if skip else SCREEN_CENTRE
    return None


def first_shot(screen):
    return screen is not None and screen["class"] == "GameLayer" and any(c["class"] == "Bullet" for c in screen["children"])


class Run:
    def __init__(self, build, data_dir, language, work):
        self.build, self.data_dir, self.language, self.work = build, data_dir, language, work
        self.taps = []  # (frame, x, y, screen class)

    def look(self, start):
        """Snapshots every LOOK_EVERY frames from start on, with the taps so far."""
        shots = os.path.join(self.work, "looks")
        shutil.rmtree(shots, ignore_errors=True)
        os.makedirs(shots)
        script = [f"{frame} tap {x} {y}" for frame, x, y, _ in self.taps]
        frames = list(range(start, start + HORIZON, LOOK_EVERY))
        script += [f"{frame} snapshot {shots}/{frame}.json" for frame in frames]
        script_path = os.path.join(self.work, "script.txt")
        with open(script_path, "w") as out:
            out.write("\n".join(script) + "\n")
        # Each look replays the whole session from the save it began with.
        data = os.path.join(self.work, "data")
        shutil.rmtree(data, ignore_errors=True)
        shutil.copytree(self.data_dir, data)
        command = [os.path.join(self.build, "pelagor"), "--headless", "--data-dir", data, "--script", script_path,
                   "--frames", str(frames[-1] + 1), "--language", self.language]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for frame in frames:
            with open(f"{shots}/{frame}.json") as f:
                yield frame, json.load(f)["scene"]

    def play(self):
        seen, changed, tapped = None, 0, -PATIENCE
        settled = None  # the screen in view before a change of screens began
        start = 0
        while start < GIVE_UP:
            next_start = None
            for frame, scene in self.look(start):
                screen = shown_screen(scene)
                changing = scene["class"].startswith("Transition")
                if not changing and screen is not None:
                    settled = screen["class"]
                # Only the screen that is going away still shows: nothing to aim at yet.
                going_away = changing and (screen is None or screen["class"] == settled)
                if first_shot(screen):
                    self.keep_save()
                    return frame
                now = signature(screen, going_away)
                if now != seen:
                    seen, changed = now, frame
                if now == ("changing",):
                    continue
                aim = target(screen)
                if aim and frame >= changed + REACTION and frame >= tapped + PATIENCE:
                    self.taps.append((frame, aim[0], aim[1], screen["class"]))
                    tapped = frame
                    next_start = frame + LOOK_EVERY
                    break
            start = next_start if next_start is not None else start + HORIZON
        raise SystemExit(f"first-shot: no player bullet within {GIVE_UP // FPS} s; taps: {self.taps}")

    def keep_save(self):
        """The save as the last look left it, a moment after the first shot, for the returning run."""
        shutil.rmtree(os.path.join(self.work, "after"), ignore_errors=True)
        shutil.copytree(os.path.join(self.work, "data"), os.path.join(self.work, "after"))


def report(title, run, frame):
    taps = ", ".join(f"{cls}@{f / FPS:.2f}s" for f, _, _, cls in run.taps)
    print(f"{title}: {len(run.taps)} inputs, {frame / FPS:.2f} s to the first shot  [{taps}]")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--language", default="zh", choices=["zh", "en"])
    parser.add_argument("--keep", help="keep the runs' folders here")
    args = parser.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="pelagor-first-shot-")
    os.makedirs(work, exist_ok=True)
    fresh = os.path.join(work, "fresh")
    shutil.rmtree(fresh, ignore_errors=True)
    os.makedirs(fresh)
    first = Run(args.build, fresh, args.language, os.path.join(work, "first"))
    os.makedirs(first.work, exist_ok=True)
    report("first time", first, first.play())
    returning = Run(args.build, os.path.join(first.work, "after"), args.language, os.path.join(work, "returning"))
    os.makedirs(returning.work, exist_ok=True)
    report("returning ", returning, returning.play())
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
