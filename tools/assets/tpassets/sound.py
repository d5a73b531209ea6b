"""Sound effects and music loops: mono, 22050 Hz, mp3 (lame, with the gapless tag) or 16-bit
PCM wav.

Sources:
- MIDI songs (tpassets/midi.py) rendered by fluidsynth with a General MIDI soundfont, dry
  (no reverb, no chorus) and single-threaded, at 44.1 kHz in 32-bit float, then resampled by
  sox. Music and the melodic effects are made this way.
- sox effect chains (`synth` noise, sweeps), played one after the other; sox runs with -R
  (fixed random seed, no dither).
- sample lists made in Python (tpassets/voice.py: animal voices and crowds).

Every sound is then levelled here: effects to a gated RMS (tpassets/loudness.py), music to an
integrated loudness in LUFS, never louder than PEAK_CEILING once decoded. The mp3 is decoded
again right after encoding; its length must be the length written and its peak under the
ceiling (an encoder can raise peaks a little), or the gain is lowered and it is encoded again.
Nothing here reads the clock or an unseeded random source, so a build is repeatable."""
import array
import collections
import io
import os
import shutil
import sys
import wave

from . import loudness
from .util import BuildError, TempDir, run

RATE = 22050            # rate of the files in the pack
SYNTH_RATE = 44100      # rendering rate (sox's pluck and the soundfont samples want 44.1 kHz)
PEAK_CEILING = -1.0     # dBFS, decoded
PEAK_TARGET = -1.5      # what the levelling aims under, leaving room for the encoder
KBPS = 56               # lame writes its gapless tag only from 56 kbit/s at 22050 Hz mono
EFFECT_LEVEL = -18.0    # dBFS gated RMS
MUSIC_LEVEL = -18.0     # LUFS
SOUNDFONTS = ["/usr/share/sounds/sf2/FluidR3_GM.sf2"]
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi_note(name):
    """'C4' -> 60, 'F#3' -> 54, 'Bb2' -> 46."""
    n, i = NOTE_NAMES[name[0]], 1
    if name[i] == "#":
        n, i = n + 1, 2
    elif name[i] == "b":
        n, i = n - 1, 2
    return 12 * (int(name[i:]) + 1) + n


def freq(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def need_tool(name, what):
    if not shutil.which(name):
        raise BuildError("%s: needs the program '%s' (scripts/setup --assets installs it)" % (what, name))


def soundfont(what):
    for p in SOUNDFONTS:
        if os.path.isfile(p):
            return p
    raise BuildError("%s: needs the General MIDI soundfont %s (scripts/setup --assets installs it)"
                     % (what, SOUNDFONTS[0]))


def _read_f32(path):
    a = array.array("f")
    with open(path, "rb") as f:
        a.frombytes(f.read())
    if sys.byteorder != "little":
        a.byteswap()
    return list(a)


def _raw_args(rate, channels):
    return ["-t", "raw", "-e", "floating-point", "-b", "32", "-L", "-r", str(rate), "-c", str(channels)]


def render_midi(data, what):
    """MIDI file bytes -> samples at RATE (the whole render, release tails included)."""
    need_tool("fluidsynth", what)
    need_tool("sox", what)
    sf = soundfont(what)
    with TempDir() as d:
        mid, raw, out = (os.path.join(d, n) for n in ("song.mid", "song.f32", "mono.f32"))
        with open(mid, "wb") as f:
            f.write(data)
        run(["fluidsynth", "-q", "-n", "-i", "-R", "0", "-C", "0", "-g", "0.4", "-r", str(SYNTH_RATE),
             "-O", "float", "-T", "raw", "-E", "little", "-o", "synth.cpu-cores=1", "-o", "synth.polyphony=256",
             "-o", "synth.dynamic-sample-loading=0", "-F", raw, sf, mid], what)
        run(["sox", "-R", "-D"] + _raw_args(SYNTH_RATE, 2) + [raw] + _raw_args(RATE, 1) + [out, "remix", "1-2", "rate", "-v", str(RATE)],
            what)
        return _read_f32(out)


def sox_chains(chains, post=(), what="sound"):
    """sox effect chains played one after the other, then `post` on the whole -> samples at RATE."""
    need_tool("sox", what)
    with TempDir() as d:
        out = os.path.join(d, "fx.f32")
        args = ["sox", "-R", "-D", "-r", str(SYNTH_RATE), "-c", "1", "-n"] + _raw_args(SYNTH_RATE, 1) + [out]
        for i, ch in enumerate(chains):
            if i:
                args.append(":")
            args += [str(a) for a in ch]
        run(args, what)
        fin = os.path.join(d, "rate.f32")
        run(["sox", "-R", "-D"] + _raw_args(SYNTH_RATE, 1) + [out] + _raw_args(RATE, 1) + [fin]
            + [str(a) for a in post] + ["rate", "-v", str(RATE)], what)
        return _read_f32(fin)


def mix(length, *parts):
    """parts: (samples, start sample, gain); the result is `length` samples long."""
    out = [0.0] * length
    for x, start, gain in parts:
        for i in range(max(0, -start), min(len(x), length - start)):
            out[start + i] += x[i] * gain
    return out


def trim_tail(x, floor_db=-60.0, fade=0.01, most=None):
    """Cuts what follows the last sample above `floor_db` and fades the last `fade` seconds;
    with `most`, a sound longer than `most` seconds fades out over its last fifth there."""
    floor = 10 ** (floor_db / 20.0)
    end = len(x)
    while end > 0 and abs(x[end - 1]) < floor:
        end -= 1
    x = list(x[:end + int(0.005 * RATE)])
    if most is not None and len(x) > most * RATE:
        x, fade = x[:int(most * RATE)], most / 5.0
    n = min(len(x), int(fade * RATE))
    for i in range(n):
        x[len(x) - n + i] *= ((n - i) / n) ** 2
    return x


def fold_loop(x, length):
    """A loop of `length` samples from a render that runs on past it: what sounds after the
    loop point (release tails) is added to the start, so the loop is sample-continuous."""
    out = list(x[:length]) + [0.0] * max(0, length - len(x))
    for i in range(length, len(x)):
        out[(i - length) % length] += x[i]
    return out


def limit(x, ceiling_db, lookahead=0.005, release=0.05):
    """A look-ahead peak limiter: the gain dips smoothly around each sample that would pass
    the ceiling (never by more than it needs there) and recovers over `release` seconds."""
    ceiling = 10 ** (ceiling_db / 20.0)
    n, la = len(x), max(1, int(lookahead * RATE))
    need = [ceiling / abs(v) if abs(v) > ceiling else 1.0 for v in x]
    if min(need, default=1.0) >= 1.0:
        return list(x)
    # the least gain needed within la samples either side (a sliding minimum)
    low, window = [1.0] * n, collections.deque()
    for i in range(n + la):
        if i < n:
            while window and need[window[-1]] >= need[i]:
                window.pop()
            window.append(i)
        j = i - la
        if j >= 0:
            while window[0] < j - la:
                window.popleft()
            low[j] = need[window[0]]
    # a box average half as wide keeps the gain under what each loud sample needs
    half = la // 2
    padded = [1.0] * half + low + [1.0] * half
    acc, prefix = 0.0, [0.0]
    for v in padded:
        acc += v
        prefix.append(acc)
    width = 2 * half + 1
    gain = [(prefix[i + width] - prefix[i]) / width for i in range(n)]
    k, g, out = 1.0 / (release * RATE), 1.0, [0.0] * n
    for i in range(n):
        g = min(gain[i], need[i], g + (1.0 - g) * k)
        out[i] = x[i] * g
    return out


def _pcm16(x, gain):
    a = array.array("h", (max(-32768, min(32767, int(round(v * gain * 32768.0)))) for v in x))
    if sys.byteorder != "little":
        a.byteswap()
    return a.tobytes()


def wav_bytes(pcm):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm)
    return buf.getvalue()


