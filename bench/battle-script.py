#!/usr/bin/env python3
"""Write an input script that keeps a battle going for a window measurement.

The ship is dragged in a figure of eight; whenever a headless trial run of the same script
shows the continue prompt, the script answers it with a stored life and takes the new ship in
hand again. The game is deterministic, so the window run meets the same prompts on the same
frames.

    battle-script.py PELAGOR LEVEL_INDEX FRAMES OUT_SCRIPT
"""
import json
import math
import os
import subprocess
import sys
import tempfile

PROMPT_TAG = 600
ACCEPT_TAG = 770
SHIP_TAG = 1001
MAX_REVIVES = 8
SNAPSHOT_EVERY = 20


def story_taps(level):
    return 6 if level == 0 else (4 if level <= 7 else 1)


def weave(frame):
    t = frame / 60.0
    return 240 + 150 * math.sin(t * 0.9), 220 + 110 * math.sin(t * 1.8)


def find(node, tag):
    if node.get("tag") == tag:
        return node
    for child in node.get("children", []):
        found = find(child, tag)
        if found:
            return found
    return None


def build(level, frames, revives, snapshot_dir=None):
    events = []
    taps = story_taps(level)
    for i in range(taps):
        events.append((10 + 5 * i, "tap 240 427"))
    start = 10 + 5 * taps + 10
    events.append((start, "down %.1f %.1f" % weave(start)))
    answered = {frame: accept for frame, accept in revives}
    holding = True
    for frame in range(start + 1, frames):
        if frame in answered:
            x, y = weave(frame)
            events.append((frame, "up %.1f %.1f" % (x, y)))
            events.append((frame, "tap %.1f %.1f" % answered[frame]))
            holding = False
            continue
        if not holding:
            events.append((frame, "down %.1f %.1f" % weave(frame)))
            holding = True
            continue
        events.append((frame, "move %.1f %.1f" % weave(frame)))
    if snapshot_dir:
        for frame in range(start, frames, SNAPSHOT_EVERY):
            events.append((frame, "snapshot %s/%d.json" % (snapshot_dir, frame)))
    events.append((frames, "quit"))
    events.sort(key=lambda event: event[0])  # stable: same-frame events keep their order
    return "".join("%d %s\n" % event for event in events)


def first_prompt(pelagor, level, frames, revives):
    """The first frame after the last answered prompt where a prompt shows, with its accept point."""
    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "script.txt")
        with open(script, "w") as out:
            out.write(build(level, frames, revives, work))
        data = os.path.join(work, "data")
        subprocess.run([pelagor, "--headless", "--sound", "off", "--data-dir", data,
                        "--start-level", str(level), "--script", script],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        after = revives[-1][0] if revives else 0
        snapshots = sorted(int(name[:-5]) for name in os.listdir(work) if name.endswith(".json"))
        for frame in snapshots:
            if frame <= after + 2:
                continue
            with open(os.path.join(work, "%d.json" % frame)) as f:
                scene = json.load(f)["scene"]
            prompt = find(scene, PROMPT_TAG)
            accept = find(prompt, ACCEPT_TAG) if prompt else None
            if accept:
                x, y, w, h = accept["box"]
                return frame + 1, (x + w / 2, y + h / 2)
    return None


def main():
    pelagor, level, frames, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    revives = []
    while len(revives) < MAX_REVIVES:
        found = first_prompt(pelagor, level, frames, revives)
        if not found:
            break
        revives.append(found)
    with open(out, "w") as f:
        f.write(build(level, frames, revives))
    print("level %d: %d frames, revived at frames %s" % (level + 1, frames, [r[0] for r in revives] or "none"))


if __name__ == "__main__":
    main()
