"""The fifteen shared sound effects, as sox recipes (see tpassets/sound.py)."""
from tpassets import sound


class Fx:
    def __init__(self, *chains, post=()):
        self.chains, self.post = [c.split() for c in chains], post.split() if isinstance(post, str) else list(post)

    def describe(self):
        return repr((self.chains, self.post))

    def render(self, ext, what):
        return sound.effect(self.chains, ext, self.post, what)


def notes(seq, wave="pluck", step=0.09, tail=0.05):
    """A quick run of notes, e.g. notes("C5 E5 G5")."""
    return ["synth %.3f %s %.2f fade q 0.003 %.3f %.3f" % (step, wave, sound.freq(sound.midi(n)), step, tail) for n in seq.split()]


SOUNDS = {
    "sound/button.mp3": Fx("synth 0.09 sine 620-1240 fade q 0.002 0.09 0.06", post="vol 0.9"),
    "sound/camera.wav": Fx("synth 0.03 whitenoise fade q 0.001 0.03 0.02", "synth 0.05 sine 20 vol 0",
                           "synth 0.07 whitenoise fade q 0.001 0.07 0.06", post="highpass 1500"),
    "sound/close.mp3": Fx("synth 0.14 sine 900-400 fade q 0.002 0.14 0.1"),
    "sound/popup.mp3": Fx("synth 0.18 sine 300-900 fade q 0.004 0.18 0.08", *notes("C6", "pluck", 0.2, 0.15)),
    "sound/coin.wav": Fx(*notes("B5", "pluck", 0.08, 0.02), *notes("E6", "pluck", 0.35, 0.3)),
    "sound/transition.mp3": Fx("synth 0.9 pinknoise fade q 0.3 0.9 0.5", post="sinc 300-3000 tremolo 3 40"),
    # Ticks twice a second, a little longer than the last five seconds of a clock.
    "sound/timer.mp3": Fx(*(["synth 0.02 square 1800 fade q 0.001 0.02 0.015", "synth 0.23 sine 20 vol 0",
                             "synth 0.02 square 1300 fade q 0.001 0.02 0.015", "synth 0.23 sine 20 vol 0"] * 11)),
    "sound/audience.mp3": Fx("synth 1.6 pinknoise fade q 0.2 1.6 0.8", post="sinc 400-2500 tremolo 7 50"),
    "sound/audience2.mp3": Fx("synth 1.2 pinknoise fade q 0.1 1.2 0.6 vol 0.5", "synth 0.01 sine 20 vol 0",
                              post="sinc 200-900 tremolo 2 30 pitch -300"),
    "sound/button2.mp3": Fx(*notes("C5 E5 G5 C6", "pluck", 0.07)),
    "sound/button3.mp3": Fx(*notes("C6 G5 E5 C5", "pluck", 0.07)),
    "sound/getlock.mp3": Fx(*notes("G5 C6", "pluck", 0.1), *notes("E6", "pluck", 0.4, 0.35)),
    "sound/star.mp3": Fx(*notes("E6 G6 B6 E7", "sine", 0.06, 0.05), *notes("E7", "sine", 0.3, 0.28)),
    "sound/win.mp3": Fx(*notes("C5 C5 C5", "square", 0.12, 0.04), *notes("G5", "square", 0.2, 0.05),
                        *notes("E5", "square", 0.12, 0.04), *notes("C6", "square", 0.6, 0.45), post="vol 0.6"),
    # A friendly meow: a rising then falling tone with a little vibrato.
    "sound/cat.mp3": Fx("synth 0.55 sine 520-880 fade q 0.03 0.55 0.1", "synth 0.45 sine 880-480 fade q 0.01 0.45 0.3",
                        post="tremolo 9 30 overdrive 4"),
    "sound/fire.mp3": Fx("synth 0.25 brownnoise 0 fade q 0.005 0.25 0.2", "synth 0.1 sine 20 vol 0",
                         "synth 0.5 whitenoise fade q 0.01 0.5 0.45 tremolo 30 90", post="lowpass 4000"),
}
