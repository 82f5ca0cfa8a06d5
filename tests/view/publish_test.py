#!/usr/bin/python3
"""The bulletin dayroll makes, published by dayroll-view and read back by
programs nobody here wrote: the page in headless Chromium (its DOM and a
screenshot), the .ANS in pyte (a terminal emulator) and in ansilove.

Usage: publish_test.py DAYROLL DAYROLL_VIEW SCREEN_TOOL SOURCE_DIR [unittest arguments]
SCREEN_TOOL is dayroll_test_tmux_screen (tests/terminal), the tests' one
reader of a terminal's cells and colours.
Environment: DAYROLL_FAKETIME_LIBRARY, the libfaketime to preload.
Exit code 77 (a skip) when a tool it needs is not installed; 1 under CI=true.
"""
import html.parser
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

DAYROLL, VIEW, SCREEN_TOOL, SOURCE = (os.path.abspath(a) for a in sys.argv[1:5])
# Where scripts/tools.sh found libfaketime at configure time (ctest's
# environment; tests/CMakeLists.txt).
FAKETIME_LIBRARY = os.environ.get("DAYROLL_FAKETIME_LIBRARY", "")
FONT = "/usr/share/fonts/pc/Px_IBM_VGA8.ttf"
PALETTE = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
           (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
           (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
           (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]
PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
HOSTILE = ["<script>alert(1)</script>", '"><img src=x onerror=alert(1)>']
# What of them the bulletin's columns keep: the town is cut to 28 characters.
HOSTILE_KEPT = {"hostile": [HOSTILE[0], HOSTILE[1][:28]], "names": HOSTILE}
BLANKS = (" ", "\u00a0")


def fake_time(moment):
    """The environment in which a program sees the wall clock at `moment`:
    libfaketime preloaded straight into it (no wrapper, no clock shared with
    other runs), ahead of a sanitizer's runtime."""
    env = dict(os.environ, LD_PRELOAD=FAKETIME_LIBRARY, FAKETIME="@" + moment,
               ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=0")
    env.pop("FAKETIME_SHARED", None)
    return env


def require_tools():
    """0 when every tool the tests need is there; else scripts/tools.sh's
    require_tools has said what to install, and this is its exit code (77,
    a skip; 1 under CI=true)."""
    tools = ["chromium", "tmux", "libfaketime", "ansilove", "pyte", "PIL", FONT]
    return subprocess.run(["bash", "-c", '. "$0/scripts/tools.sh" && require_tools "$@"', SOURCE] + tools,
                          stdin=subprocess.DEVNULL, check=False).returncode


def run(args, cwd=None, stdout=subprocess.PIPE, env=None, given=None):
    """`args` run to their end; standard input is `given` (bytes), else empty."""
    env = dict(os.environ if env is None else env)
    env.pop("TMUX", None)  # a tmux of the tests' own, even when they run in one
    return subprocess.run(args, cwd=cwd, stdin=subprocess.DEVNULL if given is None else None, input=given,
                          stdout=stdout, stderr=subprocess.PIPE, env=env, timeout=120, check=False)


def make_bulletin(directory, log_lines):
    """A board in `directory` with this log, and the bulletin dayroll writes
    for it on 03/02/93."""
    os.makedirs(directory)
    shutil.copy(os.path.join(SOURCE, "example", "dayroll.cfg"), directory)
    with open(os.path.join(directory, "ACTIVITY.LOG"), "wb") as log:
        log.write(b"".join(line.encode("cp437") + b"\r\n" for line in log_lines))
    done = run([DAYROLL, "BULLETIN.BBS"], cwd=directory, env=fake_time("1993-03-02 10:00:00"))
    assert done.returncode == 0, done.stdout + done.stderr
    return os.path.join(directory, "BULLETIN.BBS")


def pc_colour(digit, default):
    """A colour of SCREEN_TOOL's form (the 16 terminal colours as a hex digit,
    '-' the default) as the PC numbers it."""
    if digit == "-":
        return default
    n = int(digit, 16)
    return PC_OF_ANSI[n & 7] | (n & 8)


def screen_rows(form):
    """SCREEN_TOOL's screen: per row a list of (glyph, fg, bg) in PC colour
    numbers, the terminal's default colours as the PC's grey on black."""
    rows = []
    for line in form.decode("utf-8").split("\n")[:-1]:
        glyphs, _, colours = line.rpartition("\t")
        rows.append([(g, pc_colour(colours[2 * i], 7), pc_colour(colours[2 * i + 1], 0))
                     for i, g in enumerate(glyphs)])
    return rows


def viewer_rows(bulletin):
    """dayroll-view's UTF-8 rows: per row a list of (glyph, attribute)."""
    out = run([VIEW, bulletin])
    assert out.returncode == 0, out.stderr
    # Wider than a row can be, so a row too long shows.
    read = run([SCREEN_TOOL, "read", "160"], given=out.stdout)
    assert read.returncode == 0, read.stderr
    return [[(glyph, bg << 4 | fg) for glyph, fg, bg in row] for row in screen_rows(read.stdout)]


def row_text(cells):
    return "".join(glyph for glyph, _ in cells)


class Boards:
    """The example board's bulletin, one whose callers carry hostile names,
    and a display file with those names whole."""
    work = None
    bulletins = {}

    @classmethod
    def make(cls):
        cls.work = tempfile.mkdtemp(prefix="dayroll-publish-")
        with open(os.path.join(SOURCE, "example", "ACTIVITY.TPL"), encoding="cp437") as template:
            example = [line.rstrip("\n").replace("{TODAY}", "03/02/93").replace("{YESTERDAY}", "03/01/93")
                       for line in template]
        hostile = ["10:15 %s [12] - %s at 14400 bps 03/02/93" % (HOSTILE[0], HOSTILE[1]),
                   "11:40 %s [3] - %s at 2400 bps 03/02/93" % (HOSTILE[1], HOSTILE[0])]
        names = os.path.join(cls.work, "NAMES.BBS")
        with open(names, "wb") as f:
            # With a row of all 80 columns, then a CR LF (an empty row, as on
            # the PC) and one more row.
            f.write(("@CLS@@0F@%s\r\n@1E@%s\r\n@2F@%s\r\n@07@after\r\n" % (HOSTILE[0], HOSTILE[1], "\u2550" * 80))
                    .encode("cp437"))
        # A screen cleared in blue, as many display files begin: blue past
        # each row's end, as the caller sees it.
        blue = os.path.join(cls.work, "BLUE.BBS")
        with open(blue, "wb") as f:
            f.write(b"@1F@@CLS@Hello\r\n@1E@World\r\n")
        cls.bulletins = {"example": make_bulletin(os.path.join(cls.work, "example"), example),
                         "hostile": make_bulletin(os.path.join(cls.work, "hostile"), hostile),
                         "names": names, "blue": blue}

    @classmethod
    def remove(cls):
        if cls.work:
            shutil.rmtree(cls.work, ignore_errors=True)


def setUpModule():
    Boards.make()


def tearDownModule():
    Boards.remove()


def chromium(page, *args):
    profile = tempfile.mkdtemp(prefix="dayroll-chromium-")
    try:
        flags = ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-quic", "--user-data-dir=" + profile]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        done = run(["chromium"] + flags + list(args) + ["file://" + page])
        assert done.returncode == 0, done.stderr.decode(errors="replace")[-2000:]
        return done.stdout
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def is_screen(attrs):
    """A screen's block: class "screen", and "bN" where it was cleared in
    another background than black."""
    return len(attrs) == 1 and attrs[0][0] == "class" and re.match(r"^screen( b[1-7])?$", attrs[0][1]) is not None


class PageReader(html.parser.HTMLParser):
    """The document as the browser holds it: every element with its
    attributes, and the text of each row of each screen."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.elements = []
        self.screens = []
        self.backgrounds = []  # per screen: the PC colour it stands in
        self.stack = []
        self.row = None
        self.row_depth = 0

    def handle_starttag(self, tag, attrs):
        self.elements.append((tag, attrs))
        if tag == "meta":
            return  # no end tag
        parent = self.stack[-1] if self.stack else None
        self.stack.append((tag, attrs))
        if tag == "div" and is_screen(attrs):
            self.screens.append([])
            classes = attrs[0][1].split()
            self.backgrounds.append(int(classes[1][1:], 16) if len(classes) > 1 else 0)
        elif tag == "div" and parent is not None and parent[0] == "div" and is_screen(parent[1]):
            self.row = ""
            self.row_depth = len(self.stack)

    def handle_endtag(self, tag):
        if tag == "meta":
            return
        if self.row is not None and len(self.stack) == self.row_depth:
            self.screens[-1].append(self.row)
            self.row = None
        self.stack.pop()

    def handle_data(self, data):
        if self.row is not None:
            self.row += data


class TableReader(html.parser.HTMLParser):
    """The callers' table, row by row, and the chart's bars by their titles."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.bars, self.cell, self.in_bar = [], [], None, False

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th"):
            self.cell = ""
        elif tag == "rect" and ("width", "24") in attrs:
            self.in_bar = True

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self.rows[-1].append(self.cell)
            self.cell = None
        elif tag == "rect":
            self.in_bar = False

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
        elif self.in_bar:
            self.bars.append(data)


ALLOWED = {
    "html": [[("lang", "en")]], "head": [[]], "title": [[]], "style": [[]], "body": [[]],
    "meta": [[("charset", "utf-8")], [("name", "viewport"), ("content", "width=device-width, initial-scale=1")],
             [("http-equiv", "Content-Security-Policy"),
              ("content", "default-src 'none'; style-src 'unsafe-inline'; font-src data:")]],
    # A dayroll bulletin's callers as a table, and the chart of its calls.
    "table": [[("class", "callers")]], "caption": [[]], "tbody": [[]], "tr": [[]], "th": [[]], "td": [[]],
    "svg": [[("class", "chart"), ("viewbox", "0 0 640 112"), ("role", "img"), ("aria-label", "Calls by hour")]],
}
CHART = {"rect": ["x", "y", "width", "height", "fill"], "text": ["x", "y", "fill"], "title": []}


class Page(unittest.TestCase):
    def page_of(self, name):
        page = os.path.join(Boards.work, name + ".html")
        with open(page, "wb") as out:
            done = run([VIEW, "--html", Boards.bulletins[name]], stdout=out)
        self.assertEqual(done.returncode, 0, done.stderr)
        return page

    def test_rows_as_the_browser_shows_them(self):
        for name in Boards.bulletins:
            with self.subTest(name):
                reader = PageReader()
                reader.feed(chromium(self.page_of(name), "--dump-dom").decode("utf-8"))
                rows = [row for screen in reader.screens for row in screen]
                expected = [row_text(r) for r in viewer_rows(Boards.bulletins[name])]
                # The empty rows after a last pause are not on the page.
                while len(expected) > len(rows) and expected[-1] == "":
                    expected.pop()
                self.assertEqual(rows, expected)
                # Only the elements and attributes the page is made of: none
                # that a byte of the file could have made.
                for tag, attrs in reader.elements:
                    if tag == "span":
                        self.assertEqual(len(attrs), 1, attrs)
                        self.assertEqual(attrs[0][0], "class")
                        self.assertRegex(attrs[0][1], r"^a[0-7][0-9A-F]$")
                    elif tag == "div":
                        art = [("class", "art"), ("role", "img"), ("aria-label", os.path.basename(Boards.bulletins[name]))]
                        self.assertTrue(attrs in ([], [("class", "pause")], art) or is_screen(attrs), attrs)
                    elif tag in CHART and ("svg", ALLOWED["svg"][0]) in reader.elements:
                        self.assertEqual([a for a, _ in attrs], CHART[tag])
                    else:
                        self.assertIn(tag, ALLOWED, "element <%s> in the page" % tag)
                        self.assertIn(attrs, ALLOWED[tag])
                for text in HOSTILE_KEPT.get(name, []):
                    self.assertTrue(any(text in row for row in rows), text)

    def test_a_screen_reader_reads_the_callers_and_the_chart(self):
        """A dayroll bulletin's page has its callers as a table (out of
        sight) and its calls by hour as 24 bars, both what --json says of
        it; another display file has neither; --no-chart leaves the bars out."""
        import json
        for name in Boards.bulletins:
            with self.subTest(name):
                reader = TableReader()
                reader.feed(chromium(self.page_of(name), "--dump-dom").decode("utf-8"))
                data = run([VIEW, "--json", Boards.bulletins[name]])
                if name not in ("example", "hostile"):
                    self.assertEqual(data.returncode, 1)
                    self.assertEqual((reader.rows, reader.bars), ([], []))
                    continue
                self.assertEqual(data.returncode, 0, data.stderr)
                document = json.loads(data.stdout.decode("utf-8"))
                self.assertEqual(reader.rows[0], ["Time", "Name", "From", "Speed"])
                self.assertEqual(reader.rows[1:], [[r["time"], r["name"], r["from"], r["speed"]] for r in document["rows"]])
                self.assertEqual(reader.bars, ["%02d:00 %d call%s" % (h, n, "" if n == 1 else "s")
                                               for h, n in enumerate(document["calls_by_hour"])])
        page = os.path.join(Boards.work, "no-chart.html")
        with open(page, "wb") as out:
            self.assertEqual(run([VIEW, "--html", "--no-chart", Boards.bulletins["example"]], stdout=out).returncode, 0)
        reader = TableReader()
        reader.feed(chromium(page, "--dump-dom").decode("utf-8"))
        self.assertEqual(reader.bars, [])
        self.assertGreater(len(reader.rows), 1)

    def test_the_page_on_three_screens(self):
        """A phone's 390 CSS pixels take the 80 columns without zooming; a
        wide screen scales the cells by a whole factor: 1x at 1280, 3x at
        2560. Measured on the frame's top row, yellow on blue."""
        from PIL import Image
        page = self.page_of("example")
        for width, factor in ((390, None), (1280, 1), (2560, 3)):
            with self.subTest(width):
                shot = os.path.join(Boards.work, "width-%d.png" % width)
                chromium(page, "--window-size=%d,1200" % width, "--hide-scrollbars", "--screenshot=" + shot)
                image = Image.open(shot).convert("RGB")
                frame = {PALETTE[1], PALETTE[14]}
                # The first row of pixels of the frame, and its extent.
                y = next(y for y in range(image.size[1]) if any(image.getpixel((x, y)) in frame for x in range(image.size[0])))
                xs = [x for x in range(image.size[0]) if image.getpixel((x, y + 2)) in frame]
                left, right = min(xs), max(xs) + 1
                if factor is None:
                    self.assertLessEqual(right, width, "the 80 columns go past the phone's width")
                    self.assertGreater(right - left, width * 0.9, "the art does not fill the phone's width")
                else:
                    # The frame's 78 columns of 8 pixels, times the factor.
                    self.assertEqual(right - left, 78 * 8 * factor)
                    self.assertEqual(left, 16 * factor)

    def test_colours_in_a_screenshot(self):
        from PIL import Image
        for name in Boards.bulletins:
            with self.subTest(name):
                cells = viewer_rows(Boards.bulletins[name])
                page = self.page_of(name)
                reader = PageReader()
                with open(page, encoding="utf-8") as text:
                    reader.feed(text.read())
                shot = os.path.join(Boards.work, name + ".png")
                chromium(page, "--window-size=700,%d" % (16 * len(cells) + 120), "--hide-scrollbars",
                         "--screenshot=" + shot)
                image = Image.open(shot).convert("RGB")
                # The first screen, the bulletin up to its pause: 8 x 16 cells
                # in the PC's font, from (16, 16).
                for r, row in enumerate(cells[:len(reader.screens[0])]):
                    for c in range(80):
                        glyph, attribute = row[c] if c < len(row) else (" ", 0x07)
                        fg, bg = PALETTE[attribute & 15], PALETTE[attribute >> 4 & 7]
                        if c >= len(row):
                            # Past the row's end, the screen's own colour.
                            fg = bg = PALETTE[reader.backgrounds[0]]
                        x0, y0 = 16 + 8 * c, 16 + 16 * r
                        block = [image.getpixel((x, y)) for y in range(y0, y0 + 16) for x in range(x0, x0 + 8)]
                        where = "%s row %d column %d %r" % (name, r + 1, c + 1, glyph)
                        self.assertTrue(set(block) <= {fg, bg}, "%s: %s, not only %s/%s" % (where, set(block), fg, bg))
                        if glyph in BLANKS:
                            self.assertEqual(image.getpixel((x0 + 4, y0 + 8)), bg, where)
                        else:
                            self.assertIn(fg, block, where + ": no stroke")
                            if glyph != "\u2588":
                                self.assertIn(bg, block, where + ": no background")


# The bytes a display file acts on instead of showing: bell, backspace, LF,
# CR and the Ctrl-Z that ends it.
ACTED_ON = {0x07, 0x08, 0x0A, 0x0D, 0x1A}


class Glyphs(unittest.TestCase):
    """Every glyph of CP437 in the page stays in its cell: with the PC font
    each in its own 8 x 16 box, and with the font a reader has instead
    (the monospace fallback) each one cell wide, so no row grows past 80
    cells and loses its end."""

    def screenshot_rows(self, fallback):
        from PIL import Image
        glyphs = [b for b in range(256) if b not in ACTED_ON]
        # 39 glyphs a row, each with a blank after it, then a blank and a
        # full block in column 80 that shows where the row ends (and wraps
        # to the next, as on the PC).
        rows = [glyphs[i:i + 39] for i in range(0, len(glyphs), 39)]
        data = b"".join(b"".join(bytes([g, 0x20]) for g in row).ljust(79, b" ") + b"\xdb" for row in rows)
        data += b"\xdb" * 80
        work = tempfile.mkdtemp(dir=Boards.work)
        source = os.path.join(work, "GLYPHS.BBS")
        with open(source, "wb") as f:
            f.write(data)
        done = run([VIEW, "--html", source])
        self.assertEqual(done.returncode, 0, done.stderr)
        page = done.stdout.decode("utf-8")
        if fallback:
            # As on a machine without the PC font: the browser's own monospace.
            self.assertIn('"Px IBM VGA8", monospace', page)
            page = page.replace('"Px IBM VGA8", monospace', '"no such font here", monospace')
        path = os.path.join(work, "glyphs.html")
        with open(path, "w", encoding="utf-8") as f:
            f.write(page)
        shot = os.path.join(work, "glyphs.png")
        chromium(path, "--window-size=1000,%d" % (16 * (len(rows) + 1) + 64), "--hide-scrollbars",
                 "--screenshot=" + shot)
        return rows, Image.open(shot).convert("RGB")

    def test_each_glyph_in_its_box_in_the_pc_font(self):
        rows, image = self.screenshot_rows(False)
        black, grey = PALETTE[0], PALETTE[7]
        for r, row in enumerate(rows):
            y0 = 16 + 16 * r
            for k, glyph in enumerate(row):
                x0 = 16 + 8 * (2 * k)
                where = "byte %02X" % glyph
                inside = {image.getpixel((x, y)) for y in range(y0, y0 + 16) for x in range(x0, x0 + 8)}
                self.assertLessEqual(inside, {black, grey}, where)
                # The blank after it: nothing of the glyph spills over.
                after = {image.getpixel((x, y)) for y in range(y0, y0 + 16) for x in range(x0 + 8, x0 + 16)}
                self.assertEqual(after, {black}, where + ": spills into the next cell")
            # The row's end is where 80 cells end.
            block = {image.getpixel((x, y)) for y in range(y0, y0 + 16) for x in range(16 + 79 * 8, 16 + 80 * 8)}
            self.assertEqual(block, {grey}, "row %d: the last cell is not where column 80 is" % (r + 1))

    def test_each_glyph_one_cell_wide_in_the_fallback(self):
        rows, image = self.screenshot_rows(True)
        grey = PALETTE[7]

        def right_edge(r):
            y = 16 + 16 * r + 8
            xs = [x for x in range(image.size[0]) if image.getpixel((x, y)) == grey]
            return max(xs) if xs else -1

        # The last row, 80 full blocks, is 80 cells of the fallback font.
        width = right_edge(len(rows))
        self.assertGreater(width, 16 + 80 * 5, "no row of full blocks")
        for r, row in enumerate(rows):
            self.assertAlmostEqual(right_edge(r), width, delta=1,
                                   msg="row %d (bytes %02X-%02X) is not 80 cells wide" % (r + 1, row[0], row[-1]))


def tmux_screen(work, command):
    """The 80 x 25 screen of a tmux terminal once the shell command `command`
    has ended: per row a list of (glyph, fg, bg) in PC colour numbers."""
    socket = os.path.join(work, "tmux.sock")
    started = run([SCREEN_TOOL, socket, "start", work, "sh", "-c", command])
    assert started.returncode == 0, started.stderr
    try:
        ended = run([SCREEN_TOOL, socket, "end"])
        assert ended.returncode == 0, ended.stderr
        shown = run([SCREEN_TOOL, socket, "show"])
        assert shown.returncode == 0, shown.stderr
    finally:
        run([SCREEN_TOOL, socket, "stop"])
    # The cells past what tmux was given: blank, grey on black.
    screen = [(row + [(" ", 7, 0)] * 80)[:80] for row in screen_rows(shown.stdout)]
    return (screen + [[(" ", 7, 0)] * 80] * 25)[:25]


def pyte_screen(art):
    import pyte
    screen = pyte.Screen(80, 25)
    pyte.Stream(screen).feed(art.decode("cp437"))
    names = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
    rows = []
    for y in range(25):
        row = []
        for x in range(80):
            # pyte keeps only the cells it was given: a clear in a colour
            # paints none of the others, so their background is not known.
            painted = x in screen.buffer[y]
            ch = screen.buffer[y][x]
            fg = 7 if ch.fg == "default" else PC_OF_ANSI[names.index(ch.fg)] | (8 if ch.bold else 0)
            bg = 0 if ch.bg == "default" else PC_OF_ANSI[names.index(ch.bg)]
            row.append((ch.data, fg, bg, painted))
        rows.append(row)
    return rows


class Art(unittest.TestCase):
    def art_of(self, name, *options):
        done = run([VIEW, "--ansi"] + list(options) + [Boards.bulletins[name]], env=fake_time("1993-03-02 23:59:00"))
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def test_a_terminal_emulator_shows_what_the_viewer_shows(self):
        for name in Boards.bulletins:
            with self.subTest(name):
                data = self.art_of(name)
                self.assertEqual(data[-129], 0x1A)
                emulated = pyte_screen(data[:-129])
                work = tempfile.mkdtemp(dir=Boards.work)
                viewer = tmux_screen(work, "'%s' '%s' </dev/null" % (VIEW, Boards.bulletins[name]))
                for y in range(25):
                    for x in range(80):
                        want, got = viewer[y][x], emulated[y][x]
                        where = "%s row %d column %d" % (name, y + 1, x + 1)
                        self.assertEqual(got[0], want[0], where)
                        if got[3]:
                            self.assertEqual(got[2], want[2], where + ": background")
                        if want[0] not in BLANKS:
                            self.assertEqual(got[1], want[1], where + ": foreground")
                text = "\n".join("".join(c[0] for c in row) for row in emulated)
                for hostile in HOSTILE_KEPT.get(name, []):
                    self.assertIn(hostile, text)

    def test_sauce_fields_read_back(self):
        data = self.art_of("example", "--author", "The Sysop", "--group=Example BBS")
        fields = struct.unpack("<5s2s35s20s20s8sIBBHHHHBB22s", data[-128:])
        (sauce, version, title, author, group, date, size, data_type, file_type,
         columns, lines, info3, info4, comments, flags, font) = fields
        self.assertEqual((sauce, version), (b"SAUCE", b"00"))
        self.assertEqual(title, b"BULLETIN.BBS".ljust(35))
        self.assertEqual(author, b"The Sysop".ljust(20))
        self.assertEqual(group, b"Example BBS".ljust(20))
        self.assertEqual(date, b"19930302")
        self.assertEqual(size, len(data) - 129)
        self.assertEqual((data_type, file_type, columns, info3, info4, comments), (1, 1, 80, 0, 0, 0))
        self.assertEqual(lines, len(viewer_rows(Boards.bulletins["example"])))
        self.assertEqual(flags, 0b01100)  # 9-pixel letter spacing, the CRT's aspect
        self.assertEqual(font, b"IBM VGA".ljust(22, b"\0"))

    def test_ansilove_renders_it(self):
        from PIL import Image
        for name in ("example", "names"):
            with self.subTest(name):
                art = os.path.join(Boards.work, name + ".ANS")
                with open(art, "wb") as out:
                    out.write(self.art_of(name))
                png = os.path.join(Boards.work, name + "-ansilove.png")
                done = run(["ansilove", "-o", png, art])
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                self.assertNotIn(b"rror", done.stdout + done.stderr)
                image = Image.open(png).convert("RGB")
                # ansilove wraps at once after the 80th column and draws no
                # empty rows at the end: a row of 80 columns followed by a
                # line break of its own would add one.
                rows = viewer_rows(Boards.bulletins[name])
                while rows and not row_text(rows[-1]).strip():
                    rows.pop()
                self.assertIn(image.size[0], (640, 720))
                self.assertEqual(image.size[1], 16 * len(rows))
                colours = {c for _, c in image.getcolors(1 << 16)}
                # The frame's yellow on blue, and the white of the names.
                for pc in (1, 14, 15):
                    self.assertIn(PALETTE[pc], colours)


class ArtColours(unittest.TestCase):
    def test_ansilove_shows_a_screen_cleared_in_a_colour(self):
        """A screen cleared in blue is blue in ansilove's picture in all its
        25 rows, as on the console: the art paints the cells (all but the
        last, which would scroll a terminal), as ansilove erases in black."""
        from PIL import Image
        art = os.path.join(Boards.work, "blue.ANS")
        with open(art, "wb") as out:
            done = run([VIEW, "--ansi", Boards.bulletins["blue"]], stdout=out)
        self.assertEqual(done.returncode, 0, done.stderr)
        png = os.path.join(Boards.work, "blue-ansilove.png")
        self.assertEqual(run(["ansilove", "-o", png, art]).returncode, 0)
        image = Image.open(png).convert("RGB")
        self.assertEqual(image.size[1], 25 * 16)
        cell = image.size[0] // 80
        for y in range(0, 25 * 16, 4):
            for x in range(0, image.size[0] - (cell if y >= 24 * 16 else 0), 4):
                self.assertIn(image.getpixel((x, y)), {PALETTE[1], PALETTE[14], PALETTE[15]}, (x, y))


if __name__ == "__main__":
    status = require_tools()
    if status != 0:
        sys.exit(status)
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)
