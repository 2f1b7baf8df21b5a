#!/usr/bin/python3
"""Reads an exported file back with an independent reader and compares it cell
by cell with the expected rows (a JSON file).

    read_back.py FORMAT FILE EXPECTED.json

EXPECTED is {"header": [...] or null, "rows": [[cell, ...], ...]} where a cell is
null (empty), a string, or {"n": number}, {"b": bool}, {"d": "yyyy-mm-dd"},
{"t": "hh:mm:ss"}, {"dt": "yyyy-mm-dd hh:mm:ss"}, {"text": "..."} (the display
text that text formats show for a typed value). Exit 0 when equal, 1 with the
differences on stdout.
"""
import datetime
import json
import re
import sqlite3
import subprocess
import sys
import zipfile
import xml.etree.ElementTree as ET


def display(cell):
    """What a text format shows for an expected cell."""
    if cell is None:
        return ""
    if isinstance(cell, str):
        return cell
    return cell["text"]


def read_xlsx(path):
    import openpyxl
    sheet = openpyxl.load_workbook(path).active
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for c in row:
            v = c.value
            if isinstance(v, datetime.datetime):
                if (v.hour, v.minute, v.second) == (0, 0, 0):
                    v = {"d": v.strftime("%Y-%m-%d")}
                else:
                    v = {"dt": v.strftime("%Y-%m-%d %H:%M:%S")}
            elif isinstance(v, datetime.time):
                v = {"t": v.strftime("%H:%M:%S")}
            elif isinstance(v, bool):
                v = {"b": v}
            elif isinstance(v, (int, float)):
                v = {"n": v}
            cells.append(v)
        rows.append(cells)
    return sheet.title, rows


def typed_for_sqlite(cell):
    if isinstance(cell, dict):
        if "n" in cell:
            return cell["n"]
        if "b" in cell:
            return 1 if cell["b"] else 0
        for key in ("d", "t", "dt"):
            if key in cell:
                return cell[key]
    return cell


def xlsx_cell(cell):
    if isinstance(cell, dict) and "text" in cell:
        return {k: v for k, v in cell.items() if k != "text"}
    return cell


W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"


def docx_rows(path):
    root = ET.fromstring(zipfile.ZipFile(path).read("word/document.xml"))
    rows = []
    for tr in root.iter(W + "tr"):
        cells = []
        for tc in tr.findall(W + "tc"):
            paragraphs = []
            for p in tc.findall(W + "p"):
                text = ""
                for node in p.iter():
                    if node.tag == W + "t":
                        text += node.text or ""
                    elif node.tag == W + "br":
                        text += "\n"
                    elif node.tag == W + "tab":
                        text += "\t"
                paragraphs.append(text)
            cells.append("\n".join(paragraphs))
        rows.append(cells)
    return rows


TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"


def odf_text(node):
    """A paragraph's text by the ODF white-space rule: runs of spaces, tabs and
    line breaks in the XML text are one space, none at the paragraph's start;
    <text:s/>, <text:tab/> and <text:line-break/> stand for the real thing."""
    def walk(n):
        out = n.text or ""
        for child in n:
            if child.tag == TEXT + "s":
                out += "\x00" * int(child.get(TEXT + "c", "1"))
            elif child.tag == TEXT + "tab":
                out += "\x01"
            elif child.tag == TEXT + "line-break":
                out += "\x02"
            else:
                out += walk(child)
            out += child.tail or ""
        return out
    text = re.sub(r"[ \t\r\n]+", " ", walk(node)).lstrip(" ")
    return text.replace("\x00", " ").replace("\x01", "\t").replace("\x02", "\n")


def odt_rows(path):
    root = ET.fromstring(zipfile.ZipFile(path).read("content.xml"))
    rows = []
    for tr in root.iter(TABLE + "table-row"):
        cells = []
        for tc in tr.findall(TABLE + "table-cell"):
            cells.append("\n".join(odf_text(p) for p in tc.findall(TEXT + "p")))
        rows.append(cells)
    return rows


SS = "{urn:schemas-microsoft-com:office:spreadsheet}"


