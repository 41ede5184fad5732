#!/usr/bin/env python3
"""Writes OfficeWriter documents of a chosen shape, of an exact size, for the
benchmarks: a second generator, made from the format's facts alone and
sharing no code or choices with the writer library, so that figures taken on
both hold on more than one generator's habits.

Shapes:
  prose       paragraphs from a few words to many kilobytes (long-tailed),
              line ends and soft line ends, a ruler every few paragraphs, a
              few centred paragraphs, non-ASCII letters, padding runs and
              bytes with no meaning
  tabs        tables: a ruler of 1 to 200 stops, then a few paragraphs of
              lines with many tabs, indent tabs and plain tabs, short cells
  attributes  words under runs of attribute toggles, font changes, special
              marks, non-ASCII letters and centred paragraphs
  mixed       pieces of all three, interleaved

Every parameter (paragraph lengths, densities, ruler frequency, the
vocabulary) is drawn from the seed, so one shape varies from seed to seed;
the same arguments always give the same bytes (the random generator is
seeded with a string, which no interpreter hashes at random).

Layout: block 0 holds the initial ruler, block 1 the header, block 2 the
footer (each ends with its block end), and the body runs from offset 1536 to
the last byte of the file, which is the body's block end: the body is
filled to the exact size with whole paragraphs and, last, one paragraph of
plain words cut to the length that is left.

The first few megabytes of body are made piece by piece; later pieces are
drawn at random from those, so that 256 MB take about a second and memory
stays flat whatever the size.

Usage: independent_documents.py --shape SHAPE --size BYTES --seed N -o FILE
(SIZE in bytes, or with a K, M or G suffix; -o - writes to standard output).
"""
import argparse
import itertools
import math
import os
import random
import sys

BLOCK_SIZE = 512
BODY_START = 3 * BLOCK_SIZE  # after the initial ruler's, the header's and the footer's blocks
MIN_SIZE = BODY_START + 1  # an empty body: its block end alone

# Token bytes.
RUN = 0x00
LITERAL = 0x01
ALIGN_CENTER = 0x04
TAB = 0x10
PARAGRAPH_END = 0x11
BOLD = 0x13
STRIKE = 0x18
ITALIC = 0x19
INDENT_TAB = 0x1A
PLAIN_TAB = 0x1E
LINE_END = 0x7F
FONT = 0x9F
RULER = 0xB3
SOFT_LINE_END = 0xC1
BLOCK_END = 0xDE
SPECIAL_MARK = 0xF0
PADDING = 0xFA
UNDERLINE = 0xFE
FONT_BASE = 0x31
TOGGLES = (BOLD, UNDERLINE, STRIKE, ITALIC)

# Rulers: a line-spacing code (also column 0), a byte per column, STOP where
# a tab stop stands, END after the last column. Stop columns fit in a byte.
RULER_STOP = 0x10
RULER_END = 0x11
MAX_RULER_COLUMN = 255
SPACING_CODES = b"123HQW"  # 240, 480, 720, 120, 60, 360 twips
UNKNOWN_SPACING_CODE = b"0"[0]  # read as 240

MEANINGFUL = {RUN, LITERAL, ALIGN_CENTER, TAB, PARAGRAPH_END, BOLD, STRIKE, ITALIC,
              INDENT_TAB, PLAIN_TAB, LINE_END, FONT, RULER, SOFT_LINE_END, BLOCK_END,
              SPECIAL_MARK, PADDING, UNDERLINE}
# Bytes the reader drops without a trace (143 values).
MEANINGLESS = bytes(b for b in range(256)
                    if b not in MEANINGFUL and not 0x20 <= b <= 0x7E)
# Code page 437 letters beyond ASCII, written through the literal token.
HIGH_LETTERS = bytes(range(0x80, 0xA6)) + bytes((0xE1, 0xE4, 0xE5, 0xE6, 0xEB))
# Any byte from 0x80 on, for the rarer symbols.
HIGH_BYTES = bytes(range(0x80, 0x100))

