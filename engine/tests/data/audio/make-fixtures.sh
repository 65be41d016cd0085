#!/usr/bin/env bash
# Regenerates the tiny sound files the decoder tests read (needs sox and oggenc).
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Exact levels from raw bytes: 8-bit unsigned alternating 64/192 (-0.5/+0.5), and 16-bit stereo
# holding left at +0.25 (0x2000) and right at -0.5 (0xC000).
for _ in $(seq 200); do printf '\x40\xc0'; done > "$tmp/mono8.raw"
sox -t raw -r 8000 -e unsigned -b 8 -c 1 "$tmp/mono8.raw" mono8.wav
for _ in $(seq 2205); do printf '\x00\x20\x00\xc0'; done > "$tmp/stereo16.raw"
sox -t raw -r 22050 -e signed -b 16 -c 2 -L "$tmp/stereo16.raw" stereo16.wav
sox -n -r 8000 -e floating-point -b 32 -c 1 float32.wav synth 0.01 sine 440
head -c 100 stereo16.wav > truncated.wav
printf 'RIFF\x04\x00\x00\x00WAVE' > nodata.wav

sox -n -r 44100 -b 16 -c 1 "$tmp/mono.wav" synth 0.2 sine 440 vol 0.5
oggenc -Q -q 2 -o mono.ogg "$tmp/mono.wav"
sox -n -r 48000 -b 16 -c 2 "$tmp/stereo.wav" synth 0.25 sine 440 sine 660 vol 0.5
oggenc -Q -q 2 -o stereo.ogg "$tmp/stereo.wav"
# Cut inside the audio packets, past the headers.
head -c 4000 stereo.ogg > truncated.ogg
printf 'not a sound file\n' > text.ogg
