#!/usr/bin/python3
"""Reads the plain and MPE MIDI exports and an offline render with programs that share no
code with ours: python3-mido, midicsv and soxi. Usage: check_with_independent_readers.py TEST_FILES_BINARY"""
import os
import subprocess
import sys
import tempfile

import mido

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def notes_of(mid):
    """(channel, key, velocity, on tick, off tick, off velocity) per note, by pairing in file order."""
    tick, open_notes, notes = 0, {}, []
    for msg in mid.tracks[0]:
        tick += msg.time
        if msg.type == "note_on" and msg.velocity > 0:
            open_notes[(msg.channel, msg.note)] = (tick, msg.velocity)
        elif msg.type in ("note_off", "note_on"):
            start, vel = open_notes.pop((msg.channel, msg.note))
            notes.append((msg.channel, msg.note, vel, start, tick, msg.velocity))
    check(not open_notes, "notes left open: %r" % open_notes)
    return sorted(notes, key=lambda n: (n[3], n[1]))


def timed(mid):
    tick, out = 0, []
    for msg in mid.tracks[0]:
        tick += msg.time
        out.append((tick, msg))
    return out


def check_common(mid, name):
    check(mid.type == 1 and mid.ticks_per_beat == 480 and len(mid.tracks) == 1, name + ": one track, 480 PPQ")
    first = mid.tracks[0][0]
    check(first.type == "set_tempo" and first.tempo == 500000 and first.time == 0, name + ": tempo 120 at tick 0")


def check_plain(folder):
    mid = mido.MidiFile(os.path.join(folder, "plain.mid"))
    check_common(mid, "plain")
    check(notes_of(mid) == [(0, 64, 90, 0, 120, 0), (0, 65, 90, 120, 312, 0), (0, 66, 90, 312, 480, 0),
                            (0, 60, 100, 960, 1440, 0)], "plain: chromatic pieces, ghost left out: %r" % notes_of(mid))
    check(not any(m.type in ("pitchwheel", "control_change") for m in mid.tracks[0]), "plain: no bends or controllers")

    mid = mido.MidiFile(os.path.join(folder, "wheel.mid"))
    check_common(mid, "wheel")
    events = timed(mid)
    ccs = [(m.control, m.value) for t, m in events if m.type == "control_change"]
    check(ccs == [(101, 0), (100, 0), (6, 12), (38, 0)], "wheel: RPN 0 set-up %r" % ccs)
    bends = [(t, m.pitch) for t, m in events if m.type == "pitchwheel"]
    check(bends[0] == (0, 0) and bends[1] == (24, 81), "wheel: first bends %r" % bends[:2])
    check(bends[-1] == (1440, 0), "wheel: centred at the end %r" % bends[-1:])
    check(all(m.channel == 0 for t, m in events if hasattr(m, "channel")), "wheel: everything on channel 1")
    check(notes_of(mid) == [(0, 64, 90, 0, 480, 0), (0, 60, 100, 960, 1440, 0)], "wheel: notes %r" % notes_of(mid))


def check_vibrato(folder):
    """A vibrato note cut into chromatic pieces: whole sampling steps, none from rounding."""
    mid = mido.MidiFile(os.path.join(folder, "vibrato.mid"))
    check_common(mid, "vibrato")
    notes = notes_of(mid)
    check(len(notes) == 16, "vibrato: 16 pieces, got %d: %r" % (len(notes), notes))
    check(all(n[4] - n[3] >= 24 for n in notes), "vibrato: a piece shorter than a step %r" % notes)
    check(notes[0][3] == 240 and notes[-1][4] == 240 + 1920, "vibrato: pieces span the note %r" % (notes[:1] + notes[-1:]))
    check(all(a[4] == b[3] for a, b in zip(notes, notes[1:])), "vibrato: pieces follow each other %r" % notes)


def check_mpe(folder):
    mid = mido.MidiFile(os.path.join(folder, "mpe.mid"))
    check_common(mid, "mpe")
    events = timed(mid)
    head = [(m.channel, m.control, m.value) for t, m in events[1:13]]
    check(head[:4] == [(0, 101, 0), (0, 100, 6), (0, 6, 15), (0, 38, 0)], "mpe: MCM %r" % head[:4])
    check(head[4:6] == [(0, 101, 127), (0, 100, 127)], "mpe: null RPN")
    check(head[6:10] == [(0, 101, 0), (0, 100, 0), (0, 6, 2), (0, 38, 0)], "mpe: master bend range 2")
    member = [(m.channel, m.value) for t, m in events if m.type == "control_change" and m.control == 6][2:]
    check(member == [(c, 48) for c in range(1, 16)], "mpe: member bend ranges %r" % member)
    check(notes_of(mid) == [(1, 64, 90, 0, 480, 64), (2, 60, 100, 960, 1440, 64)], "mpe: notes %r" % notes_of(mid))
    i = next(k for k, (t, m) in enumerate(events) if m.type == "note_on" and m.note == 60)
    before = [m for t, m in events[i - 4:i]]
    check([m.type for m in before] == ["pitchwheel", "control_change", "aftertouch", "control_change"]
          and before[0].pitch == 0 and before[1].control == 74 and before[1].value == 63
          and before[2].value == 127 and before[3].control == 10 and before[3].value == 63,
          "mpe: defaults before the plain note's note-on %r" % before)
    bends = [(t, m.pitch) for t, m in events if m.type == "pitchwheel" and m.channel == 1]
    check(bends[1] == (12, 10) and bends[-1] == (480, 0), "mpe: curved note's bends %r" % bends[:2])