CHUNK_BYTES = 1 << 20  # bytes handed to the output at once, about
POOL_BYTES = 4 << 20  # body made fresh before pieces are reused

SYLLABLE_ONSETS = [b"", b"b", b"br", b"c", b"ch", b"d", b"dr", b"f", b"g", b"gl", b"h",
                   b"j", b"k", b"l", b"m", b"n", b"p", b"pl", b"qu", b"r", b"s", b"sh",
                   b"st", b"t", b"th", b"tr", b"v", b"w", b"z"]
SYLLABLE_NUCLEI = [b"a", b"e", b"i", b"o", b"u", b"ai", b"ea", b"ou", b"y", b"ie"]
SYLLABLE_CODAS = [b"", b"", b"", b"n", b"r", b"s", b"t", b"l", b"m", b"ck", b"nd", b"st"]

SENTENCE_ENDS = [b".", b".", b".", b".", b"?", b"!", b":", b";"]
HEADERS = [b"Minutes of the works council", b"Quarterly statement", b"Draft - not for release",
           b"Chapter %d", b"Tender %d/B", b"Inventory, hall %d", b"Letter to the members"]
FOOTERS = [b"Page ", b"- ", b"Printed in house, page ", b"Ref. %d, sheet "]


def parse_size(text):
    """Bytes, or a number with a K, M or G suffix (powers of 1024)."""
    units = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}
    unit = units.get(text[-1:].upper(), 1)
    digits = text[:-1] if unit > 1 else text
    if not digits.isdigit():
        raise argparse.ArgumentTypeError(f"'{text}' is not a size (bytes, K, M or G)")
    size = int(digits) * unit
    if size < MIN_SIZE:
        raise argparse.ArgumentTypeError(f"a document needs at least {MIN_SIZE} bytes, not {size}")
    return size


def interleave(first, second):
    """first[0] second[0] first[1] ...; first may be one longer."""
    joined = b"".join(itertools.chain.from_iterable(zip(first, second)))
    return joined + first[-1] if len(first) > len(second) else joined


def literal(byte):
    return bytes((LITERAL, byte))


class Vocabulary:
    """Words made of syllables, drawn by a Zipf-Mandelbrot law; a share of them
    hold a letter beyond ASCII, written through the literal token."""

    def __init__(self, rng, count, non_ascii_share):
        words = set()
        while len(words) < count:
            syllables = rng.choices((1, 2, 3, 4), weights=(30, 40, 22, 8))[0]
            word = b"".join(rng.choice(SYLLABLE_ONSETS) + rng.choice(SYLLABLE_NUCLEI) +
                            rng.choice(SYLLABLE_CODAS) for _ in range(syllables))
            words.add(word[:14])
        # The shorter a word, the more often it tends to come, as in any text.
        self.plain = sorted(sorted(words), key=lambda w: len(w) + rng.uniform(0, 6))
        self.words = [self._with_high_letter(rng, w) if rng.random() < non_ascii_share else w
                      for w in self.plain]
        exponent = rng.uniform(0.85, 1.05)
        self.cum_weights = list(itertools.accumulate(
            1 / (rank + 2.7) ** exponent for rank in range(count)))

    @staticmethod
    def _with_high_letter(rng, word):
        at = rng.randrange(len(word))
        return word[:at] + literal(rng.choice(HIGH_LETTERS)) + word[at + 1:]

    def draw(self, rng, count):
        return rng.choices(self.words, cum_weights=self.cum_weights, k=count)


def ruler(rng, stops, spacing_codes):
    """The bytes after a ruler token: one of the spacing codes, then STOP at
    each of the stop columns (ascending, 1 to 250) and a filler byte at the
    other columns, then END."""
    width = min(MAX_RULER_COLUMN, (stops[-1] if stops else 0) + rng.randint(1, 24))
    columns = bytearray(rng.choice(b".-") for _ in range(width))
    columns[0] = rng.choice(spacing_codes)
    for column in stops:
        columns[column] = RULER_STOP
    columns.append(RULER_END)
    return bytes(columns)


