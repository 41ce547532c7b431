// The drawing side of the Qt host: text measured with the fonts Qt draws with, what windows draw
// outside their painting, the painting of plain windows from their recordings, and printing
// and print preview through Qt's printer (PDF when there is no printer).
#include <QApplication>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <unordered_map>

#include "platform/ui/DC.h"
#include "platform/ui/DrawHost.h"
#include "platform/ui/Print.h"
#include "qt/QtMirror.h"
#include "qt/QtPaint.h"

namespace kvqt {
namespace {

// Drawings made outside painting stay on the window until it is invalidated.
std::unordered_map<HWND, std::vector<CDrawing>>& Overlays() {
    // The map is keyed by window handle and holds drawings in the order they were made.
    // WindowDrawn adds to an entry, PaintWindowDrawing replays it on each paint, and
    // InvalidateOverlays is what empties it, so a window that keeps drawing without being
    // invalidated keeps growing its list.
    static std::unordered_map<HWND, std::vector<CDrawing>> m;
    return m;
}

// A file name wins over a printer name: a setup with both writes the PDF. PDF is also the choice
// when no printer is named or the system has none, and then the file name may still be empty,
// which Print checks for.
void SetUpPrinter(QPrinter& printer, const CPrintSetup& s) {
    if (!s.strOutputFile.IsEmpty() || s.strPrinter.IsEmpty() || QPrinterInfo::availablePrinters().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        if (!s.strOutputFile.IsEmpty()) printer.setOutputFileName(ToQ(s.strOutputFile));
    } else {
        printer.setPrinterName(ToQ(s.strPrinter));
    }
    // PaintPages falls back to the same 600 when it works out its scale, so the two defaults have
    // to change together.
    printer.setResolution(s.nDpi > 0 ? s.nDpi : 600);
    // Paper and margins come in tenths of a millimetre: 2100 by 2970 becomes 210 by 297 mm, an A4
    // sheet. The size is that of the upright sheet and the orientation turns it. Margins come last
    // because Qt checks them against the page they are set on.
    printer.setPageSize(QPageSize(QSizeF(s.sizePaper.cx / 10.0, s.sizePaper.cy / 10.0), QPageSize::Millimeter));
    printer.setPageOrientation(s.bLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(s.rectMargins.left / 10.0, s.rectMargins.top / 10.0, s.rectMargins.right / 10.0,
                                     s.rectMargins.bottom / 10.0),
                           QPageLayout::Millimeter);
    printer.setCopyCount(std::max(1, s.nCopies));
    printer.setFullPage(false);
}

// Paints the pages of a job, one per printer page; the recordings are in the printer's pixels
// with the origin at the printable area, as the printer context records them.
bool PaintPages(QPrinter& printer, const CPrintJob& job) {
    QPainter p;
    if (!p.begin(&printer)) return false;
    // The printer may not run at the resolution the job was recorded at. With a job recorded at
    // 600 and a printer at 300 the scale is 0.5, so a point recorded at 1200 lands on pixel 600.
    double scale = static_cast<double>(printer.resolution()) / (job.setup.nDpi > 0 ? job.setup.nDpi : 600);
    bool first = true;
    for (const auto& page : job.pages) {
        // Beginning the painter already opens the first page, so newPage is called only between
        // pages; calling it for the first one too would put out a blank sheet in front.
        if (!first && !printer.newPage()) return false;
        first = false;
        // An empty entry still takes up its page, which stays blank, so the pages after it keep
        // their numbers.
        if (!page) continue;
        p.save();
        p.scale(scale, scale);
        PaintDrawing(p, *page);
        p.restore();
    }
    return p.end();
}

class QtDrawHost : public CDrawHost {
public:
    BOOL MeasureText(const LOGFONT& lf, const char* psz, int nCount, SIZE& size) override {
        QFontMetrics fm(ToQFont(lf));
        // The count is in bytes of UTF-8, not characters; a negative count means the text runs to
        // its terminating zero.
        QString text = QString::fromUtf8(psz ? psz : "", nCount < 0 ? -1 : nCount);
        size.cx = fm.horizontalAdvance(text);
        // The height is the font's line height whatever the text, so an empty string measures 0
        // wide but a full line high.
        size.cy = fm.height();
        return TRUE;
    }
    BOOL GetFontMetrics(const LOGFONT& lf, TEXTMETRIC& tm) override {
        QFont f = ToQFont(lf);
        QFontMetrics fm(f);
        tm = TEXTMETRIC{};
        tm.tmHeight = fm.height();
        tm.tmAscent = fm.ascent();
        tm.tmDescent = fm.descent();
        // A negative lfHeight asks for a character height without the leading, so the rest of the
        // line is leading: -13 with a line of 16 gives 3. For a zero or positive lfHeight the line
        // height is taken from itself and the result is 0.
        tm.tmInternalLeading = std::max(0, fm.height() - (lf.lfHeight < 0 ? -lf.lfHeight : fm.height()));
        tm.tmExternalLeading = std::max(0, fm.leading());
        tm.tmAveCharWidth = fm.averageCharWidth();
        tm.tmMaxCharWidth = fm.maxWidth();
        tm.tmWeight = f.bold() ? FW_BOLD : FW_NORMAL;
        tm.tmItalic = f.italic();
        tm.tmUnderlined = f.underline();
        tm.tmStruckOut = f.strikeOut();
        tm.tmFirstChar = ' ';
        tm.tmLastChar = '~';
        tm.tmDefaultChar = '?';
        tm.tmBreakChar = ' ';
        tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = KV_SCREEN_DPI;
        tm.tmPitchAndFamily = f.fixedPitch() ? 0 : 1;  // bit 0 set: variable pitch, as on Windows
        tm.tmCharSet = DEFAULT_CHARSET;
        return TRUE;
    }
    void WindowDrawn(CWnd* pWnd, const CDrawing& drawing) override {
        if (!pWnd || !pWnd->m_hWnd) return;
        // The recording is kept rather than painted here, since Qt widgets are painted from their
        // paint event; the update below asks for one, and PaintWindowDrawing then replays the
        // list.
        Overlays()[pWnd->m_hWnd].push_back(drawing);
        if (Mirror* m = FindMirror(pWnd->m_hWnd))
            if (m->inside) m->inside->update();
    }
    INT_PTR PrintDialog(CPrintDialogRequest& req) override {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer, req.setup);
        QPrintDialog dlg(&printer, QApplication::activeWindow());
        dlg.setObjectName("kvPrintDialog");
        QAbstractPrintDialog::PrintDialogOptions opts = QAbstractPrintDialog::PrintToFile;
        if (!(req.dwFlags & PD_NOPAGENUMS)) opts |= QAbstractPrintDialog::PrintPageRange;
        if (!(req.dwFlags & PD_NOSELECTION)) opts |= QAbstractPrintDialog::PrintSelection;
        dlg.setOptions(opts);
        // Qt takes the page limits as int, so an open-ended maximum such as 0xFFFF is cut to
        // 0x7FFF, that is 32767.
        dlg.setMinMax(static_cast<int>(req.nMinPage), static_cast<int>(std::min<UINT>(req.nMaxPage, 0x7FFF)));
        // Cancelling returns before anything is written back, so the caller's request keeps its
        // earlier settings.
        if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
        req.setup.strOutputFile = FromQ(printer.outputFileName());
        // The printer name is left empty for PDF so that SetUpPrinter chooses PDF again when the
        // job is printed with this setup.
        req.setup.strPrinter = printer.outputFormat() == QPrinter::PdfFormat ? CString() : FromQ(printer.printerName());
        req.setup.bLandscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
        // Back to tenths of a millimetre, rounded to the nearest: 215.9 mm gives 2159. Without the
        // half, a value a hair under 2159 would be cut to 2158.
        req.setup.sizePaper = CSize(static_cast<int>(mm.width() * 10 + 0.5), static_cast<int>(mm.height() * 10 + 0.5));
        req.setup.nCopies = printer.copyCount();
        // Both range flags are cleared first, so a choice left from an earlier use of the request
        // can't survive beside the new one; printing all pages leaves both clear.
        req.dwFlags &= ~static_cast<DWORD>(PD_SELECTION | PD_PAGENUMS);
        if (dlg.printRange() == QAbstractPrintDialog::PageRange) {
            req.dwFlags |= PD_PAGENUMS;
            req.nFromPage = static_cast<UINT>(dlg.fromPage());
            req.nToPage = static_cast<UINT>(dlg.toPage());
        } else if (dlg.printRange() == QAbstractPrintDialog::Selection) {
            req.dwFlags |= PD_SELECTION;
        }
        return IDOK;
    }
    BOOL Print(const CPrintJob& job) override {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer, job.setup);
        printer.setDocName(ToQ(job.strDocName));
        // A PDF needs a file to go to; without a name the job is refused before any painting
        // starts.
        if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) return FALSE;
        return PaintPages(printer, job) ? TRUE : FALSE;
    }
    void PrintPreview(const CPrintJob& job) override {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer, job.setup);
        QPrintPreviewDialog dlg(&printer, QApplication::activeWindow());
        dlg.setObjectName("kvPrintPreview");
        // The preview asks for the pages again whenever its settings change, so PaintPages can run
        // several times over the same job. Holding the job by reference works because exec returns
        // only when the dialog is done, and the connection ends with the dialog.
        QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&job](QPrinter* pr) { PaintPages(*pr, job); });
        dlg.exec();
    }
};

} // namespace

void InvalidateOverlays(HWND hWnd) { Overlays().erase(hWnd); }

// The order of painting is the order of layers: the background over the dirty part, the window's
// own drawing, then the overlays from oldest to newest, so later ones cover earlier ones.
void PaintWindowDrawing(CWnd* pWnd, QPainter& p, const QRect& dirty) {
    HWND h = pWnd->m_hWnd;
    CDrawing d = AfxPaintWindow(pWnd);
    p.fillRect(dirty, ToQColor(GetSysColor(COLOR_WINDOW)));
    PaintDrawing(p, d, QRect(0, 0, d.size.cx, d.size.cy));
    auto it = Overlays().find(h);
    if (it != Overlays().end())
        for (const CDrawing& o : it->second) PaintDrawing(p, o);
}

std::unique_ptr<CDrawHost> MakeDrawHost() { return std::make_unique<QtDrawHost>(); }

} // namespace kvqt
