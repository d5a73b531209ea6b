"""Tests of the asset pipeline (tools/assets): the layout, skeleton, table and property-list
writers, and the whole build's determinism. Run by CTest with the machine's python3."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "assets"))
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"

from tpassets import bmfont, csvtable, forms, layout, motions, pack, plist, png, rig, skeleton  # noqa: E402
from tpassets.util import BuildError  # noqa: E402


def widgets(tree):
    yield tree
    for c in tree["children"]:
        yield from widgets(c)


class LayoutTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.dir, "pics"))
        with open(os.path.join(self.dir, "pics", "a.png"), "wb") as f:
            f.write(png.encode_rgba(30, 20, (255, 0, 0, 255)))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def compile(self, text):
        return json.loads(layout.compile_layout(text, "t.lay", self.dir)[0])

    def test_writes_every_member_with_the_loader_defaults(self):
        doc = self.compile("Panel - 200x100\n  ImageView pic @10,20 image=pics/a.png hidden\n  Label n text=7 size=30\n")
        self.assertEqual(doc["textures"], [])
        self.assertEqual(doc["texturesPng"], [])
        self.assertEqual(doc["animation"], {"actionlist": []})
        root = doc["widgetTree"]
        self.assertEqual((root["classname"], root["options"]["classname"]), ("Panel", "Panel"))
        self.assertEqual((root["options"]["anchorPointX"], root["options"]["anchorPointY"]), (0, 0))
        pic, label = root["children"]
        o = pic["options"]
        self.assertEqual(o["fileNameData"], {"path": "pics/a.png"})
        self.assertEqual((o["width"], o["height"], o["ignoreSize"]), (30, 20, True))
        self.assertEqual((o["anchorPointX"], o["anchorPointY"], o["visible"]), (0.5, 0.5, False))
        for member in ("ZOrder", "scaleX", "scaleY", "rotation", "tag", "flipX", "flipY", "colorR", "opacity"):
            self.assertIn(member, o)
        lo = label["options"]
        self.assertEqual((lo["text"], lo["fontName"], lo["fontSize"], lo["hAlignment"], lo["vAlignment"]), ("7", "Arial", 30, 1, 1))

    def test_buttons_spine_views_and_timelines(self):
        doc = self.compile(
            "Panel - 100x100\n"
            "  Button ok @1,2 image=pics/a.png pressed=pics/a.png 60x40\n"
            "  VNSpineView hero json=s/h.json atlas=s/h.atlas anim=walk loop\n"
            "timeline bob loop unit=0.2\n  node ok tag=3\n    frame 0 x=1 y=2\n    frame 5 x=1 y=30 tween=6\n")
        ok, hero = doc["widgetTree"]["children"]
        self.assertEqual(ok["options"]["pressedData"], {"path": "pics/a.png"})
        self.assertEqual((ok["options"]["width"], ok["options"]["ignoreSize"]), (60, False))
        self.assertEqual(json.loads(hero["options"]["customProperty"]),
                         {"JsonFile": "s/h.json", "AtlasFile": "s/h.atlas", "Animation": "walk", "AniLoop": True})
        (t,) = doc["animation"]["actionlist"]
        self.assertEqual((t["name"], t["loop"], t["unittime"]), ("bob", True, 0.2))
        node = t["actionnodelist"][0]
        self.assertEqual((node["name"], node["ActionTag"]), ("ok", 3))
        self.assertEqual([f["frameid"] for f in node["actionframelist"]], [0, 5])
        self.assertEqual(node["actionframelist"][1]["tweenType"], 6)

    def test_refuses_broken_sources(self):
        cases = [
            ("ImageView - @1,1\n", "root widget must be a Panel"),
            ("Panel - 10x10\n  Sprite x\n", "unknown widget kind"),
            ("Panel - 10x10\n  ImageView a image=pics/none.png\n", "is not in the pack"),
            ("Panel - 10x10\n  Label a\n  Label a\n", "used twice"),
            ("Panel - 10x10\n  Label a colour=#fff\n", "unknown option"),
            ("Panel - 10x10\n   Label a\n", "two spaces"),
            ("Panel - 10x10\n      Label a\n", "too deep"),
            ("Panel - 10x10\ntimeline t\n  node missing\n    frame 0\n", "unknown key"),
        ]
        for text, message in cases:
            with self.assertRaises(BuildError, msg=text) as cm:
                self.compile(text)
            self.assertIn(message, str(cm.exception), text)


SVG = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"></svg>'


class SkeletonTest(unittest.TestCase):
    BASE = ("out x/sk\nbone root\nbone arm parent=root\nslot s bone=arm attachment=a\nregion a\nregion b\n"
            "attach default s a\nattach red s a region=b\nanim go\n  rotate arm 0=0:ease 1=90\n")

    def compile(self, text):
        # The page picture is not rendered here: only the JSON and atlas are looked at.
        real = pack.page_png
        pack.page_png = lambda *a: b"png"
        try:
            return skeleton.compile_skeleton(text, "t.skel", lambda r: SVG % (20, 10))
        finally:
            pack.page_png = real

    def test_writes_json_atlas_and_page(self):
        out = self.compile(self.BASE)
        self.assertEqual(sorted(out), ["x/sk.atlas", "x/sk.json", "x/sk.png"])
        doc = json.loads(out["x/sk.json"])
        self.assertEqual(doc["skeleton"]["spine"], "3.7.94")
        self.assertEqual(doc["bones"][0], {"name": "root"})
        self.assertEqual(doc["skins"]["default"]["s"]["a"], {"width": 20, "height": 10})
        self.assertEqual(doc["skins"]["red"]["s"]["a"]["path"], "b")
        self.assertEqual(doc["animations"]["go"]["bones"]["arm"]["rotate"][0]["curve"], [0.42, 0, 0.58, 1])
        atlas = out["x/sk.atlas"].decode()
        self.assertTrue(atlas.startswith("\nsk.png\n"))
        self.assertTrue(atlas.endswith("\n") and not atlas.endswith("\n\n"))
        self.assertIn("a\n  rotate: false\n  xy: ", atlas)

    def test_refuses_what_the_runtime_or_the_game_cannot_use(self):
        cases = [
            (self.BASE.replace("bone root\n", "bone hip\n"), "first bone must be 'root'"),
            (self.BASE.replace("0=0:ease 1=90", "0=0"), "needs a key after time 0"),
            (self.BASE.replace("attach red s a region=b", "attach red s a region=c"), "unknown region"),
            (self.BASE.replace("attachment=a", "attachment=z"), "which no skin holds"),
            (self.BASE.replace("rotate arm", "rotate leg"), "unknown bone"),
            (self.BASE.replace(":ease", ":wobbly"), "unknown curve"),
        ]
        for text, message in cases:
            with self.assertRaises(BuildError) as cm:
                self.compile(text)
            self.assertIn(message, str(cm.exception))


class RigTest(unittest.TestCase):
    def atlas_sizes(self, text):
        sizes, name = {}, None
        for line in text.splitlines():
            if line and not line.startswith(" ") and ":" not in line:
                name = line
            elif line.startswith("  size: "):
                sizes[name] = tuple(int(v) for v in line[8:].split(","))
        return sizes

    def test_the_scale_changes_the_pictures_not_the_skeleton(self):
        one, two = rig.Rig("frog", scale=1).build("r/frog"), rig.Rig("frog", scale=2).build("r/frog")
        self.assertEqual(one["r/frog.json"], two["r/frog.json"])
        small, big = self.atlas_sizes(one["r/frog.atlas"].decode()), self.atlas_sizes(two["r/frog.atlas"].decode())
        self.assertEqual(sorted(small), sorted(big))
        doc = json.loads(two["r/frog.json"])
        for name in ("head", "eyes_open", "leg_l"):
            self.assertEqual(big[name], (small[name][0] * 2, small[name][1] * 2))
        # Attachments are sized in points: the 1x region size, whatever the page holds.
        head = doc["skins"]["default"]["head"]["head"]
        self.assertEqual((head["width"], head["height"]), small["head"])
        self.assertEqual(sorted(doc["animations"]), sorted(motions.NAMES))

    def test_refuses_unknown_kinds_and_motions(self):
        with self.assertRaises(BuildError) as cm:
            rig.Rig("unicorn")
        self.assertIn("unknown species", str(cm.exception))
        with self.assertRaises(BuildError) as cm:
            rig.Rig("cat", motion_names=["idle", "moonwalk"]).document(rig.Rig("cat").parts())
        self.assertIn("unknown motion moonwalk", str(cm.exception))


class TableTest(unittest.TestCase):
    def test_accepts_quoted_commas(self):
        data = b'level,places\n1,"{1,2}"\n'
        self.assertEqual(csvtable.check(data, "t"), data)

    def test_refuses_what_the_game_reader_mishandles(self):
        cases = [
            (b"a,b\r\n1,2\r\n", "line feeds only"),
            (b"a,b\n1,2", "end with a line feed"),
            (b"a,b\n\n1,2\n", "blank line"),
            (b"a,b\n1,\n", "empty cell"),
            (b"a,b\n1,\xc3\xa9\n", "ASCII"),
            (b"a,b\n", "at least one data row"),
            (b"level,places\n1,{1,2}\n", "2 (double-quote a cell"),
            (b"a,b,c\n1,2\n", "2 cells, the header has 3"),
        ]
        for data, message in cases:
            with self.assertRaises(BuildError) as cm:
                csvtable.check(data, "t")
            self.assertIn(message, str(cm.exception))


class PlistTest(unittest.TestCase):
    def test_dictionaries_keep_order_and_values_their_types(self):
        text = plist.dumps({"z": 1, "a": "x<y", "r": plist.Real(2), "f": 0.5, "b": False, "l": []})
        self.assertLess(text.index("<key>z</key>"), text.index("<key>a</key>"))
        for piece in ("<integer>1</integer>", "<string>x&lt;y</string>", "<real>2</real>", "<real>0.5</real>", "<false/>", "<array/>"):
            self.assertIn(piece, text)

    def test_bezier_paths_write_braces_and_consecutive_curves(self):
        p = forms.bezier_path([((512, 470), (512, 470), (530, 420)), ((600, 300), (580, 330), (620, 270)), ((700, 100), (690, 150), (700, 100))])
        self.assertEqual(p["points"][0], "{512,470}|{512,470}|{530,420}")
        self.assertEqual(p["curves"], ["0,1,2"])
        self.assertEqual(forms.bezier_path([((0, 0),) * 3] * 4, [(1, 3)])["curves"], ["1,2,3"])
        with self.assertRaises(BuildError):
            forms.bezier_path([((0, 0),) * 3] * 3, [(1, 5)])

    def test_node_layouts_need_each_index_once(self):
        d = forms.node_layout("bg.png", {"close": {"index": 0, "filename": "c.png", "position": (560, 410)},
                                         "like": {"index": 1, "filename": "l.png", "visible": False}})
        self.assertEqual(d["subSprite"]["close"], {"index": 0, "filename": "c.png", "position": "{560,410}"})
        self.assertEqual(d["subSprite"]["like"]["visible"], "false")
        with self.assertRaises(BuildError):
            forms.node_layout("bg.png", {"a": {"index": 0}, "b": {"index": 2}})


class SheetAndFontTest(unittest.TestCase):
    def test_sprite_sheet_plist_has_the_members_the_frame_cache_reads(self):
        w, h, placed = pack.pack([("b.png", SVG % (30, 10)), ("a.png", SVG % (20, 40))], 2048, "t")
        text = pack.sheet_plist("s.png", w, h, placed)
        self.assertLess(text.index("<key>a.png</key>"), text.index("<key>b.png</key>"))
        a = next(p for p in placed if p[0] == "a.png")
        for piece in ("<string>{{%d,%d},{20,40}}</string>" % (a[1], a[2]), "<key>rotated</key>\n\t\t\t<false/>",
                      "<string>{{0,0},{20,40}}</string>", "<string>{20,40}</string>", "<key>format</key>\n\t\t<integer>2</integer>",
                      "<string>s.png</string>", "<string>{%d,%d}</string>" % (w, h)):
            self.assertIn(piece, text)
        # No two frames overlap, gaps included.
        (n1, x1, y1, w1, h1, _), (n2, x2, y2, w2, h2, _) = placed
        self.assertTrue(x1 + w1 <= x2 or x2 + w2 <= x1 or y1 + h1 <= y2 or y2 + h2 <= y1)

    @unittest.skipUnless(os.path.exists("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"), "DejaVu not installed")
    def test_bitmap_font_uses_the_fonts_own_advances(self):
        with open("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "rb") as f:
            data = f.read()
        font = bmfont.TrueType(data, "dejavu")
        self.assertEqual(font.upem, 2048)
        self.assertGreater(font.advance("W"), font.advance("i"))
        real = pack.page_png
        pack.page_png = lambda *a: b"png"
        try:
            fnt, _page = bmfont.build(data, "DejaVu Sans", 32, "10 ", "white", "digits", "t")
        finally:
            pack.page_png = real
        lines = fnt.splitlines()
        self.assertTrue(lines[0].startswith("info "))
        self.assertIn('page id=0 file="digits.png"', lines[2])
        self.assertEqual(lines[3], "chars count=3")
        chars = {int(l.split()[1][3:]): l for l in lines[4:]}
        self.assertEqual(sorted(chars), [32, 48, 49])
        self.assertIn("xadvance=%d " % round(font.advance("0") * 32 / 2048), chars[48])


def shared_scene():
    return scene_module("shared")


def scene_module(name):
    sys.path.insert(0, os.path.join(ROOT, "tools", "assets", "src", name))
    import importlib.util
    spec = importlib.util.spec_from_file_location(name + "_scene", os.path.join(ROOT, "tools", "assets", "src", name, "scene.py"))
    scene = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(scene)
    return scene


def pack_sound_names():
    """The sounds every scene's recipes make."""
    names = []
    src = os.path.join(ROOT, "tools", "assets", "src")
    for name in sorted(os.listdir(src)):
        if os.path.exists(os.path.join(src, name, "scene.py")):
            names.extend(getattr(scene_module(name), "SOUNDS", {}))
    return sorted(names)


