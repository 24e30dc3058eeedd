"""Reads an XLSX workbook with openpyxl and prints what the export tests check, as JSON."""
import json
import sys

import openpyxl


def color(value):
    return value.rgb if value is not None and value.type == "rgb" else None


def main(path):
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            fill = cell.fill
            cells[cell.coordinate] = {
                "value": cell.value,
                "type": cell.data_type,
                "bold": bool(cell.font.b),
                "size": cell.font.sz,
                "color": color(cell.font.color),
                "fill": color(fill.fgColor) if fill.fill_type == "solid" else None,
                "align": cell.alignment.horizontal,
                "wrap": bool(cell.alignment.wrap_text),
            }
    widths = {}
    for dimension in sheet.column_dimensions.values():
        if dimension.customWidth:
            for index in range(dimension.min, dimension.max + 1):
                widths[openpyxl.utils.get_column_letter(index)] = dimension.width
    print(json.dumps({
        "sheets": book.sheetnames,
        "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
        "cells": cells,
        "widths": widths,
    }))


if __name__ == "__main__":
    main(sys.argv[1])