def xml2003_rows(path):
    root = ET.parse(path).getroot()
    rows = []
    for row in root.iter(SS + "Row"):
        cells = []
        for cell in row.findall(SS + "Cell"):
            index = cell.get(SS + "Index")
            if index:
                cells.extend([None] * (int(index) - 1 - len(cells)))
            data = cell.find(SS + "Data")
            kind, text = data.get(SS + "Type"), data.text or ""
            if kind == "Number":
                value = {"n": float(text)}
            elif kind == "Boolean":
                value = {"b": text == "1"}
            elif kind == "DateTime":
                value = datetime.datetime.fromisoformat(text[:19])
                if value.year == 1899 and value.month == 12 and value.day == 30:
                    value = {"t": value.strftime("%H:%M:%S")}
                elif (value.hour, value.minute, value.second) == (0, 0, 0):
                    value = {"d": value.strftime("%Y-%m-%d")}
                else:
                    value = {"dt": value.strftime("%Y-%m-%d %H:%M:%S")}
            else:
                value = text
            cells.append(value)
        rows.append(cells)
    return rows


def same_number(a, b):
    if isinstance(a, dict) and isinstance(b, dict) and "n" in a and "n" in b:
        return abs(a["n"] - b["n"]) <= 1e-9 * max(1, abs(a["n"]))
    return a == b


def compare(got, want, width):
    problems = []
    got = list(got)
    while len(got) < len(want) and all(c is None for c in want[len(got)]):
        got.append([])  # spreadsheets do not keep trailing empty rows
    if len(got) != len(want):
        problems.append("%d rows read, %d expected" % (len(got), len(want)))
    for r, (g, w) in enumerate(zip(got, want)):
        g = list(g) + [None] * (width - len(g))
        for c in range(width):
            a, b = g[c], w[c]
            if a == "" and b is None:
                a = None
            if not same_number(a, b):
                problems.append("row %d column %d: read %r, expected %r" % (r + 1, c + 1, a, b))
    return problems


def main():
    fmt, path, expected_path = sys.argv[1:4]
    expected = json.load(open(expected_path, encoding="utf-8"))
    header, rows = expected["header"], expected["rows"]
    width = len(rows[0]) if rows else len(header or [])
    table = ([header] if header is not None else []) + rows
    problems = []
    if fmt == "xlsx":
        title, got = read_xlsx(path)
        if "sheet" in expected and title != expected["sheet"]:
            problems.append("worksheet %r, expected %r" % (title, expected["sheet"]))
        problems += compare(got, [[xlsx_cell(c) for c in row] for row in table], width)
    elif fmt == "sqlite":
        db = sqlite3.connect(path)
        names = [r[1] for r in db.execute("PRAGMA table_info(table_001)")]
        if header is not None and names != header:
            problems.append("columns %r, expected %r" % (names, header))
        got = [list(r) for r in db.execute("SELECT * FROM table_001 ORDER BY rowid")]
        problems += compare(got, [[typed_for_sqlite(c) for c in row] for row in rows], width)
    elif fmt in ("docx", "odt"):
        got = docx_rows(path) if fmt == "docx" else odt_rows(path)
        if fmt == "docx":  # Word tables leave zero values blank
            table = [[None if isinstance(c, dict) and c.get("n") == 0 else c for c in row] for row in table]
        problems += compare(got, [[display(c) or None for c in row] for row in table], width)
    elif fmt == "xml2003":
        problems += compare(xml2003_rows(path), [[xlsx_cell(c) for c in row] for row in table], width)
    elif fmt == "ldif":
        import ldif
        parser = ldif.LDIFRecordList(open(path, "rb"))
        parser.parse()
        got = []
        for dn, entry in parser.all_records:
            attrs = {k.lower(): v for k, v in entry.items()}
            if b"organization" not in attrs.get("objectclass", []):
                problems.append("%s: no object class organization" % dn)
            got.append([attrs.get(name.lower(), [b""])[0].decode("utf-8") or None for name in header])
        problems += compare(got, [[display(c) or None for c in row] for row in rows], width)
    elif fmt == "pdf":
        text = subprocess.run(["pdftotext", "-enc", "UTF-8", path, "-"], capture_output=True,
                              check=True).stdout.decode("utf-8")
        # The reader's order of text runs follows the page layout, not the table: every
        # cell's text must be there, each occurrence used once.
        flat = re.sub(r"\s+", "", text)
        for r, row in enumerate(table):
            for c, cell in enumerate(row):
                want = re.sub(r"\s+", "", display(cell))
                if not want:
                    continue
                found = flat.find(want)
                if found < 0:
                    problems.append("row %d column %d: %r not found" % (r + 1, c + 1, display(cell)))
                else:
                    flat = flat[:found] + "\x00" + flat[found + len(want):]
    else:
        problems.append("no reader for " + fmt)
    for p in problems[:20]:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
