"""The shared sounds: fifteen effects, the cat of the reminder notification and the nine music
loops. Melodic sounds are MIDI played on sampled instruments (tpassets/midi.py, rendered by
tpassets/sound.py), noises are sox chains, voices are formant synthesis (tpassets/voice.py).
Every sound is levelled by the pipeline: effects to about -18 dBFS gated RMS (the button, heard
most often, -22), music to -18 LUFS."""
from tpassets import midi, sound, voice
from tpassets.music import Tune

# General MIDI programs (0-based) of the soft palette
CELESTA, GLOCKENSPIEL, MUSIC_BOX, VIBRAPHONE, MARIMBA, XYLOPHONE = 8, 9, 10, 11, 12, 13
DRAWBAR_ORGAN, REED_ORGAN, ACCORDION, NYLON_GUITAR, ACOUSTIC_BASS = 16, 20, 21, 24, 32
PIZZICATO, HARP, TUBA, CLARINET, PICCOLO, FLUTE, OCARINA = 45, 46, 58, 71, 72, 73, 79
CALLIOPE, WARM_PAD, KALIMBA, BANJO = 82, 89, 108, 105


class Recipe:
    level = sound.EFFECT_LEVEL

    def describe(self):
        return repr((type(self).__name__, sorted(self.__dict__.items())))

    def render(self, ext, what):
        return sound.effect(self.samples(what), ext, what, self.level)


class Fx(Recipe):
    """sox chains played one after the other, then `post` over the whole."""

    def __init__(self, *chains, post="", level=sound.EFFECT_LEVEL):
        self.chains, self.post, self.level = [c.split() for c in chains], post.split(), level

    def samples(self, what):
        return sound.trim_tail(sound.sox_chains(self.chains, self.post, what))


class Notes(Recipe):
    """Notes on one instrument: "C6 E6 G6" at `step` beats apart (a beat is a quarter of a
    second), each `hold` beats long; `chord` notes sound together at the end. A "drum:" program
    plays the General MIDI percussion keys."""

    def __init__(self, program, seq, step=0.35, hold=0.5, velocity=96, chord="", extra=(), most=None,
                 level=sound.EFFECT_LEVEL):
        self.program, self.seq, self.step, self.hold, self.velocity = program, seq, step, hold, velocity
        self.chord, self.extra, self.most, self.level = chord, tuple(extra), most, level

    def song(self):
        s = midi.Song(240)
        drums = self.program == "drum"
        t = s.track("fx", midi.DRUMS if drums else 0, 0 if drums else self.program, 110)
        at = 0.0
        for name in self.seq.split():
            if name != "-":
                t.note(at, self.hold, int(name) if drums else sound.midi_note(name), self.velocity)
            at += self.step
        for name in self.chord.split():
            t.note(at, self.hold * 2, sound.midi_note(name), self.velocity - 10)
        end = at + self.hold * 2
        # other instruments joining in: (program, start beat, notes, hold, velocity)
        for i, (program, start, seq, hold, vel) in enumerate(self.extra):
            drums = program == "drum"
            u = s.track("extra %d" % i, midi.DRUMS if drums else 1 + i, 0 if drums else program, 110)
            for k, name in enumerate(seq.split()):
                if name != "-":
                    u.note(start + k * self.step, hold, int(name) if drums else sound.midi_note(name), vel)
            end = max(end, start + len(seq.split()) * self.step + hold)
        return s, end

    def samples(self, what):
        s, end = self.song()
        return sound.trim_tail(sound.render_midi(s.to_bytes(end + 8), what), most=self.most)


class Voice(Recipe):
    def __init__(self, kind, seed, level=sound.EFFECT_LEVEL):
        self.kind, self.seed, self.level = kind, seed, level

    def samples(self, what):
        return sound.trim_tail(getattr(voice, self.kind)(self.seed))


class Layers(Recipe):
    """Several recipes at once: (recipe, start in seconds, gain)."""

    def __init__(self, *parts, level=sound.EFFECT_LEVEL):
        self.parts, self.level = parts, level

    def describe(self):
        return repr([(r.describe(), at, g) for r, at, g in self.parts] + [self.level])

    def samples(self, what):
        rendered = [(r.samples(what), int(at * sound.RATE), g) for r, at, g in self.parts]
        length = max(len(x) + at for x, at, _g in rendered)
        return sound.trim_tail(sound.mix(length, *rendered))


