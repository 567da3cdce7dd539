# The bytes of Telvox's book files for the end-to-end tests, written as
# the program writes them: 309-byte records of blank-padded code-page 437
# text and 16-bit little-endian numbers; book 1 starts with its two
# settings records.
import struct


def field(text, width):
    return text.encode("cp437")[:width].ljust(width, b" ")


def settings1(port="", no_modem=-1, redial_volume=0):
    """Settings record 1: tone dialing, data version 2.12, the screen saver
    on after 10 minutes, the given port and modem, no password."""
    r = bytearray(b" " * 309)
    r[125:127] = b"DT"
    r[127:137] = field(port, 10)
    r[137:149] = field("2.12", 12)
    r[169:189] = field("-10", 20)
    r[189:239] = b"\0" * 50
    r[279:299] = b"\0" * 20
    r[299:309] = struct.pack("<hhhhh", no_modem, 0, 1, 0, redial_volume)
    return r


def settings2():
    """Settings record 2: the two log titles, the beep every 30 s, both
    logs Normal."""
    r = settings1()
    r[0:25] = field("Phone Log for Book 1", 25)
    r[25:80] = b" " * 55
    r[80:105] = field("Phone Log for Book 2", 25)
    r[127:137] = b" " * 10
    r[137:149] = b" " * 12
    r[299:309] = struct.pack("<hhhhh", -1, 30, 2, 0, 0)
    return r


def entry(position, name, number, company="", street="", city="", state="", zip_code="", country="",
          log_it=1):
    r = bytearray(b" " * 309)
    r[0:25] = field(name, 25)
    r[25:45] = field(number, 20)
    r[45:80] = field(company, 35)
    r[80:105] = field(street, 25)
    r[105:125] = field(city, 20)
    r[127:137] = field(zip_code, 10)
    r[149:169] = field(country, 20)
    r[279:299] = field(state, 20)
    r[299:309] = struct.pack("<hhhhh", log_it, 0, position, 0, 0)
    return r
