#!/usr/bin/env python3
"""Measures every sound of the pack as the game hears it and prints a table:

  written   length the file says it holds (wav: its data; mp3: the encoder's gapless tag)
  decoded   length SDL2_mixer (the engine's sound library) decodes it to (music: the music
            player's length must agree too)
  peak      largest decoded sample, dBFS
  level     effects: gated RMS, dBFS; music (sound/background*.mp3): integrated loudness, LUFS
  seam      music: the jump from the last sample to the first, in typical (RMS) sample steps

It fails (exit status 1) when a sound has no gapless tag, decodes to another length than
written (by more than 5 ms), peaks over -1 dBFS, a loop seam jumps more than 3 typical steps, when music is more than 2 LU from -18 LUFS or
an effect more than 3 dB from its level (-18 dBFS, the button -22), or when the effects'
levels spread over more than 6 dB. Exit status 2: SDL2_mixer cannot be loaded.

  tools/assets/soundcheck [--assets DIR] [FILE...]"""
import argparse
import array
import ctypes
import ctypes.util
import glob
import math
import os
import struct
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from tpassets import loudness  # noqa: E402

RATE = 22050
TOLERANCE_MS = 5.0
PEAK_CEILING = -1.0
MUSIC_LEVEL, MUSIC_TOLERANCE = -18.0, 2.0
EFFECT_LEVELS = {"button": -22.0}
EFFECT_LEVEL, EFFECT_TOLERANCE, EFFECT_SPREAD = -18.0, 3.0, 6.0
SEAM_STEPS = 3.0
AUDIO_S16LSB, INIT_AUDIO, MIX_INIT_MP3 = 0x8010, 0x10, 0x08


class Decoder:
    """Decodes through SDL2_mixer on the dummy audio driver, at 22050 Hz mono 16-bit, so a
    sound comes out sample for sample as the game's effect loader gets it."""

    class Chunk(ctypes.Structure):
        _fields_ = [("allocated", ctypes.c_int), ("abuf", ctypes.POINTER(ctypes.c_uint8)),
                    ("alen", ctypes.c_uint32), ("volume", ctypes.c_uint8)]

    def __init__(self):
        os.environ["SDL_AUDIODRIVER"] = "dummy"
        names = [ctypes.util.find_library("SDL2-2.0") or "libSDL2-2.0.so.0",
                 ctypes.util.find_library("SDL2_mixer-2.0") or "libSDL2_mixer-2.0.so.0"]
        self.sdl, self.mix = ctypes.CDLL(names[0]), ctypes.CDLL(names[1])
        self.sdl.SDL_RWFromFile.restype = ctypes.c_void_p
        self.sdl.SDL_RWFromFile.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.sdl.SDL_GetError.restype = ctypes.c_char_p
        self.mix.Mix_LoadWAV_RW.restype = ctypes.POINTER(self.Chunk)
        self.mix.Mix_LoadWAV_RW.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.mix.Mix_FreeChunk.argtypes = [ctypes.POINTER(self.Chunk)]
        self.mix.Mix_LoadMUS.restype = ctypes.c_void_p
        self.mix.Mix_LoadMUS.argtypes = [ctypes.c_char_p]
        self.mix.Mix_FreeMusic.argtypes = [ctypes.c_void_p]
        self.duration = getattr(self.mix, "Mix_MusicDuration", None)
        if self.duration:
            self.duration.restype = ctypes.c_double
            self.duration.argtypes = [ctypes.c_void_p]
        if self.sdl.SDL_Init(INIT_AUDIO) != 0:
            raise OSError("SDL audio: %s" % self.sdl.SDL_GetError().decode())
        self.mix.Mix_Init(MIX_INIT_MP3)
        if self.mix.Mix_OpenAudio(RATE, AUDIO_S16LSB, 1, 1024) != 0:
            raise OSError("SDL2_mixer: %s" % self.sdl.SDL_GetError().decode())

    def decode(self, path):
        rw = self.sdl.SDL_RWFromFile(path.encode(), b"rb")
        chunk = self.mix.Mix_LoadWAV_RW(rw, 1) if rw else None
        if not chunk:
            raise ValueError("SDL2_mixer cannot decode it: %s" % self.sdl.SDL_GetError().decode())
        a = array.array("h", ctypes.string_at(chunk.contents.abuf, chunk.contents.alen))
        self.mix.Mix_FreeChunk(chunk)
        if sys.byteorder != "little":
            a.byteswap()
        return [v / 32768.0 for v in a]

    def music_seconds(self, path):
        """The length the music player (which loops the background music) gives the file, or
        None where this SDL2_mixer cannot tell."""
        if not self.duration:
            return None
        music = self.mix.Mix_LoadMUS(path.encode())
        if not music:
            raise ValueError("the music player cannot open it: %s" % self.sdl.SDL_GetError().decode())
        seconds = self.duration(music)
        self.mix.Mix_FreeMusic(music)
        return seconds if seconds >= 0 else None

    def close(self):
        self.mix.Mix_CloseAudio()
        self.mix.Mix_Quit()
        self.sdl.SDL_Quit()