SOUNDS = {
    # a soft wooden "tock": a high marimba note over a tiny pop
    "sound/button.mp3": Layers((Notes(MARIMBA, "G6", hold=0.3, velocity=100), 0, 1.0),
                               (Fx("synth 0.05 sine 500-1100 fade q 0.002 0.05 0.04"), 0, 0.25), level=-22.0),
    "sound/camera.wav": Fx("synth 0.03 whitenoise fade q 0.001 0.03 0.02", "synth 0.05 sine 20 vol 0",
                           "synth 0.07 whitenoise fade q 0.001 0.07 0.06", post="highpass 1500 lowpass 7000"),
    "sound/close.mp3": Notes(MARIMBA, "G5 C5", step=0.3, hold=0.4),
    "sound/popup.mp3": Layers((Fx("synth 0.16 sine 300-900 fade q 0.004 0.16 0.08"), 0, 0.3),
                              (Notes(GLOCKENSPIEL, "C6 E6 G6", step=0.25, hold=0.6, velocity=90), 0.05, 1.0)),
    "sound/coin.wav": Notes(GLOCKENSPIEL, "B6 E7", step=0.3, hold=1.2, velocity=100, most=0.8),
    # the curtain: a soft breath of air rising and falling
    "sound/transition.mp3": Fx("synth 0.9 pinknoise fade q 0.35 0.9 0.5", post="sinc 300-2500 tremolo 3 30"),
    # a wooden tick-tock twice a second, a little longer than the clock's last five seconds
    "sound/timer.mp3": Notes("drum", " ".join(["76", "77"] * 6), step=2.0, hold=0.3, velocity=100),
    "sound/audience.mp3": Voice("cheer", 7),
    "sound/audience2.mp3": Voice("aww", 8),
    "sound/button2.mp3": Notes(XYLOPHONE, "C6 E6 G6 C7", step=0.28, hold=0.4),
    "sound/button3.mp3": Notes(MARIMBA, "G5 E5 C5 G4", step=0.4, hold=0.5),
    "sound/getlock.mp3": Notes(CELESTA, "G5 C6", step=0.4, hold=0.5, chord="C6 E6 G6",
                               extra=[(GLOCKENSPIEL, 0.8, "C7", 1.2, 70)]),
    "sound/star.mp3": Notes(GLOCKENSPIEL, "E6 G6 B6", step=0.22, hold=0.4, chord="E7",
                            extra=[(CELESTA, 0.66, "B6 E7", 0.8, 70)], most=1.3),
    # a band-organ fanfare: calliope tune, glockenspiel, tuba and a drum
    "sound/win.mp3": Notes(CALLIOPE, "C5 C5 C5 G5 - E5", step=0.5, hold=0.45, chord="C6 G5 E5", velocity=92,
                           extra=[(GLOCKENSPIEL, 0, "C6 C6 C6 G6 - E6 C7", 0.5, 70),
                                  (TUBA, 0, "C3 - G2 - C3 - C3", 0.45, 96),
                                  ("drum", 0, "36 38 38 38 36 - 49", 0.3, 70)]),
    # a whistle going up, a soft bang and crackles
    "sound/fire.mp3": Fx("synth 0.35 sine 700-1900 fade q 0.05 0.35 0.1 vol 0.25", "synth 0.05 sine 20 vol 0",
                         "synth 0.3 brownnoise fade q 0.003 0.3 0.27", "synth 0.45 whitenoise fade q 0.01 0.45 0.4 tremolo 28 90 vol 0.5",
                         post="lowpass 4500"),
    # the "we're missing you" reminder: a friendly meow
    "sound/cat.mp3": Voice("meow", 3),
}

