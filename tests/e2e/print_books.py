# Book files and the bytes Telvox prints from them, for the printing tests:
#   python3 print_books.py book DIR        writes DIR/DialLst1.Dat
#   python3 print_books.py printout FILE   writes the printed book 1
#   python3 print_books.py envelope FILE   writes the envelope of "Smith, John"
import sys

from book_bytes import entry, field, settings1, settings2

ENTRIES = [
    # name, number, company, street, city, state, zip, country
    ("Smith, John", "555-1234", "Smith & Sons", "12 Elm St", "Springfield", "IL", "62701", "USA"),
    ("Adams, Ann", "555-9876", "", "1 Main St", "Oslo", "", "0150", "Norway"),
]


def book_entry(e, position):
    name, number, company, street, city, state, zip_code, country = e
    return entry(position, name, number, company, street, city, state, zip_code, country)


def printout():
    star = b" " * 8 + b"*" * 60
    lines = [b"", b"", b"", b" " * 33 + b"Address Book 1", b"", b""]
    for e in sorted(ENTRIES, key=lambda e: e[0].upper()):
        name, number, company, street, city, state, zip_code, country = e
        pad = b" " * 8
        lines += [
            star,
            pad + b"Name:              " + field(name, 25),
            pad + b"Company:           " + field(company, 35),
            pad + b"Street:            " + field(street, 25),
            pad + b"City, State, Zip:  " + city.encode() + b", " + state.encode() + b" " + field(zip_code, 10),
            pad + b"Country:           " + field(country, 20),
            pad + b"Phone:             " + field(number, 20) + b"   Fax:  " + field("", 20),
            pad + b"CompuServe:        " + field("", 12),
            pad + b"Special:           " + field("", 50),
            pad + b"Remarks:           " + field("", 40),
        ]
    lines.append(star)
    return b"".join(line + b"\r\n" for line in lines)


def envelope():
    name, number, company, street, city, state, zip_code, country = ENTRIES[0]
    out = b"\x1b&l1O\x1b(8U\x1b(s0p10h12v0s3b3T\r\n" + b"\r\n" * 12
    # No return address: its lines are blank.
    for width in (25, 25, 13, 20):
        out += b" " * (17 + width) + b"\r\n"
    out += b"\r\n" * 6
    to = b" " * 56
    for line in (b"John Smith", field(company, 35), field(street, 25),
                 city.encode() + b" " + state.encode() + b"  " + field(zip_code, 10), field(country, 20)):
        out += to + line + b"\r\n"
    return out + b"\x0c"


if __name__ == "__main__":
    what, path = sys.argv[1], sys.argv[2]
    if what == "book":
        data = settings1() + settings2() + b"".join(book_entry(e, i + 3) for i, e in enumerate(ENTRIES))
        path += "/DialLst1.Dat"
    elif what == "printout":
        data = printout()
    else:
        data = envelope()
    with open(path, "wb") as f:
        f.write(data)
