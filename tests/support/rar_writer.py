#!/usr/bin/env python3
# Writes a RAR archive of stored members, as the archiver laid them out (1.5 to 4.x, or 5), for
# tests that have no RAR writer: run in the folder holding the files, as
#   rar_writer.py 4|5 ARCHIVE NAME...
# A directory named is stored with everything under it. Every header carries its CRC and every
# member its data's CRC. A 1.5-4.x member keeps its DOS date and time, its path split by
# backslashes as DOS wrote it; a version 5 member keeps its time as a Windows file time in the
# header's extra area (as the Windows archiver writes it), or as Unix seconds with --unix-time.
import os
import struct
import sys
import time
import zlib


def crc(data):
    return zlib.crc32(data) & 0xFFFFFFFF


def members(names):
    """(path, is_dir) of each name and, for a directory, of all it holds, in a stable order."""
    out = []
    for name in names:
        out.append((name, os.path.isdir(name)))
        if os.path.isdir(name):
            for root, dirs, files in os.walk(name):
                dirs.sort()
                for d in dirs:
                    out.append((os.path.join(root, d), True))
                for f in sorted(files):
                    out.append((os.path.join(root, f), False))
    return out


def data_of(path, is_dir):
    if is_dir:
        return b""
    with open(path, "rb") as f:
        return f.read()


# ---- 1.5 to 4.x ------------------------------------------------------------------------------

MARK4 = b"Rar!\x1a\x07\x00"
LONG_BLOCK = 0x8000  # the block's data (a member's packed bytes) follows its header
DIRECTORY4 = 0x00E0  # a directory: all three dictionary bits set
STORE4 = 0x30
HOST_DOS = 0


def block4(kind, flags, body):
    """A block header: CRC (low half of CRC32 from the type on), type, flags, size, body."""
    rest = struct.pack("<BHH", kind, flags, 7 + len(body)) + body
    return struct.pack("<H", crc(rest) & 0xFFFF) + rest


def dos_stamp(seconds):
    t = time.localtime(seconds)
    date = (t.tm_year - 1980) << 9 | t.tm_mon << 5 | t.tm_mday
    clock = t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec // 2
    return date << 16 | clock


def rar4(names):
    out = bytearray(MARK4)
    out += block4(0x73, 0, struct.pack("<HI", 0, 0))  # the archive header: no flags
    for path, is_dir in members(names):
        data = data_of(path, is_dir)
        name = path.replace("/", "\\").encode("ascii")
        flags = LONG_BLOCK | (DIRECTORY4 if is_dir else 0)
        attr = 0x10 if is_dir else 0x20
        body = struct.pack("<IIBIIBBHI", len(data), len(data), HOST_DOS, crc(data),
                           dos_stamp(os.stat(path).st_mtime), 20, STORE4, len(name), attr)
        out += block4(0x74, flags, body + name) + data
    out += block4(0x7B, 0x4000, b"")  # the end of the archive
    return bytes(out)


# ---- 5 ---------------------------------------------------------------------------------------

MARK5 = b"Rar!\x1a\x07\x01\x00"
HAS_EXTRA, HAS_DATA = 0x0001, 0x0002
DIRECTORY5, UNIX_TIME, DATA_CRC = 0x0001, 0x0002, 0x0004
HOST_WINDOWS = 0
FILE_TIME_RECORD = 3
FILE_TIME_MTIME = 0x0002


def vint(v):
    """A variable-length integer: seven bits a byte, the lowest first, the top bit for 'more'."""
    out = bytearray()
    while True:
        byte = v & 0x7F
        v >>= 7
        if v:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def block5(kind, flags, fields, extra=b"", data_size=None):
    """CRC32 (of all from the size on), size (from the type on), type, flags, the extra area's
    and the data's sizes when present, the fields, the extra area."""
    if extra:
        flags |= HAS_EXTRA
    if data_size is not None:
        flags |= HAS_DATA
    rest = vint(kind) + vint(flags)
    if extra:
        rest += vint(len(extra))
    if data_size is not None:
        rest += vint(data_size)
    rest += fields + extra
    rest = vint(len(rest)) + rest
    return struct.pack("<I", crc(rest)) + rest


def windows_time(seconds):
    return int(seconds) * 10000000 + 116444736000000000


def rar5(names, unix_time):
    out = bytearray(MARK5)
    out += block5(1, 0, vint(0))  # the archive header: no volume, not solid
    for path, is_dir in members(names):
        data = data_of(path, is_dir)
        name = path.encode("utf-8")
        mtime = int(os.stat(path).st_mtime)
        flags = (DIRECTORY5 if is_dir else DATA_CRC) | (UNIX_TIME if unix_time else 0)
        fields = vint(flags) + vint(len(data)) + vint(0x10 if is_dir else 0x20)
        if unix_time:
            fields += struct.pack("<I", mtime)
        if not is_dir:
            fields += struct.pack("<I", crc(data))
        fields += vint(0) + vint(HOST_WINDOWS) + vint(len(name)) + name  # stored: method 0
        extra = b""
        if not unix_time:
            record = vint(FILE_TIME_RECORD) + vint(FILE_TIME_MTIME)
            record += struct.pack("<Q", windows_time(mtime))
            extra = vint(len(record)) + record
        out += block5(2, 0, fields, extra, len(data)) + data  # a directory's data size is 0
    out += block5(5, 0, vint(0))  # the end of the archive: the last volume
    return bytes(out)


def main(argv):
    unix_time = "--unix-time" in argv
    args = [a for a in argv if a != "--unix-time"]
    if len(args) < 3 or args[0] not in ("4", "5"):
        sys.exit("usage: rar_writer.py 4|5 [--unix-time] ARCHIVE NAME...")
    archive = rar4(args[2:]) if args[0] == "4" else rar5(args[2:], unix_time)
    with open(args[1], "wb") as f:
        f.write(archive)


if __name__ == "__main__":
    main(sys.argv[1:])
