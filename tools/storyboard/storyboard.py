#!/usr/bin/env python3
"""Writes the storyboard page: for every screen its key moments in order, each with its picture,
its virtual time and the trace lines since the screen's previous moment (sounds, host requests,
analytics, scene changes and files written, with the log lines folded under them).

    storyboard.py SCRIPTS_DIR RUNS_DIR

SCRIPTS_DIR holds one runner script per screen (NN-name.txt, in page order); RUNS_DIR/NN-name/
holds that script's trace.jsonl and screenshots. The page is RUNS_DIR/index.html: one file with
inline CSS and relative picture paths, so it opens offline in any browser. A missing screenshot or
trace is named on standard error and in the page, and the exit status is 1.
"""

import html
import json
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

SHOT = re.compile(r"^at\s+(\S+)\s+shot\s+(\S+)\s*(?:#\s*(.*))?$")


@dataclass
class Moment:
    at: float
    shot: str
    caption: str
    lines: list = field(default_factory=list)


@dataclass
class Screen:
    name: str
    title: str
    summary: str
    moments: list


def parse_script(name, text):
    """The screen's title (its first comment line), the comment lines under it and its shots."""
    comments = []
    moments = []
    for raw in text.splitlines():
        line = raw.strip()
        if line.startswith("#"):
            if not moments:
                comments.append(line.lstrip("#").strip())
            continue
        match = SHOT.match(line)
        if match:
            moments.append(Moment(float(match.group(1)), match.group(2), (match.group(3) or "").strip()))
    title = comments[0] if comments else name
    # By time, as the runner plays them, whatever the order of the lines.
    moments.sort(key=lambda moment: moment.at)
    return Screen(name, title, " ".join(comments[1:]), moments)


def assign_lines(moments, trace_lines):
    """Each trace line goes to the first moment at or after its time; later lines are dropped,
    since no picture shows them. A shot at T shows the frame of time T, so a line stamped T is
    part of it."""
    ordered = sorted(moments, key=lambda moment: moment.at)
    for raw in trace_lines:
        if not raw.strip():
            continue
        event = json.loads(raw)
        for moment in ordered:
            if event["t"] <= moment.at + 1e-9:
                moment.lines.append(event)
                break


def describe(event):
    """A trace line as a reviewer reads it: its type and its fields, without the time."""
    kind = event.get("type", "")
    if kind == "audio":
        text = event.get("op", "")
        if event.get("file"):
            text += " " + event["file"]
        if event.get("loop"):
            text += " (looped)"
        if "volume" in event:
            text += f" volume {event['volume']}"
        return text
    if kind == "host":
        args = ", ".join(json.dumps(arg, ensure_ascii=False) for arg in event.get("args", []))
        return f"{event.get('method', '')}({args})"
    if kind == "analytics":
        kinds = {0: "event", 1: "page start", 2: "page end"}
        return f"{event.get('name', '')} ({kinds.get(event.get('kind'), event.get('kind'))})"
    if kind == "scene":
        return event.get("layer") or "no scene"
    if kind == "file":
        return f"{event.get('path', '')} ({event.get('size', 0)} bytes)"
    if kind == "log":
        return event.get("text", "")
    return json.dumps({k: v for k, v in event.items() if k not in ("t", "type")}, ensure_ascii=False)


CSS = """
body { font-family: sans-serif; margin: 1em 2em; background: #f4f6fa; color: #222; }
h1 { margin-bottom: 0.2em; }
nav a { margin-right: 1em; }
section { margin: 2em 0; }
h2 { border-bottom: 2px solid #8aa; padding-bottom: 0.2em; }
.moments { display: flex; flex-wrap: wrap; gap: 1em; }
figure { margin: 0; width: 480px; background: #fff; border: 1px solid #ccd; padding: 0.5em; }
figure img { width: 480px; height: 288px; display: block; background: #000; }
figcaption { margin: 0.4em 0; }
.time { font-weight: bold; font-family: monospace; margin-right: 0.5em; }
.missing { width: 480px; height: 288px; display: flex; align-items: center; justify-content: center;
           background: #fdd; color: #900; font-weight: bold; }
ol.trace { list-style: none; padding: 0; margin: 0; font: 12px monospace; max-height: 20em;
           overflow-y: auto; }
ol.trace li { white-space: pre-wrap; word-break: break-all; }
.t { color: #777; } .k { font-weight: bold; margin: 0 0.4em; }
.audio .k { color: #07a; } .host .k { color: #a50; } .analytics .k { color: #080; }
.scene .k { color: #a0a; } .file .k { color: #555; } .log { color: #888; }
summary { cursor: pointer; font-size: 12px; color: #555; margin-top: 0.3em; }
.problems { background: #fdd; border: 1px solid #c66; padding: 0.5em 1em; }
"""