def regular_stops(rng):
    """A few stops, evenly spaced, as in running text."""
    step = rng.randint(4, 12)
    return list(range(step, min(250, step * rng.randint(1, 10)) + 1, step))


class Prose:
    """Paragraphs of sentences; lengths in words follow a Pareto law."""

    def __init__(self, rng, vocabulary):
        self.rng = rng
        self.vocabulary = vocabulary
        self.alpha = rng.uniform(0.9, 1.3)
        self.min_words = rng.randint(5, 14)
        self.max_words = rng.randint(2500, 6000)  # many kilobytes
        self.ruler_every = rng.uniform(3, 9)
        self.centred = rng.uniform(0.02, 0.08)
        self.spacing_codes = bytes(rng.sample(SPACING_CODES, 3)) + bytes((UNKNOWN_SPACING_CODE,))
        # Between sentences: mostly a space; now and then a line end, a soft
        # line end, a run of padding or bytes with no meaning.
        rare = rng.uniform(0.01, 0.05)
        kinds = [
            (1 - 4 * rare, [b" "]),
            (2 * rare, [bytes((LINE_END,))]),
            (rare, [bytes((SOFT_LINE_END,))]),
            (rare / 2, [b" " + bytes((rng.choice((RUN, PADDING)),)) * rng.randint(1, 300)
                        for _ in range(8)]),
            (rare / 2, [b" " + bytes(rng.choices(MEANINGLESS, k=rng.randint(1, 4)))
                        for _ in range(8)]),
        ]
        self.breaks = [text for _, texts in kinds for text in texts]
        self.break_weights = [weight / len(texts) for weight, texts in kinds for _ in texts]

    def words_in_paragraph(self):
        count = int(self.min_words * self.rng.paretovariate(self.alpha))
        return min(count, self.max_words)

    def paragraph(self):
        rng = self.rng
        words = self.vocabulary.draw(rng, self.words_in_paragraph())
        sentences = []
        at = 0
        while at < len(words):
            length = rng.randint(3, 28)
            sentence = b" ".join(words[at:at + length])
            sentences.append(sentence[:1].upper() + sentence[1:] +
                             rng.choice(SENTENCE_ENDS))
            at += length
        text = interleave(sentences, rng.choices(self.breaks, self.break_weights,
                                                 k=len(sentences) - 1))
        if rng.random() < self.centred:
            text = bytes((ALIGN_CENTER,)) + text
        if rng.random() < 1 / self.ruler_every:
            text = bytes((RULER,)) + ruler(rng, regular_stops(rng), self.spacing_codes) + text
        return text + bytes((PARAGRAPH_END,))


class Tables:
    """A ruler with many stops, then a few paragraphs of tabbed lines."""

    def __init__(self, rng, vocabulary):
        self.rng = rng
        self.max_stops = rng.randint(110, 200)
        self.paragraphs = (1, rng.randint(3, 7))  # per ruler
        self.lines = (1, rng.randint(2, 5))  # per paragraph
        self.tabs = (rng.randint(2, 6), rng.randint(24, 64))  # per line
        self.plain_tab_share = rng.uniform(0.05, 0.25)
        self.indent_share = rng.uniform(0.05, 0.3)
        self.spacing_codes = bytes(rng.sample(SPACING_CODES, 2))
        # Short cells: empty, a number, a word or two, a letter beyond ASCII.
        words = vocabulary.draw(rng, 600)
        self.cells = ([b""] * 60 +
                      [b"%d" % rng.randint(0, 99999) for _ in range(120)] +
                      [b"%d.%02d" % (rng.randint(0, 999), rng.randint(0, 99))
                       for _ in range(60)] +
                      words[:300] +
                      [a + b" " + b for a, b in zip(words[300:400], words[400:500])] +
                      [literal(rng.choice(HIGH_BYTES)) + w[:3] for w in words[500:]])
        rng.shuffle(self.cells)
        self.tab_bytes = (bytes((TAB,)), bytes((PLAIN_TAB,)))

    def stops(self):
        # Counts spread over 1 to max_stops, the small ones as likely as the
        # large: each doubling of the count equally often.
        count = int(math.exp(self.rng.uniform(0, math.log(self.max_stops + 1))))
        count = max(1, min(count, self.max_stops))
        return sorted(self.rng.sample(range(1, 251), count))

    def line(self):
        rng = self.rng
        tabs = rng.randint(*self.tabs)
        cells = rng.choices(self.cells, k=tabs + 1)
        separators = rng.choices(self.tab_bytes, (1 - self.plain_tab_share, self.plain_tab_share),
                                 k=tabs)
        text = interleave(cells, separators)
        return bytes((INDENT_TAB,)) + text if rng.random() < self.indent_share else text

    def paragraph(self):
        lines = [self.line() for _ in range(self.rng.randint(*self.lines))]
        return bytes((LINE_END,)).join(lines) + bytes((PARAGRAPH_END,))

    def table(self):
        head = bytes((RULER,)) + ruler(self.rng, self.stops(), self.spacing_codes)
        return head + b"".join(self.paragraph() for _ in range(self.rng.randint(*self.paragraphs)))