class SharedSceneTest(unittest.TestCase):
    def test_music_loops_are_distinct_two_section_tunes_of_60_to_90_seconds(self):
        scene = shared_scene()
        tunes = {k: v for k, v in scene.SOUNDS.items() if "background" in k}
        self.assertEqual(sorted(tunes), ["sound/background%d.mp3" % n for n in range(1, 10)])
        melodies = set()
        for name, tune in tunes.items():
            self.assertTrue(60 <= tune.length_seconds() <= 90, "%s lasts %.1f s" % (name, tune.length_seconds()))
            self.assertNotEqual(tune.a, tune.b, name)
            song = tune.song()
            self.assertEqual(song.to_bytes(tune.bars() * tune.meter), tune.song().to_bytes(tune.bars() * tune.meter))
            melodies.add(repr(song.tracks[0].notes))
            # both sections carry a melody: A on the lead, B on its own lead
            self.assertTrue(song.tracks[0].notes and song.tracks[1].notes, name)
        self.assertEqual(len(melodies), 9)


class RaceTrackTest(unittest.TestCase):
    """The race lays a copy of each track row just left of it, overlapping by 10 points, and
    moves the pair along: the rows must be one width, wide enough for any screen, and repeat
    every width - 10 points so the seam never shows."""

    def test_track_rows_tile_without_a_seam(self):
        widths = set()
        for k in range(1, 5):
            rel = "game/racing/track/track%03d.png" % k
            with open(os.path.join(ROOT, "assets", rel), "rb") as f:
                data = f.read()
            w, h = png.size(data, rel)
            widths.add(w)
            self.assertGreaterEqual(w, 1400, rel)
            px = png.decode_rgba(data, rel)
            period = w - 10
            for y in range(h):
                row = px[y * w * 4:(y + 1) * w * 4]
                self.assertEqual(row[:10 * 4], row[period * 4:w * 4], "%s: row %d differs across the seam" % (rel, y))
        self.assertEqual(len(widths), 1, "the track rows differ in width")