def split_lines(lines):
    """The lines a reviewer looks at first, and the log lines, which go under a fold. A host
    request for analytics is left out where the analytics line that decodes it follows."""
    shown, logs = [], []
    for index, event in enumerate(lines):
        following = lines[index + 1] if index + 1 < len(lines) else {}
        if event.get("type") == "log":
            logs.append(event)
        elif not (event.get("type") == "host" and event.get("method") == "sendMSG_UmengAnalytics"
                  and following.get("type") == "analytics"):
            shown.append(event)
    return shown, logs


def render_lines(events):
    esc = html.escape
    items = "".join(
        f'<li class="{esc(str(e.get("type", "")))}"><span class="t">{e["t"]:.3f}</span>'
        f'<span class="k">{esc(str(e.get("type", "")))}</span>{esc(describe(e))}</li>'
        for e in events
    )
    return f'<ol class="trace">{items}</ol>'


def render_moment(screen, moment, runs):
    esc = html.escape
    picture = f"{screen.name}/{moment.shot}"
    if (runs / picture).is_file():
        image = f'<img src="{esc(picture)}" alt="{esc(moment.caption or moment.shot)}">'
    else:
        image = f'<div class="missing">missing: {esc(picture)}</div>'
    shown, logs = split_lines(moment.lines)
    trace = render_lines(shown) if shown else "<p><em>no sounds, requests or scene changes</em></p>"
    if logs:
        count = f"{len(logs)} log line" + ("" if len(logs) == 1 else "s")
        trace += f"<details><summary>{count}</summary>{render_lines(logs)}</details>"
    return (
        f"<figure>{image}<figcaption><span class=\"time\">{moment.at:.3f} s</span>"
        f"{esc(moment.caption)}</figcaption>{trace}</figure>"
    )


def render_page(screens, runs, problems):
    esc = html.escape
    nav = "".join(f'<a href="#{esc(s.name)}">{esc(s.title)}</a>' for s in screens)
    body = []
    if problems:
        body.append('<div class="problems"><p>Problems:</p><ul>')
        body.extend(f"<li>{esc(p)}</li>" for p in problems)
        body.append("</ul></div>")
    for screen in screens:
        moments = "".join(render_moment(screen, m, runs) for m in screen.moments)
        body.append(
            f'<section id="{esc(screen.name)}"><h2>{esc(screen.title)}</h2>'
            f"<p>{esc(screen.summary)}</p><div class=\"moments\">{moments}</div></section>"
        )
    return (
        '<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8">'
        "<title>Winter storyboard</title>"
        f"<style>{CSS}</style></head><body><h1>Winter storyboard</h1>"
        "<p>Every screen played headless on virtual time; under each picture the trace lines "
        "since the screen's previous moment (its log lines folded).</p>"
        f"<nav>{nav}</nav>{''.join(body)}</body></html>\n"
    )


def build(scripts, runs):
    """Reads every script with its run and returns the page and the problems found."""
    screens = []
    problems = []
    for script in sorted(scripts.glob("*.txt")):
        screen = parse_script(script.stem, script.read_text(encoding="utf-8"))
        trace = runs / screen.name / "trace.jsonl"
        if trace.is_file():
            assign_lines(screen.moments, trace.read_text(encoding="utf-8").splitlines())
        else:
            problems.append(f"missing trace: {screen.name}/trace.jsonl")
        for moment in screen.moments:
            if not (runs / screen.name / moment.shot).is_file():
                problems.append(f"missing shot: {screen.name}/{moment.shot}")
        screens.append(screen)
    return render_page(screens, runs, problems), problems


def main(argv):
    if len(argv) != 3:
        print("usage: storyboard.py SCRIPTS_DIR RUNS_DIR", file=sys.stderr)
        return 2
    scripts, runs = Path(argv[1]), Path(argv[2])
    page, problems = build(scripts, runs)
    (runs / "index.html").write_text(page, encoding="utf-8")
    for problem in problems:
        print(f"storyboard: {problem}", file=sys.stderr)
    print(f"storyboard: {runs / 'index.html'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
