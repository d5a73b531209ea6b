"""Music loops written as MIDI: a fairground tune in two sections (A twice, then B twice),
with a melody built from a motif that is moved onto each chord, bells doubling the melody the
second time round, an oom-pah (or walking) bass, off-beat chords and light percussion.

A Tune is rendered a little past its end; the release tails are added back onto its start
(sound.fold_loop), so the loop point is sample-continuous."""
import random

from . import midi, sound

MAJOR = [0, 2, 4, 5, 7, 9, 11]

# Rhythm cells, in eighths (negative = rest). Per metre: ordinary bars, then phrase ends.
CELLS = {
    4: ([[2, 2, 2, 2], [1, 1, 2, 2, 2], [2, 1, 1, 2, 2], [3, 1, 2, 2], [2, 2, 1, 1, 2], [1, 1, 1, 1, 2, 2], [3, 1, 3, 1]],
        [[2, 2, 4], [4, 2, -2], [3, 1, 4]]),
    3: ([[2, 2, 2], [2, 1, 1, 2], [3, 1, 2], [1, 1, 2, 2], [4, 2]],
        [[4, 2], [2, 4], [4, -2]]),
}

DRUM = {"kick": 36, "snare": 38, "hat": 42, "ride": 51, "crash": 49, "triangle": 81, "shaker": 70,
        "wood_hi": 76, "wood_lo": 77, "clap": 39, "tambourine": 54}