class SoundTest(unittest.TestCase):
    RATE = 22050

    def sine(self, hz, dbfs, seconds):
        import math
        a = 10 ** (dbfs / 20.0)
        return [a * math.sin(2 * math.pi * hz * i / self.RATE) for i in range(int(seconds * self.RATE))]

    def test_midi_file_layout_and_event_order(self):
        from tpassets import midi
        s = midi.Song(120)
        t = s.track("t", 2, program=9)
        t.note(1, 1, 64, 100).note(0, 1, 60, 90)   # out of order on purpose; the second starts where the first ends
        data = s.to_bytes(4)
        self.assertEqual(data[:14], b"MThd\x00\x00\x00\x06\x00\x01\x00\x02\x01\xe0")
        self.assertIn(b"\xff\x51\x03\x07\xa1\x20", data)          # 500000 microseconds a beat
        body = data[data.rindex(b"MTrk") + 8:]
        self.assertTrue(body.startswith(b"\x00\xc2\x09"))            # program change first
        on60, off60, on64 = body.index(b"\x92\x3c"), body.index(b"\x82\x3c"), body.index(b"\x92\x40")
        self.assertLess(on60, off60)
        self.assertLess(off60, on64)                                   # a note-off comes before a note-on at one tick
        self.assertIn(b"\x83\x60\x82\x3c\x00", body)               # 480 ticks later, as a two-byte length
        self.assertTrue(data.endswith(b"\xff\x2f\x00"))
        self.assertEqual(s.seconds(4), 2.0)
        with self.assertRaises(ValueError):
            s.track("u", 16)
        with self.assertRaises(ValueError):
            t.note(0, 1, 128)

    def test_loudness_measures(self):
        from tpassets import loudness
        # a 997 Hz sine at -20 dBFS reads -23 LUFS (K weighting is flat there) and -23 dB RMS
        tone = self.sine(997, -20, 3)
        self.assertAlmostEqual(loudness.music_loudness(tone, self.RATE), -23.0, delta=0.15)
        self.assertAlmostEqual(loudness.effect_loudness(tone, self.RATE), -23.0, delta=0.05)
        self.assertAlmostEqual(loudness.peak_db(tone), -20.0, delta=0.01)
        # a click between silences is measured by its sound, not its pauses
        click = [0.0] * 20000 + self.sine(997, -20, 0.1) + [0.0] * 20000
        # (the plain RMS of the whole would be 13 dB lower; the blocks at its edges count a little)
        self.assertAlmostEqual(loudness.effect_loudness(click, self.RATE), -23.0, delta=2.0)
        # low rumble counts less in music loudness
        self.assertLess(loudness.music_loudness(self.sine(30, -20, 3), self.RATE), -25)

    def test_loop_fold_and_limiter(self):
        from tpassets import sound
        tail = self.sine(440, -6, 1.2)
        loop = sound.fold_loop(tail, 22050)
        self.assertEqual(len(loop), 22050)
        # what rang past the loop point sounds at its start: the seam is sample-continuous
        self.assertAlmostEqual(loop[0], tail[0] + tail[22050], places=12)
        self.assertAlmostEqual(loop[5], tail[5] + tail[22055], places=12)
        x = self.sine(200, -12, 0.5)
        x[3000], x[3001] = 1.4, -1.2
        y = sound.limit(x, -1.5)
        self.assertLessEqual(max(abs(v) for v in y), 10 ** (-1.5 / 20) + 1e-12)
        self.assertEqual(y[:2000], x[:2000])                           # far from the peak nothing changes
        self.assertEqual(sound.limit(x[:2000], -1.5), x[:2000])


    def test_formant_voice_sings_its_pitch_and_the_meow_rises_then_falls(self):
        from tpassets import voice

        def pitch(x):
            # the shortest lag (1 to 12 ms) that is nearly as self-similar as the best one
            n = min(len(x), 1024)
            r = {k: sum(x[i] * x[i + k] for i in range(n - k)) / (n - k) for k in range(20, 260)}
            best = max(r.values())
            return self.RATE / min(k for k, v in r.items() if v >= 0.9 * best)

        x = voice.voice(0.3, [(0, 220)], [[(0, 700)], [(0, 1200)], [(0, 2600)]], [(0, 1)], seed=1, vibrato=(6, 0))
        self.assertAlmostEqual(pitch(x[2000:]), 220, delta=4)
        self.assertEqual(x, voice.voice(0.3, [(0, 220)], [[(0, 700)], [(0, 1200)], [(0, 2600)]], [(0, 1)], seed=1, vibrato=(6, 0)))
        meow = voice.meow()
        n = len(meow)
        start, middle, end = (pitch(meow[int(f * n):]) for f in (0.0, 0.45, 0.9))
        self.assertLess(start * 1.25, middle)
        self.assertLess(end * 1.25, middle)


