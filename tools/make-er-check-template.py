#!/usr/bin/env python3
"""Writes resources/KELVOR_ExpErCheckTemp.xls, the template of the ER check's workbook report.

The file is an Office Open XML workbook under the .xls name (the workbook engine tells the format
by content). Its sheet "Template" holds in A1..D1 the block that is copied for every corrected
response (first row, first column, last row, last column: rows 2 to 24, columns A to AL) and, in
that block, the three charts "OLDER", "NEWER" and "PAVE". Each is an XY chart with lines and
markers over logarithmic axes (frequency across, energy ratio up), pointing at the columns where
the report writes its data; the report points each copied chart at the data of its block and
gives it the block's title.

Run from anywhere: python3 tools/make-er-check-template.py. Uses the standard library only.
"""
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
TARGET = os.path.join(HERE, "..", "resources", "KELVOR_ExpErCheckTemp.xls")

DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
CT = "application/vnd.openxmlformats-officedocument."

FIRST_ROW, FIRST_COL, LAST_ROW, LAST_COL = 2, 1, 24, 38

# name, title, frame (first column, last column, 0-based), data columns (first, last, 1-based)
CHARTS = [
    ("OLDER", "ER(old)", 0, 12, 44, 45),
    ("NEWER", "ER(new)", 13, 25, 47, 48),
    ("PAVE", "P-Ave", 26, 38, 40, 42),
]


def column(n):
    s = ""
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


def ref(col, first, last=None):
    a = "'Template'!$%s$%d" % (column(col), first)
    return a if last is None else a + ":$%s$%d" % (column(col), last)


def axis(ax_id, cross_id, pos, title, gridlines):
    return (
        '<c:valAx><c:axId val="%d"/><c:scaling><c:logBase val="10"/><c:orientation val="minMax"/></c:scaling>'
        '<c:delete val="0"/><c:axPos val="%s"/>%s'
        '<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:rPr sz="900" b="0"/><a:t>%s</a:t></a:r></a:p></c:rich></c:tx>'
        '<c:overlay val="0"/></c:title>'
        '<c:numFmt formatCode="General" sourceLinked="0"/><c:tickLblPos val="low"/>'
        '<c:txPr><a:bodyPr/><a:p><a:pPr><a:defRPr sz="800"/></a:pPr><a:endParaRPr lang="en-US"/></a:p></c:txPr>'
        '<c:crossAx val="%d"/><c:crosses val="min"/><c:crossBetween val="midCat"/></c:valAx>'
        % (ax_id, pos, "<c:majorGridlines/>" if gridlines else "", title, cross_id)
    )


def chart(title, first, last):
    series = ""
    for i, col in enumerate(range(first + 1, last + 1)):
        series += (
            '<c:ser><c:idx val="%d"/><c:order val="%d"/><c:tx><c:strRef><c:f>%s</c:f></c:strRef></c:tx>'
            '<c:marker><c:symbol val="circle"/><c:size val="4"/></c:marker>'
            "<c:xVal><c:numRef><c:f>%s</c:f></c:numRef></c:xVal><c:yVal><c:numRef><c:f>%s</c:f></c:numRef></c:yVal>"
            '<c:smooth val="0"/></c:ser>'
            % (i, i, ref(col, 3), ref(first, 4, 24), ref(col, 4, 24))
        )
    return (
        DECL + '<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" '
        'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="%s">'
        '<c:roundedCorners val="0"/><c:chart>'
        '<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:rPr sz="1000" b="1"/><a:t>%s</a:t></a:r></a:p></c:rich></c:tx>'
        '<c:overlay val="0"/></c:title><c:autoTitleDeleted val="0"/>'
        "<c:plotArea><c:layout/>"
        '<c:scatterChart><c:scatterStyle val="lineMarker"/><c:varyColors val="0"/>%s'
        '<c:axId val="700000001"/><c:axId val="700000002"/></c:scatterChart>'
        "%s%s</c:plotArea>"
        '<c:legend><c:legendPos val="b"/><c:overlay val="0"/>'
        '<c:txPr><a:bodyPr/><a:p><a:pPr><a:defRPr sz="700"/></a:pPr><a:endParaRPr lang="en-US"/></a:p></c:txPr></c:legend>'
        '<c:plotVisOnly val="1"/><c:dispBlanksAs val="gap"/></c:chart></c:chartSpace>'
        % (REL, title, series, axis(700000001, 700000002, "b", "Freq.[Hz]", False),
           axis(700000002, 700000001, "l", title, True))
    )


