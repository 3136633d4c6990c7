#!/usr/bin/env python3
"""Makes the game's sounds: synthesises every clip from a few lines of maths (pick hits on rock,
crystal chimes for pick-ups, a cascade of coins for a sale, an anvil ring for an upgrade, a key's
sparkle, a soft click and a gentle pad that loops), then encodes each twice, as Ogg Opus (opusenc)
and as AAC in .m4a (ffmpeg, for Safari), and writes the AudioClip asset that names it.

    scripts/synth_sounds.py [CONTENT_DIR]     (content/ of this repository by default)

It writes CONTENT_DIR/sounds/<file>.ogg and .m4a and CONTENT_DIR/assets/audio/clips/<Name>.json.
The same script makes the same bytes every time: noise comes from a seeded generator of our own
and both encoders are told to leave out everything that changes between runs, so a test can
make the sounds again and compare them with the shipped ones.
"""

import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 48000
OPUS_KBPS = 32
AAC_KBPS = 48


class Noise:
    """xorshift32: white noise in -1..1 that is the same on every machine and Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def add_tone(samples, start, freq, amp, decay, attack=0.002):
    """A sine from `start` seconds that rises over `attack` and dies away with time constant
    `decay`, mixed into `samples`."""
    first = int(start * RATE)
    omega = 2.0 * math.pi * freq / RATE
    for i in range(first, len(samples)):
        t = (i - first) / RATE
        envelope = min(t / attack, 1.0) * math.exp(-t / decay)
        if envelope < 1e-5 and t > attack:
            break
        samples[i] += amp * envelope * math.sin(omega * (i - first))


def add_noise_burst(samples, start, amp, decay, noise, brightness):
    """Noise through a one-pole low-pass (`brightness` 0..1: how much high end stays)."""
    first = int(start * RATE)
    low = 0.0
    for i in range(first, len(samples)):
        t = (i - first) / RATE
        envelope = math.exp(-t / decay)
        if envelope < 1e-5:
            break
        low += brightness * (noise.next() - low)
        samples[i] += amp * envelope * low


def fade_out(samples, seconds=0.005):
    count = min(len(samples), int(seconds * RATE))
    for k in range(count):
        samples[len(samples) - 1 - k] *= k / count


def normalised(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


# ---- the sounds ----------------------------------------------------------------------------


def pick_hit(variant):
    """A pickaxe striking rock: a dull thump, the crack of grit and a short metallic ping."""
    noise = Noise(1000 + variant)
    samples = silence(0.24)
    thump = [140.0, 155.0, 128.0, 148.0][variant]
    ping = [2150.0, 2380.0, 1980.0, 2520.0][variant]
    add_tone(samples, 0.0, thump, 0.8, 0.035, attack=0.001)
    add_noise_burst(samples, 0.0, 1.0, 0.03 + 0.006 * variant, noise, 0.35 + 0.1 * variant)
    add_tone(samples, 0.002, ping, 0.22, 0.05, attack=0.0005)
    add_tone(samples, 0.002, ping * 1.61, 0.12, 0.03, attack=0.0005)
    fade_out(samples)
    return normalised(samples, 0.7)


def crystal_chime(variant):
    """A small crystal: a bell-like tone with two bright inharmonic overtones."""
    samples = silence(0.45)
    base = [1568.0, 1760.0, 1975.5][variant]
    add_tone(samples, 0.0, base, 0.6, 0.16)
    add_tone(samples, 0.0, base * 2.76, 0.25, 0.08)
    add_tone(samples, 0.0, base * 5.40, 0.12, 0.04)
    fade_out(samples)
    return normalised(samples, 0.6)


def coin_cascade(variant):
    """Coins poured out: a run of bright tinks, ever closer and a little higher."""
    noise = Noise(2000 + variant)
    samples = silence(0.8)
    at = 0.0
    count = [8, 10][variant]
    for coin in range(count):
        pitch = 3200.0 + 140.0 * coin + 220.0 * (noise.next() * 0.5 + 0.5)
        loudness = 0.5 + 0.2 * (noise.next() * 0.5 + 0.5)
        add_tone(samples, at, pitch, loudness, 0.045, attack=0.0008)
        add_tone(samples, at, pitch * 1.52, loudness * 0.45, 0.03, attack=0.0008)
        at += 0.065 - 0.003 * coin + 0.008 * noise.next()
    fade_out(samples)
    return normalised(samples, 0.55)


def anvil_ring(variant):
    """A hammer on an anvil: a hard strike, then a long inharmonic ring."""
    noise = Noise(3000 + variant)
    samples = silence(1.3)
    base = [523.25, 587.33][variant]
    add_noise_burst(samples, 0.0, 0.9, 0.012, noise, 0.8)
    for ratio, amp, decay in ((1.0, 0.5, 0.45), (2.32, 0.35, 0.3), (4.25, 0.25, 0.18), (6.63, 0.15, 0.1)):
        add_tone(samples, 0.0, base * ratio, amp, decay, attack=0.0008)
    fade_out(samples, 0.02)
    return normalised(samples, 0.7)


def key_sparkle(variant):
    """A key appears: four chime notes climbing a major chord."""
    samples = silence(0.7)
    root = [1046.5, 1174.66][variant]
    for step, ratio in enumerate((1.0, 1.26, 1.5, 2.0)):
        add_tone(samples, 0.06 * step, root * ratio, 0.5, 0.12)
        add_tone(samples, 0.06 * step, root * ratio * 2.76, 0.15, 0.05)
    fade_out(samples)
    return normalised(samples, 0.55)


def fossil_discover(variant):
    """A fossil comes to light: a low wooden knock, then a slow shimmering arpeggio."""
    noise = Noise(5000 + variant)
    samples = silence(1.3)
    add_noise_burst(samples, 0.0, 0.5, 0.03, noise, 0.2)
    add_tone(samples, 0.0, 196.0, 0.6, 0.09)
    root = [392.0, 440.0][variant]
    for step, ratio in enumerate((1.0, 1.25, 1.5, 1.875, 2.0)):
        add_tone(samples, 0.12 + 0.11 * step, root * ratio, 0.45, 0.35)
        add_tone(samples, 0.12 + 0.11 * step, root * ratio * 3.0, 0.08, 0.12)
    fade_out(samples, 0.05)
    return normalised(samples, 0.6)


def soft_click():
    """A quiet, round tap for the buttons."""
    noise = Noise(4000)
    samples = silence(0.06)
    add_tone(samples, 0.0, 1200.0, 0.7, 0.008, attack=0.0005)
    add_noise_burst(samples, 0.0, 0.25, 0.004, noise, 0.5)
    fade_out(samples)
    return normalised(samples, 0.45)


def pad_loop():
    """Eight seconds of a soft A-minor pad that loops without a seam: every partial makes a
    whole number of cycles in the loop (its frequency is a multiple of 1/8 Hz), and so does
    every slow swell."""
    seconds = 8
    length = seconds * RATE
    voices = (  # frequency, loudness, swell cycles per loop, swell phase
        (110.0, 0.30, 1, 0.0), (165.0, 0.22, 1, 1.6), (220.0, 0.20, 2, 0.8),
        (261.625, 0.16, 1, 3.1), (329.625, 0.14, 2, 2.2), (493.875, 0.07, 3, 4.0),
    )
    samples = [0.0] * length
    for freq, amp, swells, phase in voices:
        for detune in (0.0, 0.125):
            omega = 2.0 * math.pi * (freq + detune) / RATE
            swell_omega = 2.0 * math.pi * swells / length
            for i in range(length):
                swell = 0.6 + 0.4 * math.sin(swell_omega * i + phase)
                tone = math.sin(omega * i) + 0.2 * math.sin(2.0 * omega * i)
                samples[i] += 0.5 * amp * swell * tone
    return normalised(samples, 0.25)


# Clip asset name, sound file (under sounds/, without extension), samples.
def clips():
    made = []
    for n in range(4):
        made.append((f"Mine{n + 1}", f"mine_{n + 1}", pick_hit(n)))
    for n in range(3):
        made.append((f"CollectOre{n + 1}", f"collect_ore_{n + 1}", crystal_chime(n)))
    for n in range(2):
        made.append((f"SellOre{n + 1}", f"sell_ore_{n + 1}", coin_cascade(n)))
    for n in range(2):
        made.append((f"UpgradeTool{n + 1}", f"upgrade_tool_{n + 1}", anvil_ring(n)))
    for n in range(2):
        made.append((f"KeySpawn{n + 1}", f"key_spawn_{n + 1}", key_sparkle(n)))
    for n in range(2):
        made.append((f"FossilDiscover{n + 1}", f"fossil_discover_{n + 1}", fossil_discover(n)))
    made.append(("ButtonClick", "button_click", soft_click()))
    made.append(("MusicLoop", "music_loop", pad_loop()))
    return made


# ---- files ---------------------------------------------------------------------------------


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def run(command):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(f"synth_sounds: {command[0]} failed ({done.returncode}): {done.stderr.strip()}")


def encode(wav, base):
    # The serial number opusenc would draw at random, and ffmpeg's stamps and tags, fixed.
    run(["opusenc", "--quiet", "--bitrate", str(OPUS_KBPS), "--serial", "1", wav, base + ".ogg"])
    run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", wav, "-c:a", "aac", "-b:a", f"{AAC_KBPS}k",
         "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:a", "+bitexact", base + ".m4a"])


def write_clip_asset(path, file, samples):
    asset = {"type": "AudioClip", "file": "sounds/" + file, "length": round(len(samples) / RATE, 6)}
    with open(path, "w", encoding="utf-8") as out:
        out.write(json.dumps(asset, indent=2) + "\n")


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        sys.exit("usage: synth_sounds.py [CONTENT_DIR]")
    for tool in ("opusenc", "ffmpeg"):
        if shutil.which(tool) is None:
            sys.exit(f"synth_sounds: {tool} is missing (Debian: apt-get install opus-tools ffmpeg; scripts/setup.sh does)")
    content = argv[1] if len(argv) == 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
    sounds = os.path.join(content, "sounds")
    assets = os.path.join(content, "assets", "audio", "clips")
    os.makedirs(sounds, exist_ok=True)
    os.makedirs(assets, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for name, file, samples in clips():
            wav = os.path.join(scratch, file + ".wav")
            write_wav(wav, samples)
            encode(wav, os.path.join(sounds, file))
            write_clip_asset(os.path.join(assets, name + ".json"), file, samples)


if __name__ == "__main__":
    main(sys.argv)