class PackSoundTest(unittest.TestCase):
    """The committed sounds, decoded by SDL2_mixer as the game decodes them."""

    @classmethod
    def setUpClass(cls):
        import soundcheck
        cls.soundcheck = soundcheck
        try:
            soundcheck.Decoder().close()
        except OSError as e:
            if os.environ.get("CI"):
                raise
            raise unittest.SkipTest("SDL2_mixer not loadable: %s" % e)

    def test_every_sound_has_its_length_peak_and_level(self):
        sounds = sorted(os.path.join(ROOT, "assets", "sound", f) for f in os.listdir(os.path.join(ROOT, "assets", "sound")))
        expected = pack_sound_names()
        self.assertEqual(sorted("sound/" + os.path.basename(p) for p in sounds), expected)
        self.assertGreaterEqual(len(expected), 25)
        rows, faults = self.soundcheck.check(sounds)
        self.assertEqual(faults, [], "\n".join(self.soundcheck.table(rows)))
        self.assertEqual(len(rows), len(expected))

    def test_a_loop_that_jumps_at_its_seam_is_refused(self):
        import math
        import wave
        d = tempfile.mkdtemp()
        try:
            faults = {}
            # 441 Hz: 50 whole cycles in 5000 samples meet at the seam; 5010 samples stop mid-cycle
            for name, n in (("background1.wav", 5000), ("background2.wav", 5010)):
                p = os.path.join(d, name)
                with wave.open(p, "wb") as w:
                    w.setnchannels(1)
                    w.setsampwidth(2)
                    w.setframerate(22050)
                    w.writeframes(b"".join(int(8000 * math.sin(2 * math.pi * 441 * i / 22050)).to_bytes(2, "little", signed=True)
                                           for i in range(n)))
                faults[name] = [f for f in self.soundcheck.check([p])[1] if "seam" in f]
            self.assertEqual(faults["background1.wav"], [])
            self.assertEqual(len(faults["background2.wav"]), 1)
        finally:
            shutil.rmtree(d)

    def test_a_file_without_the_gapless_tag_is_refused(self):
        # The same mp3 with its Info frame renamed: players then keep the encoder's padding.
        with open(os.path.join(ROOT, "assets", "sound", "star.mp3"), "rb") as f:
            data = f.read()
        self.assertIn(b"Info", data[:64])
        d = tempfile.mkdtemp()
        try:
            p = os.path.join(d, "star.mp3")
            with open(p, "wb") as f:
                f.write(data.replace(b"Info", b"Junk", 1))
            rows, faults = self.soundcheck.check([p])
            self.assertIn("no gapless tag", faults[0])
            self.assertIsNone(rows[0]["written"])
        finally:
            shutil.rmtree(d)


