#!/usr/bin/env python3
"""Writes a plain text file as a PDF document: A4 pages, Courier 9 pt,
long lines wrapped, a form feed or page fill starting a new page.

Usage: text_to_pdf.py <text file (UTF-8)> <pdf file>

Only the standard Courier font is used, so the document needs nothing
embedded; characters outside Latin-1 are written as '?'.
"""

import sys
import textwrap

PAGE_WIDTH, PAGE_HEIGHT = 595, 842  # A4 in points
MARGIN_LEFT, MARGIN_TOP, MARGIN_BOTTOM = 56, 56, 56
FONT_SIZE, LEADING = 9, 11
COLUMNS = int((PAGE_WIDTH - 2 * MARGIN_LEFT) / (FONT_SIZE * 0.6))
LINES_PER_PAGE = int((PAGE_HEIGHT - MARGIN_TOP - MARGIN_BOTTOM) / LEADING)


def pages_of(text):
    pages, page = [], []
    for raw in text.replace('\r\n', '\n').split('\n'):
        if raw.startswith('\f'):
            if page:
                pages.append(page)
            page = []
            raw = raw[1:]
        wrapped = textwrap.wrap(raw, COLUMNS, break_long_words=True, replace_whitespace=False,
                                drop_whitespace=True) or ['']
        for line in wrapped:
            if len(page) == LINES_PER_PAGE:
                pages.append(page)
                page = []
            page.append(line)
    if page or not pages:
        pages.append(page)
    return pages


def pdf_string(line):
    data = line.encode('latin-1', errors='replace')
    out = bytearray(b'(')
    for byte in data:
        if byte in b'()\\':
            out += b'\\' + bytes([byte])
        elif byte < 32 or byte > 126:
            out += b'\\%03o' % byte
        else:
            out.append(byte)
    return bytes(out + b')')


def content_of(page):
    top = PAGE_HEIGHT - MARGIN_TOP
    parts = [b'BT /F1 %d Tf %d TL %d %d Td' % (FONT_SIZE, LEADING, MARGIN_LEFT, top)]
    for line in page:
        parts.append(pdf_string(line) + b" '")
    parts.append(b'ET')
    return b'\n'.join(parts) + b'\n'


def write_pdf(pages, path):
    objects = []  # bodies, numbered from 1
    objects.append(b'<< /Type /Catalog /Pages 2 0 R >>')
    page_numbers = [4 + 2 * i for i in range(len(pages))]
    kids = b' '.join(b'%d 0 R' % n for n in page_numbers)
    objects.append(b'<< /Type /Pages /Kids [ %s ] /Count %d >>' % (kids, len(pages)))
    objects.append(b'<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>')
    for i, page in enumerate(pages):
        content = content_of(page)
        objects.append(b'<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Resources << /Font << /F1 3 0 R >> >> '
                       b'/Contents %d 0 R >>' % (PAGE_WIDTH, PAGE_HEIGHT, page_numbers[i] + 1))
        objects.append(b'<< /Length %d >>\nstream\n' % len(content) + content + b'endstream')

    out = bytearray(b'%PDF-1.4\n%\xe2\xe3\xcf\xd3\n')
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b'%d 0 obj\n' % number + body + b'\nendobj\n'
    xref = len(out)
    out += b'xref\n0 %d\n0000000000 65535 f \n' % (len(objects) + 1)
    for offset in offsets:
        out += b'%010d 00000 n \n' % offset
    out += b'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' % (len(objects) + 1, xref)
    with open(path, 'wb') as f:
        f.write(out)


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(sys.argv[1], encoding='utf-8') as f:
        text = f.read()
    write_pdf(pages_of(text), sys.argv[2])
    return 0


if __name__ == '__main__':
    sys.exit(main())
