"""A small Standard MIDI File writer (format 1), enough for the pipeline's music and melodic
effects. Times are in beats (floats); the file has 480 ticks per beat. Events are sorted by
tick, then note-offs before note-ons, then by pitch, so the same song always gives the same
bytes."""
import struct

PPQ = 480
DRUMS = 9   # the General MIDI percussion channel (0-based)


def _varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def _ticks(beats):
    return int(round(beats * PPQ))


class Track:
    def __init__(self, name, channel, program=0, volume=100, pan=64):
        if not 0 <= channel <= 15:
            raise ValueError("MIDI channel %d out of range" % channel)
        self.name, self.channel, self.program, self.volume, self.pan = name, channel, program, volume, pan
        self.notes = []   # (start tick, end tick, pitch, velocity)

    def note(self, start, length, pitch, velocity=90):
        pitch, velocity = int(pitch), max(1, min(127, int(velocity)))
        if not 0 <= pitch <= 127:
            raise ValueError("%s: MIDI note %d out of range" % (self.name, pitch))
        a, b = _ticks(start), _ticks(start + length)
        if b > a:
            self.notes.append((a, b, pitch, velocity))
        return self

    def _events(self):
        ch = self.channel
        ev = [(0, 0, 0, bytes([0xC0 | ch, self.program & 0x7F])),
              (0, 0, 1, bytes([0xB0 | ch, 7, self.volume & 0x7F])),
              (0, 0, 2, bytes([0xB0 | ch, 10, self.pan & 0x7F])),
              # no reverb or chorus send: the render stays dry and repeatable
              (0, 0, 3, bytes([0xB0 | ch, 91, 0])),
              (0, 0, 4, bytes([0xB0 | ch, 93, 0]))]
        for a, b, p, v in self.notes:
            ev.append((a, 2, p, bytes([0x90 | ch, p, v])))
            ev.append((b, 1, p, bytes([0x80 | ch, p, 0])))
        ev.sort(key=lambda e: e[:3])
        return ev


class Song:
    def __init__(self, tempo):
        self.tempo, self.tracks = float(tempo), []

    def track(self, name, channel, program=0, volume=100, pan=64):
        t = Track(name, channel, program, volume, pan)
        self.tracks.append(t)
        return t

    def microseconds_per_beat(self):
        return int(round(60000000 / self.tempo))

    def seconds(self, beats):
        """Where beat `beats` falls in the file (the file stores the tempo in whole microseconds)."""
        return _ticks(beats) * self.microseconds_per_beat() / (PPQ * 1e6)

    def to_bytes(self, end):
        """The file; every track lasts until beat `end` (so a renderer plays the release tails)."""
        end_tick = _ticks(end)
        chunks = []
        tempo = bytes([0xFF, 0x51, 3]) + struct.pack(">I", self.microseconds_per_beat())[1:]
        chunks.append(self._chunk([(0, tempo)], end_tick))
        for t in self.tracks:
            ev = [(e[0], e[3]) for e in t._events()]
            if ev and ev[-1][0] > end_tick:
                raise ValueError("%s: a note ends after the end of the song" % t.name)
            chunks.append(self._chunk(ev, end_tick))
        head = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), PPQ)
        return head + b"".join(chunks)

    @staticmethod
    def _chunk(events, end_tick):
        body, now = bytearray(), 0
        for tick, data in events:
            body += _varlen(tick - now) + data
            now = tick
        body += _varlen(end_tick - now) + b"\xFF\x2F\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)
