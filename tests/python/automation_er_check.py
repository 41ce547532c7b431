#!/usr/bin/env python3
"""The post-experiment ER check through the client on the measured example: a copy of
examples/two_plates_room_acquired.orv (with its ".daq" files) opened in a program started for
automation without a display, FlattenHighFreqExpErs run with the path of an existing workbook.
The check completes, and the workbook then holds one sheet per phase beside its own sheet.

Usage: automation_er_check.py PROGRAM SOURCE
"""
import os
import re
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import check, run_in_temp, run_on_opened_project  # noqa: E402
from automation_initial_model import copy_measured_example  # noqa: E402

PHASE_SHEETS = ("3)S->A(Rad)", "2)S->S", "1)S->A(Target)")


def write_workbook(path):
    """A workbook of one sheet "Notes" in the Office Open XML layout."""
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    pkg = "http://schemas.openxmlformats.org/package/2006/relationships"
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("[Content_Types].xml",
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-'
                   'officedocument.spreadsheetml.sheet.main+xml"/>'
                   '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-'
                   'officedocument.spreadsheetml.worksheet+xml"/></Types>')
        z.writestr("_rels/.rels", '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
                   'Target="xl/workbook.xml"/></Relationships>' % (pkg, rel))
        z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Notes" sheetId="1" '
                   'r:id="rId1"/></sheets></workbook>' % (main, rel))
        z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="%s"><Relationship Id="rId1" '
                   'Type="%s/worksheet" Target="worksheets/sheet1.xml"/></Relationships>' % (pkg, rel))
        z.writestr("xl/worksheets/sheet1.xml", '<worksheet xmlns="%s"><sheetData/></worksheet>' % main)


def sheet_names(path):
    with zipfile.ZipFile(path) as z:
        return re.findall(r'<sheet [^>]*name="([^"]*)"', z.read("xl/workbook.xml").decode("utf-8"))


def body(root):
    workbook = os.path.join(root, "report.xlsx")
    write_workbook(workbook)

    def check_er(app, doc):
        result = doc.FlattenHighFreqExpErs(workbook)
        check(result is True, "FlattenHighFreqExpErs completed: %r" % result)
        names = [n.replace("&gt;", ">") for n in sheet_names(workbook)]
        print("sheets:", names, flush=True)
        check("Notes" in names, "the workbook kept its own sheet")
        for sheet in PHASE_SHEETS:
            check(sheet in names, "the workbook has the sheet %s" % sheet)

    run_on_opened_project(root, copy_measured_example(root), check_er)


if __name__ == "__main__":
    sys.exit(run_in_temp("kv-er-check-", body))
