"""Level measures of mono sample lists (floats, full scale 1.0), shared by the sound build and
the pack's sound check.

- peak: the largest absolute sample, in dBFS.
- effect loudness: gated RMS in dBFS. Power of 50 ms blocks (75 % overlap); blocks below
  -70 dBFS, then blocks 10 dB below the mean of the rest, are left out, so a click with
  silence around it is measured by its sound and not by its pauses.
- music loudness: integrated loudness in LUFS (K-weighted, 400 ms blocks, the same two gates),
  as loudness meters measure programme material."""
import math

ABSOLUTE_GATE = -70.0
RELATIVE_GATE = -10.0


def db(power_ratio):
    return 10.0 * math.log10(power_ratio) if power_ratio > 0 else -200.0


def peak_db(x):
    p = max((abs(v) for v in x), default=0.0)
    return 20.0 * math.log10(p) if p > 0 else -200.0


def _block_powers(x, block, step):
    n = len(x)
    if n == 0:
        return []
    if n <= block:
        return [sum(v * v for v in x) / n]
    # Running sum of squares: one pass for every block.
    acc, sq = [0.0], 0.0
    for v in x:
        sq += v * v
        acc.append(sq)
    return [(acc[i + block] - acc[i]) / block for i in range(0, n - block + 1, step)]


def _gated(powers, offset=0.0):
    live = [p for p in powers if db(p) + offset > ABSOLUTE_GATE]
    if not live:
        return -200.0
    threshold = db(sum(live) / len(live)) + RELATIVE_GATE
    kept = [p for p in live if db(p) >= threshold]
    return db(sum(kept) / len(kept)) + offset


def effect_loudness(x, rate):
    block = max(1, int(rate * 0.05))
    return _gated(_block_powers(x, block, max(1, block // 4)))


def _biquad(x, b0, b1, b2, a1, a2):
    y, x1, x2, y1, y2 = [0.0] * len(x), 0.0, 0.0, 0.0, 0.0
    for i, v in enumerate(x):
        out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, out
        y[i] = out
    return y


def k_weighting(rate):
    """The two filters of the K weighting (a +4 dB shelf above about 1.7 kHz and a 38 Hz high
    pass) for any sample rate, from their analogue prototypes by the bilinear transform."""
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh, vb = 10 ** (gain / 20.0), (10 ** (gain / 20.0)) ** 0.4996667741545416
    a0 = 1.0 + k / q + k * k
    shelf = ((vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1.0 + k / q + k * k
    highpass = (1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0)
    return shelf, highpass


def music_loudness(x, rate):
    shelf, highpass = k_weighting(rate)
    y = _biquad(_biquad(x, *shelf), *highpass)
    block = int(rate * 0.4)
    return _gated(_block_powers(y, block, block // 4), -0.691)