class Tune:
    """seed: melody choices; tempo in beats per minute; meter 3 or 4; key e.g. "F" or "Bb";
    a, b: chord roots of the two sections as scale degrees (0 = tonic), one per bar, in
    phrases of four bars; palette: GM programs by role ("lead", "lead_b", "bells", "bass",
    "chords"; 0-based program numbers); drums: "march", "waltz", "swing", "gallop", "wood",
    "soft" or None; swing: eighths played long-short; bass: "oompah" or "walk"."""

    def __init__(self, seed, tempo, meter, key, a, b, palette, drums="march", swing=False, bass="oompah",
                 octave=5, chords_sustain=False):
        self.seed, self.tempo, self.meter, self.key = seed, tempo, meter, key
        self.a, self.b, self.palette, self.drums = list(a), list(b), dict(palette), drums
        self.swing, self.bass, self.octave, self.chords_sustain = swing, bass, octave, chords_sustain
        if meter not in CELLS or len(self.a) % 4 or len(self.b) % 4:
            raise ValueError("a tune needs metre 3 or 4 and sections of whole four-bar phrases")

    def describe(self):
        return repr(sorted(self.__dict__.items()))

    def bars(self):
        return 2 * (len(self.a) + len(self.b))

    def length_seconds(self):
        return self.bars() * self.meter * 60.0 / self.tempo

    # -- pitch helpers --------------------------------------------------------------------
    def _tonic(self):
        """The melody's tonic: the key's note in `octave`, an octave lower above E, so every
        tune sits between about F4 and F6."""
        t = sound.midi_note(self.key + str(self.octave))
        return t - 12 if t > sound.midi_note("E%d" % self.octave) else t

    def _pitch(self, degree, base):
        octave, step = divmod(degree, 7)
        return base + 12 * octave + MAJOR[step]

    def _at(self, bar, eighth):
        """Beat position of an eighth slot (swing moves the off-beat eighth later)."""
        beat, off = divmod(eighth, 2)
        return bar * self.meter + beat + (2.0 / 3.0 if self.swing else 0.5) * off

    # -- the melody -----------------------------------------------------------------------
    def _motif(self, rnd, cell):
        """Offsets from the chord root for each note of a cell: chord tones on the beat,
        steps between."""
        out, cur = [], rnd.choice([0, 2, 4, 7])
        for i, length in enumerate(cell):
            if length < 0:
                out.append(None)
                continue
            if i == 0 or sum(abs(c) for c in cell[:i]) % 2 == 0:
                aim = cur + rnd.choice([-2, -1, 1, 2, 3])
                cur = min([0, 2, 4, 7, 9], key=lambda d: (abs(d - aim), d))
            else:
                cur += rnd.choice([-1, 1, 1, 2])
            out.append(cur)
        return out

    def melody(self, section, rnd):
        """(start beat, length in beats, scale degree) notes of one pass of a section."""
        prog = self.a if section == "a" else self.b
        plain, ends = CELLS[self.meter]
        notes = []
        for p in range(0, len(prog), 4):
            c1, c2 = rnd.choice(plain), rnd.choice(plain)
            end = rnd.choice(ends)
            m1, m2 = self._motif(rnd, c1), self._motif(rnd, c2)
            plan = [(c1, m1), (c2, m2), (c1, m1), (end, None)]
            last = p + 4 == len(prog)
            for k, (cell, motif) in enumerate(plan):
                bar, chord = p + k, prog[p + k]
                slot = 0
                for i, length in enumerate(cell):
                    if length > 0:
                        if motif is not None:
                            d = chord + motif[i]
                        else:
                            # phrase end: fall onto the chord's root, or the tonic at the section's end
                            d = (0 if last and i == len(cell) - 1 else chord + [4, 2, 0][min(i, 2)])
                        while d > 11:
                            d -= 7
                        while d < -1:
                            d += 7
                        notes.append((self._at(bar, slot), length * 0.5, d))
                    slot += abs(length)
        return notes

    # -- the other voices -----------------------------------------------------------------
    def _bass(self, track, prog, start_bar):
        base = self._tonic() - 24
        for i, chord in enumerate(prog):
            bar = start_bar + i
            if self.bass == "walk":
                for beat, off in enumerate([0, 2, 4, 5][:self.meter]):
                    track.note(bar * self.meter + beat, 0.9, self._pitch(chord + off, base), 84 - 6 * (beat % 2))
            elif self.meter == 3:
                track.note(bar * 3, 0.8, self._pitch(chord, base), 90)
            else:
                track.note(bar * 4, 0.8, self._pitch(chord, base), 90)
                track.note(bar * 4 + 2, 0.8, self._pitch(chord + 4, base - 12 if chord + 4 > 6 else base), 80)

    def _chords(self, track, prog, start_bar):
        base = self._tonic() - 12
        for i, chord in enumerate(prog):
            bar = start_bar + i
            tones = [self._pitch(chord + k, base) for k in (0, 2, 4)]
            tones = [t - 12 if t > base + 9 else t for t in tones]
            if self.chords_sustain:
                for t in tones:
                    track.note(bar * self.meter, self.meter - 0.1, t, 52)
                continue
            beats = [1, 2] if self.meter == 3 else [1, 3]
            for beat in beats:
                for t in tones:
                    track.note(bar * self.meter + beat, 0.4, t, 62)

    def _drums(self, track, bars):
        m = self.meter
        for bar in range(bars):
            b0 = bar * m
            if self.drums == "march":
                track.note(b0, 0.2, DRUM["kick"], 70).note(b0 + 2, 0.2, DRUM["kick"], 60)
                track.note(b0 + 1, 0.2, DRUM["snare"], 40).note(b0 + 3, 0.2, DRUM["snare"], 44)
                track.note(b0 + 3.5, 0.2, DRUM["snare"], 26)
            elif self.drums == "waltz":
                track.note(b0, 0.2, DRUM["kick"], 66)
                track.note(b0 + 1, 0.2, DRUM["hat"], 36).note(b0 + 2, 0.2, DRUM["hat"], 32)
                if bar % 4 == 0:
                    track.note(b0, 0.5, DRUM["triangle"], 40)
            elif self.drums == "swing":
                for beat in range(m):
                    track.note(b0 + beat, 0.2, DRUM["ride"], 42 if beat % 2 else 34)
                    if beat % 2:
                        track.note(b0 + beat + 2.0 / 3.0, 0.1, DRUM["ride"], 26)
                track.note(b0 + 1, 0.2, DRUM["hat"], 30).note(b0 + 3, 0.2, DRUM["hat"], 30)
            elif self.drums == "gallop":
                for e in range(2 * m):
                    track.note(b0 + e * 0.5, 0.1, DRUM["snare"], 34 if e % 2 else 22)
                track.note(b0, 0.2, DRUM["kick"], 66).note(b0 + 2, 0.2, DRUM["kick"], 58)
            elif self.drums == "wood":
                for beat in range(m):
                    track.note(b0 + beat, 0.1, DRUM["wood_hi" if beat % 2 == 0 else "wood_lo"], 58)
                track.note(b0 + 1.5, 0.1, DRUM["shaker"], 40).note(b0 + 3.5, 0.1, DRUM["shaker"], 40)
            elif self.drums == "soft":
                track.note(b0 + 1, 0.1, DRUM["shaker"], 34).note(b0 + 3, 0.1, DRUM["shaker"], 34)
                if bar % 2 == 0:
                    track.note(b0, 0.5, DRUM["triangle"], 34)

    def song(self):
        rnd = random.Random(self.seed)
        s = midi.Song(self.tempo)
        pal = self.palette
        lead = s.track("lead", 0, pal["lead"], 100)
        lead_b = s.track("lead b", 1, pal.get("lead_b", pal["lead"]), 100)
        bells = s.track("bells", 2, pal.get("bells", 9), 80)
        bass = s.track("bass", 3, pal["bass"], 96)
        chords = s.track("chords", 4, pal["chords"], 72)
        drums = s.track("drums", midi.DRUMS, 0, 84)
        tonic = self._tonic()
        sections = [("a", self.a), ("b", self.b)]
        passes = {name: self.melody(name, rnd) for name, _prog in sections}
        bar = 0
        for name, prog in sections:
            for repeat in range(2):
                offset = bar * self.meter
                voice = lead if name == "a" else lead_b
                for start, length, degree in passes[name]:
                    pitch = self._pitch(degree, tonic)
                    accent = 12 if (start % self.meter) == 0 else 0
                    vel = 78 + accent + rnd.randint(-6, 6)
                    voice.note(offset + start, length * 0.92, pitch, vel)
                    # bells an octave up on the beat, the second time round
                    if repeat == 1 and float(start).is_integer():
                        bells.note(offset + start, min(length, 1.0), pitch + (12 if pitch < 84 else 0), 58 + accent // 2)
                self._bass(bass, prog, bar)
                self._chords(chords, prog, bar)
                bar += len(prog)
        self._drums(drums, bar)
        return s

    def render(self, ext, what):
        s = self.song()
        total = self.bars() * self.meter
        x = sound.render_midi(s.to_bytes(total + 4 * self.meter), what)
        length = int(round(s.seconds(total) * sound.RATE))
        return sound.music(sound.fold_loop(x, length), ext, what)