def read_wav(data, what):
    """16-bit mono wav bytes -> samples."""
    with wave.open(io.BytesIO(data), "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            raise BuildError("%s: expected 16-bit mono" % what)
        a = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        a.byteswap()
    return [v / 32768.0 for v in a]


def encode(x, ext, what, level, measure, limiting=False):
    """Levels `x` to `level` (as `measure` measures it) under the peak ceiling and encodes it.
    Where the peaks would pass the ceiling, `limiting` tames them; otherwise the whole sound
    is made quieter."""
    if not x:
        raise BuildError("%s: the sound is empty" % what)
    gain = 10 ** ((level - measure(x, RATE)) / 20.0)
    if limiting:
        x = limit([v * gain for v in x], PEAK_TARGET)
        gain = 1.0
    peak = loudness.peak_db(x)
    if peak + loudness.db(gain * gain) > PEAK_TARGET:
        gain = 10 ** ((PEAK_TARGET - peak) / 20.0)
    for _attempt in range(4):
        pcm = _pcm16(x, gain)
        if ext == ".wav":
            return wav_bytes(pcm)
        if ext != ".mp3":
            raise BuildError("%s: unsupported sound format %s" % (what, ext))
        need_tool("lame", what)
        with TempDir() as d:
            src, mp3, back = (os.path.join(d, n) for n in ("in.wav", "out.mp3", "back.wav"))
            with open(src, "wb") as f:
                f.write(wav_bytes(pcm))
            run(["lame", "--quiet", "-m", "m", "-b", str(KBPS), "--noreplaygain", "-q", "2", src, mp3], what)
            run(["lame", "--quiet", "--decode", mp3, back], what)
            with open(mp3, "rb") as f:
                data = f.read()
            with open(back, "rb") as f:
                decoded = read_wav(f.read(), what)
        if len(decoded) != len(x):
            raise BuildError("%s: the mp3 decodes to %d samples, not the %d written" % (what, len(decoded), len(x)))
        over = loudness.peak_db(decoded) - (PEAK_CEILING - 0.3)
        if over <= 0:
            return data
        gain *= 10 ** (-(over + 0.1) / 20.0)
    raise BuildError("%s: cannot bring the peak under %.1f dBFS" % (what, PEAK_CEILING))


def effect(x, ext, what, level=EFFECT_LEVEL):
    return encode(x, ext, what, level, loudness.effect_loudness)


def music(x, ext, what, level=MUSIC_LEVEL):
    return encode(x, ext, what, level, loudness.music_loudness, limiting=True)