class BuildRulesTest(unittest.TestCase):
    """The build itself on small source trees (level tables only, so no external tools)."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def build(self, tables):
        src = os.path.join(self.dir, "src")
        for scene, names in tables.items():
            os.makedirs(os.path.join(src, scene, "tables"))
            for name in names:
                with open(os.path.join(src, scene, "tables", name), "w") as f:
                    f.write("level,reward\n1,%d\n" % len(scene))
        return subprocess.run([sys.executable, os.path.join(ROOT, "tools", "assets", "build.py"), "--src", src,
                               "--assets", os.path.join(self.dir, "out")], stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def test_two_scenes_making_one_file_is_an_error(self):
        # Each would replace the other's file on every run.
        r = self.build({"a": ["x.csv"], "bb": ["x.csv"]})
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"synthetic/x.csv is made by both a:table:synthetic/x.csv and bb:table:synthetic/x.csv", r.stderr)


TOOLS = ("rsvg-convert", "sox", "lame", "fc-match")


def scene_tree(root, scene_py):
    src = os.path.join(root, "src", "s")
    os.makedirs(src)
    with open(os.path.join(src, "scene.py"), "w") as f:
        f.write(scene_py)
    return os.path.join(root, "src")


def run_build(root, src, *extra, env=None):
    return subprocess.run([sys.executable, os.path.join(ROOT, "tools", "assets", "build.py"), "--src", src,
                           "--assets", os.path.join(root, "out")] + list(extra),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)


@unittest.skipUnless(all(shutil.which(t) for t in TOOLS), "asset tools not installed")
class ScalesTilesAndPagesTest(unittest.TestCase):
    """Content scales, tiles, trimming and page caps on small source trees."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def size(self, rel):
        with open(os.path.join(self.dir, "out", rel), "rb") as f:
            return png.size(f.read(), rel)

    def test_pictures_come_at_every_scale_and_exact_pixels_only_at_design_size(self):
        src = scene_tree(self.dir, "from tpassets import draw as D, png\n"
                                   "ART = {'p/a.png': lambda: D.doc(30, 20, D.circle(15, 10, 8, 'red', 3)),\n"
                                   "       'p/flat.png': lambda: png.encode_rgba(4, 4, (0, 0, 0, 0))}\n")
        r = run_build(self.dir, src)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual((self.size("p/a.png"), self.size("p/a@2x.png")), ((30, 20), (60, 40)))
        self.assertEqual(self.size("p/flat.png"), (4, 4))
        self.assertFalse(os.path.exists(os.path.join(self.dir, "out", "p", "flat@2x.png")))

    def test_a_picture_too_large_for_one_texture_is_tiled_and_placed_by_a_layout(self):
        big = "from tpassets import draw as D\nART = {'m.png': lambda: D.doc(1100, 100, D.circle(50, 50, 40, 'red'))}\n"
        r = run_build(self.dir, scene_tree(self.dir, big))
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"make it a TILES recipe", r.stderr)
        self.assertNotIn(b"Traceback", r.stderr)
        shutil.rmtree(os.path.join(self.dir, "src"))
        src = scene_tree(self.dir, "from tpassets import draw as D\n"
                                   "TILES = {'hub/map.png': lambda: D.doc(2100, 700, D.rrect(10, 10, 2080, 680, 40, 'green', 6))}\n")
        os.makedirs(os.path.join(src, "s", "layouts"))
        with open(os.path.join(src, "s", "layouts", "map.lay"), "w") as f:
            f.write("Panel - 1024x768\n  Tiles map @-100,0\n".replace("@-100,0", "@-100,0 image=hub/map.png"))
        r = run_build(self.dir, src)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual([self.size("hub/map_%d_0.png" % c) for c in range(3)], [(1024, 700), (1024, 700), (52, 700)])
        self.assertEqual(self.size("hub/map_2_0@2x.png"), (104, 1400))
        with open(os.path.join(self.dir, "out", "map.json")) as f:
            (panel,) = json.load(f)["widgetTree"]["children"]
        o = panel["options"]
        self.assertEqual((o["name"], o["classname"], o["width"], o["height"], o["x"]), ("map", "Panel", 2100, 700, -100))
        tiles = [(t["options"]["fileNameData"]["path"], t["options"]["x"], t["options"]["y"], t["options"]["anchorPointX"])
                 for t in panel["children"]]
        self.assertEqual(tiles, [("hub/map_0_0.png", 0, 0, 0), ("hub/map_1_0.png", 1024, 0, 0), ("hub/map_2_0.png", 2048, 0, 0)])

    def test_a_sheet_is_trimmed_and_paged_at_both_scales(self):
        src = scene_tree(self.dir, "from tpassets import draw as D\n"
                                   "SHEETS = {'s': {'dot.png': lambda: D.doc(100, 80, D.rrect(60, 50, 20, 10, 0, 'red')),\n"
                                   "                'big.png': lambda: D.doc(40, 40, D.rrect(0, 0, 40, 40, 0, 'blue'))}}\n")
        os.makedirs(os.path.join(src, "s", "sheets"))
        with open(os.path.join(src, "s", "sheets", "s.sheet"), "w") as f:
            f.write("out pics/s\nframe dot.png\nframe big.png\n")
        r = run_build(self.dir, src)
        self.assertEqual(r.returncode, 0, r.stderr)
        w, h = self.size("pics/s.png")
        self.assertEqual(self.size("pics/s@2x.png"), (2 * w, 2 * h))
        with open(os.path.join(self.dir, "out", "pics", "s.plist")) as f:
            text = f.read()
        for piece in ("<key>dot.png</key>", "<string>{20,-15}</string>", "<string>{100,80}</string>", "<string>{{0,0},{40,40}}</string>"):
            self.assertIn(piece, text)

    def test_trimmed_frames_keep_their_untrimmed_size_and_place(self):
        # A dot in the lower right of a 100 x 80 picture.
        dot = '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="80"><rect x="60" y="50" width="20" height="10" fill="red"/></svg>'
        ((w, h, (p,)),) = pack.pack_pages([("d.png", dot)], 2048, "t", trim=True, scales=(1, 2))
        self.assertEqual((p.w, p.h, p.left, p.top, p.orig_w, p.orig_h), (20, 10, 60, 50, 100, 80))
        text = pack.sheet_plist("s.png", w, h, [p])
        # Centre (70, 55) against (50, 40): 20 right and, y up, 15 down.
        for piece in ("<string>{20,-15}</string>", "<string>{{60,50},{20,10}}</string>", "<string>{100,80}</string>"):
            self.assertIn(piece, text)
        atlas = pack.atlas_text([("a.png", w, h, [p])])
        self.assertIn("  size: 20, 10\n  orig: 100, 80\n  offset: 60, 20\n", atlas)

    def test_pages_are_capped_and_a_too_large_picture_is_named(self):
        items = [("f%d.png" % i, SVG % (300, 300)) for i in range(7)]
        pages = pack.pack_pages(items, 1024, "t", scales=(1, 2))
        self.assertGreater(len(pages), 1)
        for w, h, placed in pages:
            self.assertLessEqual(max(w, h), 512)
            for p in placed:
                self.assertLessEqual(p.x + p.w, w)
                self.assertLessEqual(p.y + p.h, h)
        self.assertEqual(sorted(p.name for _w, _h, pl in pages for p in pl), sorted(n for n, _t in items))
        with self.assertRaisesRegex(BuildError, "f.png is 600x600, more than a page of 1024 px holds at 2x"):
            pack.pack_pages([("f.png", SVG % (600, 600))], 1024, "t", scales=(1, 2))