MP3_RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}
MP3_KBPS = {3: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
            2: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]}


def mp3_written(data):
    """(samples, rate) from the Xing/Info frame and its LAME tag (encoder delay and padding);
    raises ValueError when the file has none (a player cannot then trim it to its length)."""
    pos = 0
    if data[:3] == b"ID3" and len(data) >= 10:
        size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
        pos = 10 + size
    if len(data) < pos + 4 or data[pos] != 0xFF or (data[pos + 1] & 0xE0) != 0xE0:
        raise ValueError("no MPEG frame at the start")
    h = struct.unpack(">I", data[pos:pos + 4])[0]
    version, layer = (h >> 19) & 3, (h >> 17) & 3
    rate_index, mono = (h >> 10) & 3, ((h >> 6) & 3) == 3
    if layer != 1 or version == 1 or rate_index == 3:
        raise ValueError("not an MPEG layer III stream")
    rate = MP3_RATES[version][rate_index]
    frame_samples = 1152 if version == 3 else 576
    side = (17 if mono else 32) if version == 3 else (9 if mono else 17)
    tag = pos + 4 + side
    if data[tag:tag + 4] not in (b"Xing", b"Info"):
        raise ValueError("no gapless tag (Xing/Info frame); encode at 56 kbit/s or more")
    flags = struct.unpack(">I", data[tag + 4:tag + 8])[0]
    at = tag + 8
    if not flags & 1:
        raise ValueError("the gapless tag has no frame count")
    frames = struct.unpack(">I", data[at:at + 4])[0]
    at += 4
    at += 4 if flags & 2 else 0
    at += 100 if flags & 4 else 0
    at += 4 if flags & 8 else 0
    lame = data[at:at + 36]
    if len(lame) < 24:
        raise ValueError("the gapless tag has no encoder delay")
    d = lame[21:24]
    delay, padding = (d[0] << 4) | (d[1] >> 4), ((d[1] & 0x0F) << 8) | d[2]
    return frames * frame_samples - delay - padding, rate


def written_length(path):
    if path.endswith(".wav"):
        with wave.open(path, "rb") as w:
            return w.getnframes(), w.getframerate()
    with open(path, "rb") as f:
        return mp3_written(f.read())


def is_music(path):
    return os.path.basename(path).startswith("background")