def check_mpe_options(folder):
    """Range 24, pressure and pan switched off, slide kept."""
    wide = timed(mido.MidiFile(os.path.join(folder, "mpe.mid")))
    mid = mido.MidiFile(os.path.join(folder, "mpe24.mid"))
    check_common(mid, "mpe24")
    events = timed(mid)
    member = [(m.channel, m.value) for t, m in events if m.type == "control_change" and m.control == 6][2:]
    check(member == [(c, 24) for c in range(1, 16)], "mpe24: member bend ranges %r" % member)
    check(not any(m.type == "aftertouch" for t, m in events), "mpe24: no channel pressure")
    check(not any(m.type == "control_change" and m.control == 10 for t, m in events), "mpe24: no CC10")
    check(any(m.type == "control_change" and m.control == 74 for t, m in events), "mpe24: CC74 kept")
    peak = max(m.pitch for t, m in events if m.type == "pitchwheel" and m.channel == 1)
    wide_peak = max(m.pitch for t, m in wide if m.type == "pitchwheel" and m.channel == 1)
    check(wide_peak > 0 and abs(peak - 2 * wide_peak) <= 1, "mpe24: bends scaled to 24 (%d vs %d)" % (peak, wide_peak))
    check(notes_of(mid) == notes_of(mido.MidiFile(os.path.join(folder, "mpe.mid"))), "mpe24: the same notes")


def check_midicsv(folder):
    for name in ("plain.mid", "wheel.mid", "mpe.mid"):
        path = os.path.join(folder, name)
        csv = subprocess.run(["midicsv", path], check=True, capture_output=True, text=True).stdout.splitlines()
        rows = [[f.strip() for f in line.split(",")] for line in csv]
        check(rows[0][2:] == ["Header", "1", "1", "480"], name + ": midicsv header %r" % rows[0])
        check(["1", "0", "Tempo", "500000"] in rows, name + ": midicsv tempo")
        ons = sum(1 for r in rows if r[2] == "Note_on_c" and r[5] != "0")
        mid_ons = sum(1 for m in mido.MidiFile(path).tracks[0] if m.type == "note_on" and m.velocity > 0)
        check(ons == mid_ons and ons > 0, name + ": midicsv and mido count the same note-ons")
        check(rows[-1][2] == "End_of_file", name + ": midicsv reads to the end")


def check_render(folder):
    path = os.path.join(folder, "render.wav")
    def soxi(flag):
        return subprocess.run(["soxi", flag, path], check=True, capture_output=True, text=True).stdout.strip()
    check(soxi("-r") == "44100" and soxi("-c") == "2" and soxi("-b") == "24", "render: 24-bit stereo 44.1 kHz")
    check(soxi("-s") == "352800", "render: 352,800 frames, got " + soxi("-s"))
    stats = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True).stderr
    peak = float(next(l.split(":")[1] for l in stats.splitlines() if l.startswith("Maximum amplitude")))
    check(peak > 0.01, "render: not silent (peak %f)" % peak)


def check_gate_render(folder):
    """Notes sound on their own frames: at 90 BPM from 14,700 to 44,100 and 58,800 to 66,150."""
    path = os.path.join(folder, "gate90.wav")
    def peak(start, frames):
        args = ["sox", path, "-n", "trim", "%ds" % start, "%ds" % frames, "stat"]
        stats = subprocess.run(args, capture_output=True, text=True).stderr
        return float(next(l.split(":")[1] for l in stats.splitlines() if l.startswith("Maximum amplitude")))
    # A note-on may fall one frame early (the beat of a block's start is rounded); a note-off
    # falls on its frame.
    spans = [(0, 14699, False), (14701, 29399, True), (44100, 14699, False),
             (58801, 7349, True), (66150, 117600 - 66150, False)]
    for start, frames, sounding in spans:
        level = peak(start, frames)
        check((level > 0.49) if sounding else (level == 0.0),
              "gate render: frames %d..%d %s (peak %f)" % (start, start + frames, "sound" if sounding else "silent", level))
    # Sounding through their last frame: the frame before each end is not silent.
    for end in (44100, 66150):
        check(peak(end - 1, 1) > 0.49, "gate render: frame %d still sounds" % (end - 1))


def main():
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, VT_EXPORT_FIXTURE_DIR=folder)
        subprocess.run([sys.argv[1], "--gtest_filter=ExportFixtures.*"], check=True, env=env,
                       stdout=subprocess.DEVNULL)
        check_plain(folder)
        check_vibrato(folder)
        check_mpe(folder)
        check_mpe_options(folder)
        check_midicsv(folder)
        check_render(folder)
        check_gate_render(folder)
    for f in failures:
        print("FAILED:", f)
    print("%d passed, %d failed" % (1 if not failures else 0, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
