# The warnings every target is built with, the DOS program's too
# (scripts/build-dos.sh reads them through cmake/print_lists.cmake).
set(DAYROLL_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