# Nine loops of 60-90 s, each in two sections; tempo, metre, key, palette and feel differ.
_B = {"lead": CALLIOPE, "lead_b": GLOCKENSPIEL, "bells": GLOCKENSPIEL, "bass": TUBA, "chords": REED_ORGAN}
TUNES = {
    # title: a bright band-organ march
    "sound/background1.mp3": Tune(11, 120, 4, "C", [0, 3, 4, 0, 5, 1, 4, 0], [3, 3, 0, 5, 1, 4, 0, 4], _B),
    # hub: the carousel waltz
    "sound/background2.mp3": Tune(22, 168, 3, "F", [0, 0, 3, 4, 0, 5, 1, 4] * 2, [3, 3, 0, 0, 1, 4, 0, 0, 3, 3, 0, 5, 1, 4, 0, 4],
                                  dict(_B, lead_b=CELESTA), drums="waltz"),
    # baseball: ballpark organ over a walking bass
    "sound/background3.mp3": Tune(33, 116, 4, "G", [0, 4, 5, 3, 0, 4, 3, 0], [3, 0, 3, 4, 5, 1, 4, 4],
                                  {"lead": DRAWBAR_ORGAN, "lead_b": XYLOPHONE, "bells": GLOCKENSPIEL, "bass": ACOUSTIC_BASS,
                                   "chords": PIZZICATO}, bass="walk"),
    # lucky wheel, ring the bell: an easy swing
    "sound/background4.mp3": Tune(44, 110, 4, "D", [0, 5, 1, 4, 0, 5, 1, 4], [3, 3, 0, 5, 1, 1, 4, 4],
                                  {"lead": CLARINET, "lead_b": VIBRAPHONE, "bells": VIBRAPHONE, "bass": ACOUSTIC_BASS,
                                   "chords": MARIMBA}, drums="swing", swing=True, bass="walk"),
    # skeet: a quick country galop
    "sound/background5.mp3": Tune(55, 150, 4, "A", [0, 3, 0, 4, 0, 3, 4, 0], [4, 4, 0, 0, 3, 3, 0, 0, 1, 4, 1, 4],
                                  {"lead": BANJO, "lead_b": XYLOPHONE, "bells": XYLOPHONE, "bass": ACOUSTIC_BASS,
                                   "chords": NYLON_GUITAR}, drums="wood"),
    # shooting gallery in outer space: celesta and music box over a warm pad
    "sound/background6.mp3": Tune(66, 92, 4, "E", [0, 5, 3, 4, 0, 5, 1, 4], [3, 4, 5, 4],
                                  {"lead": CELESTA, "lead_b": MUSIC_BOX, "bells": KALIMBA, "bass": HARP, "chords": WARM_PAD},
                                  drums="soft", chords_sustain=True),
    # ocean, basketball, magic hats: a bouncy marimba waltz
    "sound/background7.mp3": Tune(77, 180, 3, "Bb", [0, 3, 4, 0, 0, 3, 4, 0, 5, 1, 4, 0, 3, 4, 0, 0],
                                  [3, 3, 0, 0, 5, 1, 4, 4, 3, 3, 0, 5, 1, 4, 0, 4],
                                  {"lead": MARIMBA, "lead_b": FLUTE, "bells": GLOCKENSPIEL, "bass": PIZZICATO,
                                   "chords": PIZZICATO}, drums="waltz"),
    # desert, mole attack, photo booth: a shuffling tune of xylophone and ocarina
    "sound/background8.mp3": Tune(88, 120, 4, "C", [0, 0, 3, 3, 4, 4, 0, 0], [5, 5, 3, 3, 1, 4, 0, 4],
                                  {"lead": XYLOPHONE, "lead_b": OCARINA, "bells": GLOCKENSPIEL, "bass": TUBA,
                                   "chords": ACCORDION}, drums="wood", swing=True),
    # animal race: a galloping band-organ chase
    "sound/background9.mp3": Tune(99, 160, 4, "G", [0, 3, 4, 0, 0, 3, 4, 4, 5, 3, 0, 4],
                                  [3, 3, 0, 0, 4, 4, 0, 0, 5, 1, 4, 4], dict(_B, lead=PICCOLO, lead_b=XYLOPHONE),
                                  drums="gallop"),
}
SOUNDS.update(TUNES)