def measure(decoder, path):
    row = {"name": os.path.basename(path), "music": is_music(path), "faults": []}
    try:
        n, rate = written_length(path)
        row["written"] = n * 1000.0 / rate
        if rate != RATE:
            row["faults"].append("written at %d Hz, not %d" % (rate, RATE))
    except (ValueError, wave.Error, EOFError, OSError) as e:
        row["written"] = None
        row["faults"].append(str(e))
    try:
        x = decoder.decode(path)
    except ValueError as e:
        row["faults"].append(str(e))
        return row
    row["decoded"] = len(x) * 1000.0 / RATE
    row["peak"] = loudness.peak_db(x)
    row["level"] = loudness.music_loudness(x, RATE) if row["music"] else loudness.effect_loudness(x, RATE)
    if row["written"] is not None and abs(row["written"] - row["decoded"]) > TOLERANCE_MS:
        row["faults"].append("decodes to %.1f ms, %.1f ms written" % (row["decoded"], row["written"]))
    if row["music"]:
        try:
            seconds = decoder.music_seconds(path)
        except ValueError as e:
            row["faults"].append(str(e))
            seconds = None
        if seconds is not None and row["written"] is not None and abs(seconds * 1000.0 - row["written"]) > TOLERANCE_MS:
            row["faults"].append("the music player makes it %.1f ms, %.1f ms written" % (seconds * 1000.0, row["written"]))
    if row["music"] and len(x) > 1:
        # A loop point must look like any other step of the sound (no click): the jump from the
        # last sample to the first against the typical (RMS) step between neighbours.
        typical = math.sqrt(sum((x[i + 1] - x[i]) ** 2 for i in range(len(x) - 1)) / (len(x) - 1))
        row["seam"] = abs(x[0] - x[-1]) / typical if typical > 0 else 0.0
        if row["seam"] > SEAM_STEPS:
            row["faults"].append("loop seam jumps %.1f typical steps" % row["seam"])
    if row["peak"] > PEAK_CEILING:
        row["faults"].append("peak %.2f dBFS over %.1f" % (row["peak"], PEAK_CEILING))
    key = os.path.splitext(row["name"])[0]
    target, tol = (MUSIC_LEVEL, MUSIC_TOLERANCE) if row["music"] else (EFFECT_LEVELS.get(key, EFFECT_LEVEL), EFFECT_TOLERANCE)
    if abs(row["level"] - target) > tol:
        row["faults"].append("level %.1f, wanted %.1f +- %.1f" % (row["level"], target, tol))
    return row


def table(rows):
    lines = ["%-18s %10s %10s %7s %10s %5s  %s" % ("sound", "written ms", "decoded ms", "peak", "level", "seam", "")]
    for r in rows:
        cell = lambda k, f: (f % r[k]) if r.get(k) is not None else "-"  # noqa: E731
        unit = "LUFS" if r["music"] else "dB"
        lines.append("%-18s %10s %10s %7s %10s %5s  %s" % (r["name"], cell("written", "%.1f"), cell("decoded", "%.1f"),
                                                          cell("peak", "%.2f"), cell("level", "%.1f") + " " + unit,
                                                          cell("seam", "%.1f") if r["music"] else "", "; ".join(r["faults"]) or "ok"))
    return lines


def check(paths):
    """-> (rows, faults) for the given sound files."""
    decoder = Decoder()
    try:
        rows = [measure(decoder, p) for p in paths]
    finally:
        decoder.close()
    faults = ["%s: %s" % (r["name"], f) for r in rows for f in r["faults"]]
    levels = [r["level"] for r in rows if not r["music"] and r.get("level") is not None]
    if levels and max(levels) - min(levels) > EFFECT_SPREAD:
        faults.append("effects spread over %.1f dB (%.1f to %.1f), more than %.0f"
                      % (max(levels) - min(levels), min(levels), max(levels), EFFECT_SPREAD))
    return rows, faults


def main():
    ap = argparse.ArgumentParser(description="Check the pack's sounds: lengths, peaks, loudness.")
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.dirname(HERE)), "assets"))
    ap.add_argument("files", nargs="*")
    args = ap.parse_args()
    paths = args.files or sorted(glob.glob(os.path.join(args.assets, "sound", "*.mp3")) +
                                 glob.glob(os.path.join(args.assets, "sound", "*.wav")))
    if not paths:
        print("soundcheck: no sounds found", file=sys.stderr)
        return 1
    try:
        rows, faults = check(paths)
    except OSError as e:
        print("soundcheck: cannot load SDL2_mixer: %s" % e, file=sys.stderr)
        return 2
    print("\n".join(table(rows)))
    levels = [r["level"] for r in rows if not r["music"] and r.get("level") is not None]
    music = [r["level"] for r in rows if r["music"] and r.get("level") is not None]
    if levels:
        print("effects: %d, level %.1f to %.1f dB (spread %.1f)" % (len(levels), min(levels), max(levels), max(levels) - min(levels)))
    if music:
        print("music: %d, %.1f to %.1f LUFS" % (len(music), min(music), max(music)))
    for f in faults:
        print("soundcheck: " + f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
