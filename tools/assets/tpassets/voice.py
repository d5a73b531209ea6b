"""Voices by formant synthesis: a glottal source (band-limited sawtooth with a little
breath) through a cascade of resonators whose frequencies glide along curves, as a throat
and mouth shape a vowel. Enough for animal calls and a crowd; pure Python, seeded, so the
same recipe gives the same samples.

Curves are lists of (time as a fraction of the duration, value), joined by straight lines."""
import math
import random

RATE = 22050
STEP = 32   # resonator coefficients follow the curves every STEP samples


def curve(points, t):
    if t <= points[0][0]:
        return points[0][1]
    for (t0, v0), (t1, v1) in zip(points, points[1:]):
        if t <= t1:
            return v0 + (v1 - v0) * (t - t0) / (t1 - t0) if t1 > t0 else v1
    return points[-1][1]


def voice(seconds, pitch, formants, amp, seed, breath=0.08, vibrato=(6.0, 0.02), bandwidths=(90, 130, 220, 320)):
    """pitch: curve of the fundamental in Hz; formants: one curve per formant (Hz); amp: curve 0..1."""
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out = [0.0] * n
    phase, vib_phase = rnd.random(), rnd.random() * 2 * math.pi
    jitter = 0.0
    states = [[0.0, 0.0] for _ in formants]
    coefs = []
    for i in range(n):
        t = i / n
        if i % STEP == 0:
            jitter = 0.7 * jitter + 0.3 * (rnd.random() - 0.5) * 0.02
            coefs = []
            for k, fc in enumerate(formants):
                f = min(curve(fc, t), RATE * 0.45)
                bw = bandwidths[min(k, len(bandwidths) - 1)]
                c = -math.exp(-2 * math.pi * bw / RATE)
                b = 2 * math.exp(-math.pi * bw / RATE) * math.cos(2 * math.pi * f / RATE)
                coefs.append((1.0 - b - c, b, c))
            f0 = curve(pitch, t) * (1 + vibrato[1] * math.sin(vib_phase) + jitter)
            dt = f0 / RATE
            a = curve(amp, t)
        vib_phase += 2 * math.pi * vibrato[0] / RATE
        # sawtooth with a polyBLEP step at the wrap, so high voices do not alias harshly
        phase += dt
        if phase >= 1.0:
            phase -= 1.0
        s = 2.0 * phase - 1.0
        if phase < dt:
            x = phase / dt
            s -= x + x - x * x - 1.0
        elif phase > 1.0 - dt:
            x = (phase - 1.0) / dt
            s -= x * x + x + x + 1.0
        v = (s + breath * (rnd.random() * 2 - 1)) * a
        for st, (ga, gb, gc) in zip(states, coefs):
            y = ga * v + gb * st[0] + gc * st[1]
            st[1], st[0] = st[0], y
            v = y
        out[i] = v
    return out


def add(into, x, start, gain=1.0):
    for i in range(min(len(x), len(into) - start)):
        into[start + i] += x[i] * gain


def meow(seed=1):
    """A friendly cat: 'm' hum, a bright 'ee-aa' that rises, falling to an 'ow'."""
    d = 0.85
    return voice(d, [(0, 430), (0.18, 720), (0.5, 760), (0.8, 560), (1, 420)],
                 [[(0, 350), (0.12, 900), (0.45, 1150), (0.8, 750), (1, 500)],
                  [(0, 1300), (0.12, 2300), (0.45, 2000), (0.8, 1300), (1, 950)],
                  [(0, 3200), (0.2, 3700), (1, 3000)],
                  [(0, 4300), (1, 4200)]],
                 [(0, 0), (0.06, 0.25), (0.16, 1.0), (0.7, 0.85), (1, 0)], seed, breath=0.12,
                 vibrato=(7.0, 0.025))


def crowd(seconds, voices, seed, pitch_shape, vowel, claps=0):
    """Many voices with their own pitch, timing and throat size; `pitch_shape` is a curve of
    pitch factors over a voice's life, `vowel` a list of formant curves."""
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out = [0.0] * n
    for v in range(voices):
        start = rnd.uniform(0, 0.25) * seconds
        life = rnd.uniform(0.6, 0.95) * (seconds - start)
        base = rnd.choice([rnd.uniform(170, 260), rnd.uniform(230, 420)])
        size = rnd.uniform(0.9, 1.2)   # shorter throats, higher formants
        x = voice(life, [(t, base * f) for t, f in pitch_shape],
                  [[(t, f * size) for t, f in fc] for fc in vowel],
                  [(0, 0), (0.12, 1.0), (0.6, 0.8), (1, 0)], seed * 101 + v, breath=0.2,
                  vibrato=(rnd.uniform(4.5, 7.0), 0.015), bandwidths=(110, 160, 260))
        add(out, x, int(start * RATE), rnd.uniform(0.6, 1.0))
    for c in range(claps):
        at = int(rnd.uniform(0, 0.85) * n)
        length = int(0.03 * RATE)
        tone = rnd.uniform(0.3, 0.7)
        prev = 0.0
        for i in range(min(length, n - at)):
            w = rnd.random() * 2 - 1
            prev = prev * tone + w * (1 - tone)
            out[at + i] += (w - prev) * math.exp(-i / (0.006 * RATE)) * 0.9
    return out


def cheer(seed=7):
    """A crowd cheering: bright 'yeah!' voices rising, and clapping."""
    return crowd(1.6, 10, seed, [(0, 0.9), (0.3, 1.15), (1, 1.0)],
                 [[(0, 650), (0.5, 800), (1, 550)], [(0, 1900), (0.5, 1750), (1, 2100)], [(0, 2700), (1, 2900)]],
                 claps=40)


def aww(seed=8):
    """A disappointed crowd: 'aww' voices sliding down."""
    return crowd(1.3, 9, seed, [(0, 1.2), (0.25, 1.25), (1, 0.8)],
                 [[(0, 750), (1, 600)], [(0, 1150), (1, 900)], [(0, 2500), (1, 2400)]])
