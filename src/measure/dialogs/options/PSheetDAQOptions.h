// The measurement options sheet over one experiment's calculation options (CDAQOptions) and
// its local-point switches. Mode 0 edits, 1 shows without changes, 2 edits the defaults of a
// recalculation. The sheet owns one page of each kind, loads every page's fields from the
// options when it is built (also for pages it does not show, so that they report no change)
// and adds the pages that fit the experiment and the mode; the opener applies them after OK.
#pragma once

#include "measure/dialogs/options/DAQPPageCalc.h"
#include "measure/dialogs/options/DAQPPageFilter.h"
#include "measure/dialogs/options/DAQPPageFreqDomain.h"
#include "measure/dialogs/options/PPageBandAveMethod.h"
#include "measure/dialogs/options/PPageDaqGraph1.h"
#include "measure/dialogs/options/PPageDaqGraph2.h"
#include "measure/dialogs/options/PPageDaqNoiseOut.h"
#include "measure/dialogs/options/PPageDaqCard.h"
#include "measure/dialogs/options/PPageDaqDbCheck.h"
#include "measure/dialogs/options/PPageDaqDecayRate.h"
#include "measure/dialogs/options/PPageDaqLP.h"
#include "measure/dialogs/options/PPageDaqWindowing.h"
#include "platform/ui/PropertySheet.h"

class CDAQExperiment;
class CDAQOptions;
class CExpDoc;

class CPSheetDAQOptions : public CPropertySheet {
    DECLARE_DYNAMIC(CPSheetDAQOptions)
public:
    // Caption strings: the options sheet and the recalculation defaults.
    enum : UINT { IDS_CAPTION = 1064, IDS_CAPTION_RECALC = 7746 };

    CPSheetDAQOptions(LPCTSTR pszCaption, CDAQExperiment* pExperiment, int nMode, CExpDoc* pDoc = nullptr,
                      UINT iSelectPage = 0);
    // The display form over the measurement window's display options: the graph-range, graph
    // and noise-output pages, mode 0, no experiment; the pages are loaded from the document's
    // CExpOptions (none without a document).
    CPSheetDAQOptions(LPCTSTR pszCaption, CExpDoc* pDoc, UINT iSelectPage = 0);
    ~CPSheetDAQOptions() override;

    CDAQExperiment* GetExperiment() const { return m_pExperiment; }
    CDAQOptions* GetOptions() const { return m_pOptions; }
    CExpDoc* GetDocument() const { return m_pDoc; }
    int GetMode() const { return m_nMode; }

    // Whether a page of the edit flow reports a change: calculation, local points, decay
    // rate, data window, high pass, band averaging, database check, asked in this order.
    BOOL HasChanges();
    // The edit flow's Apply of those pages, in that order.
    void ApplyEdit();
    // After OK in the display form: the graph-range, graph and noise-output pages into the
    // document's display options.
    void ApplyDisplay();
    // After OK in mode 2: calculation, decay rate, high pass and band averaging.
    void ApplyRecalcDefaults();

    CDAQPPageCalc m_PageCalc;
    CDAQPPageFilter m_PageFilter;
    CDAQPPageFreqDomain m_PageFreqDomain;
    CPPageDaqWindowing m_PageWindowing;
    CPPageDaqDecayRate m_PageDecayRate;
    CPPageDaqCard m_PageCard;
    CPPageDaqLP m_PageLP;
    CPPageBandAveMethod m_PageBandAve;
    CPPageDaqGraph1 m_PageGraph1;
    CPPageDaqGraph2 m_PageGraph2;
    CPPageDaqNoiseOut m_PageNoiseOut;
    CPPageDaqDbCheck m_PageDbCheck;

private:
    void LoadPages();
    void AddPages();

    CDAQExperiment* m_pExperiment = nullptr;
    CExpDoc* m_pDoc = nullptr;
    CDAQOptions* m_pOptions = nullptr;
    int m_nMode = 0;
};
