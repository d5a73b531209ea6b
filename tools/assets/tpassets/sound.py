"""Sound effects and music loops, synthesised with sox and encoded with lame (mp3) or kept
as 16-bit PCM (wav). Mono, 22050 Hz. sox runs with -R (fixed random seed, no dither), so the
same recipe gives the same bytes.

An effect recipe is a list of sox effect chains, played one after the other:
    [["synth", "0.08", "sine", "880-1760", "fade", "0", "0.08", "0.06"], ...]
optionally followed by effects applied to the whole sound ("post").

A tune recipe (see Tune) is turned into note lists for a melody, a bass and an off-beat chord
voice. Every note fades to silence before its slot ends, so the loop point meets silence on
both sides and the loop has no click."""
import os
import random

from .util import BuildError, TempDir, run

RATE = 44100      # synthesis rate (sox's pluck needs at least 44.1 kHz)
OUT_RATE = 22050  # rate of the files in the pack
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
MAJOR = [0, 2, 4, 5, 7, 9, 11]


def _sox_render(chains, out, post=(), what="sound"):
    args = ["sox", "-R", "-D", "-r", str(RATE), "-c", "1", "-n", "-r", str(RATE), "-c", "1", "-b", "16", out]
    for i, ch in enumerate(chains):
        if i:
            args.append(":")
        args += [str(a) for a in ch]
    run(args, what)
    if post:
        tmp = out + ".post.wav"
        run(["sox", "-R", "-D", out, tmp] + [str(a) for a in post], what)
        os.replace(tmp, out)


def _encode(wav, ext, what, kbps):
    if ext == ".wav":
        with open(wav, "rb") as f:
            return f.read()
    if ext == ".mp3":
        out = wav + ".mp3"
        run(["lame", "--quiet", "-m", "m", "-b", str(kbps), "--noreplaygain", wav, out], what)
        with open(out, "rb") as f:
            return f.read()
    raise BuildError("%s: unsupported sound format %s" % (what, ext))


def effect(chains, ext, post=(), what="effect", kbps=48):
    with TempDir() as d:
        wav = os.path.join(d, "fx.wav")
        _sox_render(chains, wav, list(post) + ["gain", "-n", "-2", "rate", str(OUT_RATE)], what)
        return _encode(wav, ext, what, kbps)


def midi(name):
    """'C4' -> 60, 'F#3' -> 54."""
    n = NOTE_NAMES[name[0]]
    i = 1
    if name[i] == "#":
        n, i = n + 1, 2
    elif name[i] == "b":
        n, i = n - 1, 2
    return 12 * (int(name[i:]) + 1) + n


def freq(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


class Tune:
    """A cheerful fairground loop: `bars` bars of `meter` beats at `tempo`, in a major key,
    over a chord progression given as scale degrees (0 = tonic), one chord per bar."""

    def __init__(self, seed, tempo, meter, key, progression, melody_wave="triangle", bass_wave="pluck",
                 chord_wave="pluck", swing=False, octave=5):
        self.seed, self.tempo, self.meter, self.key = seed, tempo, meter, key
        self.progression, self.melody_wave, self.bass_wave, self.chord_wave = progression, melody_wave, bass_wave, chord_wave
        self.swing, self.octave = swing, octave

    def describe(self):
        return repr(sorted(self.__dict__.items()))

    def length_seconds(self):
        return len(self.progression) * self.meter * self._beat() / RATE

    def _beat(self):
        return int(round(60.0 / self.tempo * RATE))

    def _degree(self, root, degree):
        octave, step = divmod(degree, 7)
        return root + 12 * octave + MAJOR[step]

    def voices(self):
        rnd = random.Random(self.seed)
        beat = self._beat()
        root = midi(self.key + str(self.octave - 1))
        mel, bass, chords = [], [], []
        # A motif of scale degrees per bar, reused (moved onto each chord) to give the tune a shape.
        steps = self.meter * 2
        motifs = []
        for _ in range(2):
            m, d = [], 0
            for i in range(steps):
                if i % 2 == 0 or d is None:
                    d = rnd.choice([0, 2, 4, 2, 4, 7])
                else:
                    d = d + rnd.choice([-1, 1, 2]) if rnd.random() < 0.7 else None
                m.append(d)
            motifs.append(m)
        for bar, chord in enumerate(self.progression):
            motif = motifs[(bar // 2) % 2]
            last_bar = bar == len(self.progression) - 1
            for i in range(steps):
                dur = beat // 2 if not self.swing else (beat * 2 // 3 if i % 2 == 0 else beat - beat * 2 // 3)
                d = motif[i]
                if last_bar and i >= 2:
                    d = None if i > 2 else 0
                if d is None and i == 0:
                    d = 0
                if d is None:
                    mel.append((dur, None))
                else:
                    mel.append((dur, self._degree(root + 12, chord + d)))
            for b in range(self.meter):
                bass_note = self._degree(root - 12, chord + (0 if b == 0 or self.meter == 3 else 4))
                if b == 0 or (self.meter == 4 and b == 2):
                    bass.append((beat, bass_note))
                    chords.append((beat, None))
                else:
                    bass.append((beat, None))
                    chords.append((beat, (self._degree(root, chord + 2), self._degree(root, chord + 4))))
        return mel, bass, chords

    def render(self, ext, what="tune", kbps=48):
        mel, bass, chords = self.voices()
        with TempDir() as d:
            files = []
            for name, notes, wave, release, vol in (("mel", mel, self.melody_wave, 0.05, 0.9),
                                                    ("bass", bass, self.bass_wave, 0.08, 0.8),
                                                    ("chord1", [(n, c and c[0]) for n, c in chords], self.chord_wave, 0.06, 0.4),
                                                    ("chord2", [(n, c and c[1]) for n, c in chords], self.chord_wave, 0.06, 0.4)):
                chains = []
                for dur, note in notes:
                    if note is None:
                        chains.append(["synth", "%ds" % dur, "sine", "20", "vol", "0"])
                        continue
                    chain = ["synth", "%ds" % dur, wave, "%.3f" % freq(note)]
                    fade_out = min(release, dur / RATE * 0.6)
                    chain += ["fade", "q", "0.004", "%ds" % dur, "%.4f" % fade_out, "vol", str(vol)]
                    chains.append(chain)
                out = os.path.join(d, name + ".wav")
                _sox_render(chains, out, (), what)
                files.append(out)
            mix = os.path.join(d, "mix.wav")
            run(["sox", "-R", "-D", "-m", "-v", "0.8", files[0], "-v", "0.7", files[1], "-v", "0.5", files[2],
                 "-v", "0.5", files[3], mix, "gain", "-n", "-3", "rate", str(OUT_RATE)], what)
            return _encode(mix, ext, what, kbps)
