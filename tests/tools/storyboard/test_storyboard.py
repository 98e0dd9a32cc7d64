"""The storyboard writer on a small fixture: two screens, their traces and shots."""

import json
import tempfile
import unittest
from pathlib import Path

import storyboard

PNG = b"\x89PNG\r\n\x1a\n"  # the writer only looks for the file


def trace(*events):
    return "\n".join(json.dumps(event) for event in events) + "\n"


class Fixture(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self._tmp.cleanup)
        self.scripts = Path(self._tmp.name) / "scripts"
        self.runs = Path(self._tmp.name) / "runs"
        self.scripts.mkdir()
        self.runs.mkdir()

    def screen(self, name, script, lines, shots):
        (self.scripts / f"{name}.txt").write_text(script, encoding="utf-8")
        run = self.runs / name
        run.mkdir()
        (run / "trace.jsonl").write_text(lines, encoding="utf-8")
        for shot in shots:
            (run / shot).write_bytes(PNG)


class LinesAndOrder(Fixture):
    SCRIPT = """# Main menu
# The menu's first seconds.
at 1 host movie-end
at 3 shot b.png   # second moment
at 1.5 shot a.png # first moment
"""

    def test_each_line_goes_to_the_first_moment_at_or_after_it_and_later_lines_are_dropped(self):
        moments = storyboard.parse_script("m", self.SCRIPT).moments
        storyboard.assign_lines(moments, trace(
            {"t": 0.0, "type": "log", "text": "start"},
            {"t": 1.5, "type": "scene", "layer": "ZWMainScene"},
            {"t": 1.517, "type": "audio", "op": "playEffect", "file": "x.mp3", "loop": False},
            {"t": 3.0, "type": "log", "text": "at the shot"},
            {"t": 3.017, "type": "log", "text": "after the last shot"},
        ).splitlines())
        by_shot = {m.shot: [e.get("text") or e.get("layer") or e.get("file") for e in m.lines] for m in moments}
        self.assertEqual(by_shot, {"a.png": ["start", "ZWMainScene"], "b.png": ["x.mp3", "at the shot"]})

    def test_screens_and_moments_appear_in_order_with_title_caption_and_time(self):
        self.screen("02-second", "# Second screen\nat 1 shot s.png # only\n", trace(), ["s.png"])
        self.screen("01-first", self.SCRIPT, trace({"t": 2.0, "type": "log", "text": "between"}),
                    ["a.png", "b.png"])
        page, problems = storyboard.build(self.scripts, self.runs)
        self.assertEqual(problems, [])
        order = [page.index(text) for text in
                 ("<h2>Main menu</h2>", 'src="01-first/a.png"', "first moment", 'src="01-first/b.png"',
                  "second moment", "between", "<h2>Second screen</h2>", 'src="02-second/s.png"')]
        self.assertEqual(order, sorted(order))
        self.assertIn("1.500 s", page)
        self.assertIn("The menu&#x27;s first seconds.", page)

    def test_trace_lines_read_as_calls(self):
        cases = [
            ({"type": "audio", "op": "playBackgroundMusic", "file": "m.mp3", "loop": True},
             "playBackgroundMusic m.mp3 (looped)"),
            ({"type": "audio", "op": "stopAllEffects", "file": "", "loop": False}, "stopAllEffects"),
            ({"type": "host", "method": "play", "args": ["/w/a.wav", 1]}, 'play("/w/a.wav", 1)'),
            ({"type": "analytics", "name": "ZWSCTest", "kind": 2}, "ZWSCTest (page end)"),
            ({"type": "scene", "layer": None}, "no scene"),
            ({"type": "file", "path": "quobiabc.png", "size": 12}, "quobiabc.png (12 bytes)"),
        ]
        for event, text in cases:
            with self.subTest(text=text):
                self.assertEqual(storyboard.describe(event), text)


class Folding(unittest.TestCase):
    def test_logs_fold_away_and_an_analytics_request_gives_way_to_its_record(self):
        request = {"t": 1.0, "type": "host", "method": "sendMSG_UmengAnalytics", "args": ["ZWSCTest", 1]}
        record = {"t": 1.0, "type": "analytics", "name": "ZWSCTest", "kind": 1}
        log = {"t": 1.0, "type": "log", "text": "menubutton 4"}
        play = {"t": 1.5, "type": "host", "method": "play", "args": ["/w/a.wav"]}
        cases = [
            ([request, record, log, play], [record, play], [log]),
            # No record follows: the request itself is all there is.
            ([request, play], [request, play], []),
            ([log], [], [log]),
        ]
        for lines, shown, logs in cases:
            with self.subTest(lines=lines):
                self.assertEqual(storyboard.split_lines(lines), (shown, logs))

    def test_the_page_puts_log_lines_under_a_fold(self):
        moment = storyboard.Moment(2.0, "a.png", "", [
            {"t": 1.0, "type": "log", "text": "folded"},
            {"t": 1.5, "type": "audio", "op": "playEffect", "file": "x.mp3", "loop": False},
        ])
        figure = storyboard.render_moment(storyboard.Screen("s", "S", "", [moment]), moment, Path("/nonexistent"))
        self.assertLess(figure.index("x.mp3"), figure.index("<details><summary>1 log line</summary>"))
        self.assertLess(figure.index("<details>"), figure.index("folded"))


class Escaping(Fixture):
    def test_script_and_trace_text_is_escaped(self):
        script = '# <b>Title</b> & "more"\nat 1 shot a.png # caption <i>&</i>\n'
        lines = trace({"t": 0.5, "type": "log", "text": "<script>alert(1)</script> & \"x\""})
        self.screen("01-x", script, lines, ["a.png"])
        page, _ = storyboard.build(self.scripts, self.runs)
        self.assertNotIn("<script>", page)
        self.assertNotIn("<b>", page)
        self.assertNotIn("<i>", page)
        self.assertIn("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot;", page)
        self.assertIn("&lt;b&gt;Title&lt;/b&gt; &amp; &quot;more&quot;", page)
        self.assertIn("caption &lt;i&gt;&amp;&lt;/i&gt;", page)


class Missing(Fixture):
    def test_a_missing_shot_is_reported_shown_in_the_page_and_fails_the_run(self):
        self.screen("01-x", "# X\nat 1 shot here.png # here\nat 2 shot gone.png # gone\n", trace(),
                    ["here.png"])
        self.assertEqual(storyboard.main(["storyboard.py", str(self.scripts), str(self.runs)]), 1)
        page = (self.runs / "index.html").read_text(encoding="utf-8")
        self.assertIn('src="01-x/here.png"', page)
        self.assertNotIn('src="01-x/gone.png"', page)
        self.assertIn("missing: 01-x/gone.png", page)
        self.assertIn("missing shot: 01-x/gone.png", page)

    def test_a_missing_trace_is_reported(self):
        (self.scripts / "01-x.txt").write_text("# X\nat 1 shot a.png\n", encoding="utf-8")
        _, problems = storyboard.build(self.scripts, self.runs)
        self.assertEqual(problems, ["missing trace: 01-x/trace.jsonl", "missing shot: 01-x/a.png"])

    def test_a_complete_run_succeeds(self):
        self.screen("01-x", "# X\nat 1 shot a.png\n", trace(), ["a.png"])
        self.assertEqual(storyboard.main(["storyboard.py", str(self.scripts), str(self.runs)]), 0)


if __name__ == "__main__":
    unittest.main()
