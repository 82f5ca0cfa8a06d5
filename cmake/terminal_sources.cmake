# What a platform whose console is an ANSI terminal shares with any other
# such platform, and no operating system owns: the CP437 glyphs as UTF-8,
# the escape sequences and the pure frame renderer (src/terminal). Paths are
# relative to the project root.
set(DAYROLL_TERMINAL_SOURCES
  src/terminal/cp437.cpp
  src/terminal/render.cpp
)
