#!/usr/bin/env bash
# run_emulated.sh <model> <executable> [arguments...]
# Runs a program on an emulated processor model: "Nehalem" (SSE4.2, no AVX) or
# "Haswell" (AVX2, FMA and F16C, no AVX-512), naming the model in KYX_EMULATED_CPU for
# tests that check what the processor probe answers there. Answers 77 (a skip) where
# the emulator is not installed.
set -euo pipefail

model=$1
shift
case "$model" in
  Nehalem) cpu=Nehalem ;;
  # Plain Haswell warns on standard error of features the emulator lacks.
  Haswell) cpu=Haswell-noTSX,-pcid,-x2apic,-tsc-deadline,-invpcid ;;
  *) echo "unknown processor model: $model" >&2; exit 2 ;;
esac
if ! emulator=$(command -v qemu-x86_64); then
  echo "qemu-x86_64 is not installed (the qemu-user package): skipped"
  exit 77
fi
KYX_EMULATED_CPU=$model exec "$emulator" -cpu "$cpu" "$@"