class Decorated:
    """Words under attribute toggles (often several in a row), fonts,
    special marks and literals; some paragraphs centred."""

    def __init__(self, rng, vocabulary):
        self.rng = rng
        self.vocabulary = vocabulary
        self.words = (rng.randint(3, 8), rng.randint(30, 120))
        self.centred = rng.uniform(0.05, 0.25)
        self.soft_end_share = rng.uniform(0.1, 0.4)
        plain = rng.uniform(0.25, 0.6)  # words with nothing before them
        fonts = rng.randint(4, 24)
        toggle_runs = [bytes(rng.choices(TOGGLES, k=rng.choices((1, 2, 3, 4, 6),
                                                               (40, 25, 15, 12, 8))[0]))
                       for _ in range(200)]
        font_changes = [bytes((FONT, FONT_BASE + rng.randrange(fonts))) for _ in range(40)]
        marks = [bytes((SPECIAL_MARK,)), literal(rng.choice(HIGH_BYTES)),
                 bytes((SPECIAL_MARK, SPECIAL_MARK))]
        self.decorations = ([b""] + toggle_runs + font_changes + marks +
                            [f + t for f, t in zip(font_changes, toggle_runs)])
        self.weights = ([plain] + [(1 - plain) * 0.75 / len(toggle_runs)] * len(toggle_runs) +
                        [(1 - plain) * 0.1 / len(font_changes)] * len(font_changes) +
                        [(1 - plain) * 0.1 / len(marks)] * len(marks) +
                        [(1 - plain) * 0.05 / len(font_changes)] * len(font_changes))

    def paragraph(self):
        rng = self.rng
        count = rng.randint(*self.words)
        words = self.vocabulary.draw(rng, count)
        decorations = rng.choices(self.decorations, self.weights, k=count)
        text = b" ".join(d + w for d, w in zip(decorations, words))
        if rng.random() < self.centred:
            text = bytes((ALIGN_CENTER,)) + text
        end = SOFT_LINE_END if rng.random() < self.soft_end_share else PARAGRAPH_END
        return text + bytes((end,))


