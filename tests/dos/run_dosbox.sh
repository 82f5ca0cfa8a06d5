#!/usr/bin/env bash
# Runs one DOS command in DOSBox 0.74: run_dos.sh --emulator dosbox, whose
# head says the rest (BOARD_DIR COMMAND [FAKETIME], the DOSBOX_* and DOS_*
# settings, the results).
exec "$(dirname "$0")/run_dos.sh" --emulator dosbox "$@"
