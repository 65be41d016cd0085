#!/bin/sh
# Builds the game's sounds and music from synthesised tones (sox, oggenc from vorbis-tools) into
# assets/Sounds and assets/Music. The outputs are committed; run this again after changing a recipe.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
sounds="$root/assets/Sounds"
music="$root/assets/Music"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$sounds" "$music"

# Short interface and effect sounds: 44.1 kHz mono 16-bit WAV.
fx() { name=$1; shift; sox -n -r 44100 -c 1 -b 16 "$sounds/$name.wav" "$@"; }
fx Click synth 0.06 sine 880 fade q 0.002 0.06 0.04 gain -6
fx Open synth 0.18 sine 440:880 fade q 0.005 0.18 0.08 gain -8
fx Close synth 0.18 sine 880:440 fade q 0.005 0.18 0.08 gain -8
fx Coin synth 0.09 square 1320 synth 0.09 sine amod 30 fade q 0.002 0.09 0.05 gain -14
fx Conquer synth 0.5 sine 523.25 sine 659.25 remix - fade q 0.01 0.5 0.25 gain -8
fx Explosion synth 0.9 brownnoise fade q 0.005 0.9 0.7 lowpass 600 gain -2
fx Voice0 synth 0.22 triangle 300:420 tremolo 18 60 fade q 0.01 0.22 0.08 gain -8
fx Voice1 synth 0.26 triangle 360:250 tremolo 14 60 fade q 0.01 0.26 0.1 gain -8

# Music: a gentle loop of four chords, 44.1 kHz stereo OGG.
chord() { sox -n -r 44100 -c 2 -b 16 "$work/$1.wav" synth 2 sine "$2" sine "$3" sine "$4" remix 1,2,3 1,2,3 \
    fade q 0.3 2 0.4 gain -16; }
chord c 261.63 329.63 392.00
chord a 220.00 261.63 329.63
chord f 174.61 220.00 261.63
chord g 196.00 246.94 293.66
sox "$work/c.wav" "$work/a.wav" "$work/f.wav" "$work/g.wav" -b 16 "$work/theme.wav"
oggenc -Q -q 2 -o "$music/Theme.ogg" "$work/theme.wav"
sox "$work/f.wav" "$work/g.wav" "$work/c.wav" "$work/c.wav" -b 16 "$work/shop.wav" pitch 200
oggenc -Q -q 2 -o "$music/Shop.ogg" "$work/shop.wav"
