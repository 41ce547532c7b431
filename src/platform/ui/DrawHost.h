// What the host does for drawing and printing: measure text with its fonts, show what a window
// drew outside its painting, and print or preview the pages of a print job (as PDF). The Qt host
// installs its own; without one, a headless host measures with the fixed metric of DC.h, drops
// drawings, answers print dialogs with the current setup and keeps the last print job.
#pragma once

#include <vector>

#include "platform/base/String.h"
#include "platform/ui/UiTypes.h"

class CWnd;
struct CDrawing;
struct CPrintJob;
struct CPrintDialogRequest;
struct TEXTMETRIC;

class CDrawHost {
public:
    virtual ~CDrawHost() = default;

    // Text in a font whose height is in device pixels; FALSE to use the headless metric.
    virtual BOOL MeasureText(const LOGFONT& lf, const char* psz, int nCount, SIZE& size) { return FALSE; }
    virtual BOOL GetFontMetrics(const LOGFONT& lf, TEXTMETRIC& tm) { return FALSE; }

    // A window drew outside a paint the host asked for (a client or window context, or a
    // WM_PAINT sent by the program itself).
    virtual void WindowDrawn(CWnd* pWnd, const CDrawing& drawing) {}

    // The print dialog (or, with bSetup, the print setup): IDOK with req.setup filled, IDCANCEL.
    virtual INT_PTR PrintDialog(CPrintDialogRequest& req);
    // Prints the job's pages (to its setup's printer or PDF file); FALSE on failure.
    virtual BOOL Print(const CPrintJob& job);
    // Shows the pages of a preview.
    virtual void PrintPreview(const CPrintJob& job);
};

// The installed host (never null). Installing returns the previous one; the caller keeps both.
CDrawHost* AfxGetDrawHost();
CDrawHost* AfxSetDrawHost(CDrawHost* pHost);