class ToolsTest(unittest.TestCase):
    def test_a_missing_generator_tool_is_one_clear_line(self):
        root = tempfile.mkdtemp()
        try:
            src = scene_tree(root, "from tpassets import draw as D\nART = {'a.png': lambda: D.doc(10, 10, '')}\n")
            r = run_build(root, src, env={"PATH": os.path.join(root, "nothing"), "HOME": root})
            self.assertEqual(r.returncode, 1)
            self.assertIn(b"build: error: a.png: the generator tool 'rsvg-convert' is not installed (Debian package librsvg2-bin;",
                          r.stderr)
            self.assertNotIn(b"Traceback", r.stderr)
        finally:
            shutil.rmtree(root)

    @unittest.skipUnless(shutil.which("fc-match"), "fontconfig not installed")
    def test_fonts_are_found_by_name_and_a_substitute_is_refused(self):
        from tpassets.util import font_file
        bold = font_file("DejaVu Sans:style=Bold")
        self.assertTrue(os.path.isfile(bold) and bold.endswith(".ttf"), bold)
        self.assertNotEqual(bold, font_file("DejaVu Sans:style=Book"))
        with self.assertRaisesRegex(BuildError, "no installed font 'No Such Face'"):
            font_file("No Such Face")


class BuildTest(unittest.TestCase):
    TOOLS = TOOLS + ("fluidsynth",)

    def setUp(self):
        # Skipped on a machine without the tools, but never quietly in CI.
        missing = [t for t in self.TOOLS if not shutil.which(t)]
        if not os.path.exists(SOUNDFONT):
            missing.append(SOUNDFONT)
        if missing:
            message = "asset tools not installed: %s (scripts/setup installs them)" % ", ".join(missing)
            if os.environ.get("CI", "").lower() == "true":
                self.fail(message)
            self.skipTest(message)

    def test_the_pack_in_the_tree_is_what_the_sources_make_and_a_rebuild_writes_nothing(self):
        out = tempfile.mkdtemp()
        try:
            build = [sys.executable, os.path.join(ROOT, "tools", "assets", "build.py"), "--assets", out]
            # One worker here, several for the committed pack: the bytes must not depend on it.
            subprocess.run(build + ["-j", "1"], check=True, stdout=subprocess.DEVNULL)
            second = subprocess.run(build + ["-v"], check=True, stdout=subprocess.PIPE).stdout.decode()
            self.assertNotIn("wrote", second)
            self.assertIn(" 0 built", second)
            committed = os.path.join(ROOT, "assets")
            for base, _dirs, files in os.walk(out):
                for f in files:
                    rel = os.path.relpath(os.path.join(base, f), out)
                    with open(os.path.join(base, f), "rb") as a, open(os.path.join(committed, rel), "rb") as b:
                        self.assertEqual(a.read(), b.read(), "%s differs from a fresh build" % rel)
        finally:
            shutil.rmtree(out)


if __name__ == "__main__":
    unittest.main()
