#!/usr/bin/env python3
"""Reads a command file of the graphics package (the stream of output items
that the command-file device stores) back into its items.

The file, as the device writes it through the record file layer: records of
280 32-bit words, each record framed by its byte count (a 32-bit word 1120)
before and after it. Word 1 of every record is the magic: the bytes "KGRP" in
this order. Words 2 to 280 carry the next 279 words of the item stream; items
run on across records, and the close writes its last record whole, so the
words after the stream's end hold what the record held before (zeros in a
file's first record).

The item stream: each item is its item word followed by its data words.
Item word: bits 0-3 the type, bits 4-7 the class, bits 8-31 the value; the
number items (types 9 and 10) carry one number in bits 4-31. The number of
data words follows from the item word:
  type 4 (attribute block), 11 (colour, patterns, spans, pixels): the value;
  type 5 (point, three reals x, y, z): 3, or 2 when bit 10 (1024) is set
         (packed: the device dropped z);
  type 7 (text string): (n + 1) // 2 for n characters (the value), two
         character codes a word, the first in bits 8-15;
  every other type: none.
The stream ends after the clear item of the close (type 8, class 4, value
255), which the package sends to every device before it closes it.

Usage: cmdfile_reader.py FILE   prints the items, one a line.
"""
import struct
import sys

RECORD_WORDS = 280
RECORD_BYTES = RECORD_WORDS * 4
MAGIC = b'KGRP'
CLOSE_ITEM = 255 * 256 + 4 * 16 + 8


class CommandFileError(Exception):
    """The file does not have the command file's layout."""


def read_records(path):
    """The records of the file, each a bytes object of 1120 bytes."""
    with open(path, 'rb') as f:
        data = f.read()
    records = []
    at = 0
    while at < len(data):
        if at + 4 > len(data):
            raise CommandFileError('a record frame is cut off at byte %d' % at)
        (count,) = struct.unpack_from('<i', data, at)
        if count != RECORD_BYTES:
            raise CommandFileError('record %d holds %d bytes, not %d' % (len(records) + 1, count, RECORD_BYTES))
        end = at + 4 + count
        if end + 4 > len(data):
            raise CommandFileError('record %d is cut off' % (len(records) + 1))
        (tail,) = struct.unpack_from('<i', data, end)
        if tail != count:
            raise CommandFileError('record %d: trailing frame %d' % (len(records) + 1, tail))
        record = data[at + 4:end]
        if record[:4] != MAGIC:
            raise CommandFileError('record %d does not begin with KGRP: %r' % (len(records) + 1, record[:4]))
        records.append(record)
        at = end + 4
    return records


def stream_words(records):
    """The item stream: words 2 to 280 of every record, as unsigned 32-bit."""
    words = []
    for record in records:
        words.extend(struct.unpack_from('<%dI' % (RECORD_WORDS - 1), record, 4))
    return words


def real(word):
    """The single-precision real whose bits WORD holds."""
    return struct.unpack('<f', struct.pack('<I', word))[0]


def signed(word):
    return word - (1 << 32) if word & 0x80000000 else word


def data_count(item_word):
    kind = item_word & 15
    value = item_word >> 8
    if kind in (4, 11):
        return value
    if kind == 5:
        return 2 if item_word & 1024 else 3
    if kind == 7:
        return (value + 1) // 2
    return 0


class Item:
    """One output item: type, class, value (or number), its data words."""

    def __init__(self, word, data):
        self.word = word
        self.type = word & 15
        self.cls = (word >> 4) & 15
        self.value = word >> 8
        self.number = word >> 4
        self.data = data

    def reals(self):
        return [real(w) for w in self.data]

    def integers(self):
        return [signed(w) for w in self.data]

    def point(self):
        """x, y (and z unless packed) of a point item."""
        return self.reals()

    def text(self):
        """The characters of a text string item."""
        codes = []
        for w in self.data:
            codes.append((w >> 8) & 255)
            codes.append(w & 255)
        return bytes(codes[:self.value]).decode('latin-1')

    def describe(self):
        if self.type in (9, 10):
            return 'type %d number %d' % (self.type, self.number)
        head = 'type %d class %d value %d' % (self.type, self.cls, self.value)
        if self.type == 5:
            return head + (' packed' if self.word & 1024 else '') + ' point ' + ' '.join('%.7g' % v for v in self.point())
        if self.type == 4:
            return head + ' reals ' + ' '.join('%.7g' % v for v in self.reals())
        if self.type == 7:
            return head + ' text %r' % self.text()
        if self.data:
            return head + ' data ' + ' '.join(str(v) for v in self.integers())
        return head


def items(words):
    """The items of the stream up to and including the close item, and
    whether the close item was found (else the stream ran to the end of the
    words and its last items may be leftovers)."""
    found = []
    at = 0
    while at < len(words):
        word = words[at]
        n = data_count(word)
        if at + 1 + n > len(words):
            break
        item = Item(word, list(words[at + 1:at + 1 + n]))
        found.append(item)
        at += 1 + n
        if word == CLOSE_ITEM:
            return found, True
    return found, False


def read_items(path):
    """The items of the command file PATH, up to its close item. Raises
    CommandFileError when the layout is wrong or the close item is missing."""
    found, closed = items(stream_words(read_records(path)))
    if not closed:
        raise CommandFileError('the stream has no close item (type 8, class 4, value 255)')
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    try:
        for item in read_items(sys.argv[1]):
            print(item.describe())
    except CommandFileError as e:
        print('not a command file: %s' % e, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