class Shape:
    """The shape's body pieces, its initial ruler and its header and footer."""

    def __init__(self, name, rng):
        self.rng = rng
        vocabulary = Vocabulary(rng, rng.randint(1500, 4000), rng.uniform(0.01, 0.05))
        self.plain_words = vocabulary.plain
        makers = {
            "prose": Prose(rng, vocabulary).paragraph,
            "tabs": Tables(rng, vocabulary).table,
            "attributes": Decorated(rng, vocabulary).paragraph,
        }
        if name == "mixed":
            self.makers = list(makers.values())
            self.maker_weights = [rng.uniform(1, 3) for _ in self.makers]
        else:
            self.makers = [makers[name]]
            self.maker_weights = [1]
        self.tabular = name in ("tabs", "mixed")

    def pieces(self):
        """Batches of body pieces, without end: fresh until POOL_BYTES are
        made, then drawn from those."""
        rng = self.rng
        pool, pooled = [], 0
        while pooled < POOL_BYTES:
            batch, size = [], 0
            while size < CHUNK_BYTES // 16:  # small batches: small documents come quickly
                maker = rng.choices(self.makers, self.maker_weights)[0]
                piece = maker()
                batch.append(piece)
                size += len(piece)
            pool.extend(batch)
            pooled += size
            yield batch
        draws = max(1, CHUNK_BYTES * len(pool) // pooled)
        while True:
            yield rng.choices(pool, k=draws)

    def initial_ruler(self):
        stops = sorted(self.rng.sample(range(1, 200), 12)) if self.tabular else \
            regular_stops(self.rng)
        return ruler(self.rng, stops, SPACING_CODES[:1])

    def header(self):
        text = self.rng.choice(HEADERS)
        if b"%d" in text:
            text = text % self.rng.randint(1, 40)
        if self.rng.random() < 0.5:
            text = bytes((BOLD,)) + text + bytes((BOLD,))
        if self.rng.random() < 0.5:
            text = bytes((ALIGN_CENTER,)) + text
        return text + bytes((PARAGRAPH_END, BLOCK_END))

    def footer(self):
        text = self.rng.choice(FOOTERS)
        if b"%d" in text:
            text = text % self.rng.randint(100, 999)
        return text + bytes((SPECIAL_MARK, PARAGRAPH_END, BLOCK_END))

    def filler(self, length):
        """A paragraph of plain words of exactly length bytes."""
        if length == 0:
            return b""
        words, size = [], 0
        while size < length:
            word = self.rng.choice(self.plain_words)
            words.append(word)
            size += len(word) + 1
        return b" ".join(words)[:length - 1] + bytes((PARAGRAPH_END,))


def block(content):
    """content, padded with zeros to a block (the reader skips the rest of
    the block after a ruler or a block end)."""
    assert len(content) <= BLOCK_SIZE
    return content + bytes(BLOCK_SIZE - len(content))


def write_document(out, shape_name, size, seed):
    """Writes the document (size at least MIN_SIZE) to out, a binary file, in
    chunks."""
    shape = Shape(shape_name, random.Random(f"{shape_name}/{seed}"))
    out.write(block(shape.initial_ruler()) + block(shape.header()) + block(shape.footer()))
    room = size - BODY_START - 1  # the body's bytes before its block end
    for batch in shape.pieces():
        total = sum(map(len, batch))
        if total <= room:
            out.write(b"".join(batch))
            room -= total
            continue
        # The last batch: the pieces that still fit, then the filler.
        fitting = []
        for piece in batch:
            if len(piece) <= room:
                fitting.append(piece)
                room -= len(piece)
        out.write(b"".join(fitting) + shape.filler(room) + bytes((BLOCK_END,)))
        return


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Write a generated OfficeWriter document of one shape and an exact size.")
    parser.add_argument("--shape", required=True, choices=("prose", "tabs", "attributes", "mixed"))
    parser.add_argument("--size", required=True, type=parse_size,
                        help=f"bytes, or with a K, M or G suffix; at least {MIN_SIZE}")
    parser.add_argument("--seed", type=int, default=1, help="another seed, another document")
    parser.add_argument("-o", "--output", required=True, metavar="FILE",
                        help="the document to write, or - for standard output")
    args = parser.parse_args(argv)
    try:
        if args.output == "-":
            write_document(sys.stdout.buffer, args.shape, args.size, args.seed)
            sys.stdout.buffer.flush()
            return 0
        with open(args.output, "wb") as out:
            try:
                write_document(out, args.shape, args.size, args.seed)
            except BaseException:
                # No part of a document is left behind to be taken for a whole one.
                if os.path.isfile(args.output):
                    os.remove(args.output)
                raise
    except OSError as error:
        name = "standard output" if args.output == "-" else args.output
        print(f"independent_documents.py: cannot write {name}: {error.strerror or error}",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