def drawing():
    anchors = ""
    for i, (name, _title, c0, c1, _f, _l) in enumerate(CHARTS):
        anchors += (
            "<xdr:twoCellAnchor>"
            "<xdr:from><xdr:col>%d</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
            "<xdr:to><xdr:col>%d</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>23</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>"
            '<xdr:graphicFrame macro=""><xdr:nvGraphicFramePr><xdr:cNvPr id="%d" name="%s"/><xdr:cNvGraphicFramePr/>'
            '</xdr:nvGraphicFramePr><xdr:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/></xdr:xfrm>'
            '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart">'
            '<c:chart xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" r:id="rId%d"/>'
            "</a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>"
            % (c0, c1, i + 2, name, i + 1)
        )
    return (
        DECL + '<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" '
        'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="%s">%s</xdr:wsDr>' % (REL, anchors)
    )


def rels(items):
    return DECL + '<Relationships xmlns="%s">%s</Relationships>' % (
        PKG,
        "".join('<Relationship Id="rId%d" Type="%s/%s" Target="%s"/>' % (i + 1, REL, t, target)
                for i, (t, target) in enumerate(items)),
    )


def main():
    sheet = (
        DECL + '<worksheet xmlns="%s" xmlns:r="%s"><dimension ref="A1:D2"/><sheetData>'
        '<row r="1"><c r="A1"><v>%d</v></c><c r="B1"><v>%d</v></c><c r="C1"><v>%d</v></c><c r="D1"><v>%d</v></c></row>'
        '<row r="2"><c r="A2" t="inlineStr"><is><t>ER check</t></is></c></row></sheetData>'
        '<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>'
        '<drawing r:id="rId1"/></worksheet>' % (MAIN, REL, FIRST_ROW, FIRST_COL, LAST_ROW, LAST_COL)
    )
    types = (
        DECL + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="%sspreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="%sspreadsheetml.worksheet+xml"/>'
        '<Override PartName="/xl/drawings/drawing1.xml" ContentType="%sdrawing+xml"/>' % (CT, CT, CT)
        + "".join('<Override PartName="/xl/charts/chart%d.xml" ContentType="%sdrawingml.chart+xml"/>' % (i + 1, CT)
                  for i in range(len(CHARTS)))
        + "</Types>"
    )
    parts = [
        ("[Content_Types].xml", types),
        ("_rels/.rels", rels([("officeDocument", "xl/workbook.xml")])),
        ("xl/workbook.xml", DECL + '<workbook xmlns="%s" xmlns:r="%s"><sheets>'
                                   '<sheet name="Template" sheetId="1" r:id="rId1"/></sheets></workbook>' % (MAIN, REL)),
        ("xl/_rels/workbook.xml.rels", rels([("worksheet", "worksheets/sheet1.xml")])),
        ("xl/worksheets/sheet1.xml", sheet),
        ("xl/worksheets/_rels/sheet1.xml.rels", rels([("drawing", "../drawings/drawing1.xml")])),
        ("xl/drawings/drawing1.xml", drawing()),
        ("xl/drawings/_rels/drawing1.xml.rels", rels([("chart", "../charts/chart%d.xml" % (i + 1)) for i in range(len(CHARTS))])),
    ]
    for i, (_name, title, _c0, _c1, first, last) in enumerate(CHARTS):
        parts.append(("xl/charts/chart%d.xml" % (i + 1), chart(title, first, last)))
    with zipfile.ZipFile(TARGET, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.encode("utf-8"))


if __name__ == "__main__":
    main()
