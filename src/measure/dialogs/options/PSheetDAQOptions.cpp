/*
 * Builds a property sheet in one of two forms, over an experiment's calculation options or over a
 * document's display options. The constructors link the pages, load their fields and add the pages
 * to show, so the sheet is complete before DoModal. Nothing goes back to the options until the
 * opener calls the Apply method for its case. At program start a factory is also registered with
 * CExpDoc, which lets the document create the sheet through an interface.
 */
#include "measure/dialogs/options/PSheetDAQOptions.h"

#include <memory>

#include "expsea/HSEADaqData.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpDoc.h"
#include "measure/dialogs/options/DAQOptionRules.h"

IMPLEMENT_DYNAMIC(CPSheetDAQOptions, CPropertySheet)

CPSheetDAQOptions::CPSheetDAQOptions(LPCTSTR pszCaption, CDAQExperiment* pExperiment, int nMode, CExpDoc* pDoc,
                                     UINT iSelectPage)
    : CPropertySheet(pszCaption, nullptr, iSelectPage),
      m_pExperiment(pExperiment),
      m_pDoc(pDoc),
      m_pOptions(pExperiment ? pExperiment->GetOptions() : nullptr),
      m_nMode(nMode) {
    // The pages reach the experiment, options and mode through this pointer, so it is set before
    // they are loaded and added.
    for (CDAQOptionPage* p : std::initializer_list<CDAQOptionPage*>{&m_PageCalc, &m_PageFilter, &m_PageFreqDomain,
                                                                    &m_PageWindowing, &m_PageDecayRate, &m_PageCard,
                                                                    &m_PageLP, &m_PageBandAve, &m_PageDbCheck})
        p->m_pDAQSheet = this;
    LoadPages();
    AddPages();
}

CPSheetDAQOptions::CPSheetDAQOptions(LPCTSTR pszCaption, CExpDoc* pDoc, UINT iSelectPage)
    : CPropertySheet(pszCaption, nullptr, iSelectPage), m_pDoc(pDoc) {
    m_PageNoiseOut.m_pDoc = pDoc;
    m_PageNoiseOut.m_nMode = 0;
    if (pDoc) {
        // The three pages keep a pointer to this object, so the document must outlive the sheet.
        CExpOptions& options = pDoc->GetExpOptions();
        m_PageGraph1.m_pExpOptions = &options;
        m_PageGraph2.m_pExpOptions = &options;
        m_PageNoiseOut.m_pExpOptions = &options;
        m_PageGraph1.Load();
        m_PageGraph2.Load();
        m_PageNoiseOut.Load();
        m_PageCard.m_dInputRange = options.InputRange;
    }
    AddPage(&m_PageGraph1);
    AddPage(&m_PageGraph2);
    AddPage(&m_PageNoiseOut);
}

CPSheetDAQOptions::~CPSheetDAQOptions() = default;

void CPSheetDAQOptions::LoadPages() {
    CDAQOptions* o = m_pOptions;
    // Without options the fields keep their initial values.
    if (!o) return;
    m_PageCalc.m_bAutoEnergy = o->CalcEnergyAuto;
    m_PageCalc.m_bIPMI0 = o->IPMI[0];
    m_PageCalc.m_bIPMI1 = o->IPMI[1];
    m_PageCalc.m_nDlfMethod = o->DlfCalcMethod;
    m_PageCalc.m_bAnaImpedance = o->CalcAnaImpedance;
    m_PageCalc.m_bImpedance = o->CalcImpedance;
    m_PageFreqDomain.m_nStart = o->StartFreqIndex;
    m_PageFreqDomain.m_nEnd = o->EndFreqIndex;
    m_PageFreqDomain.m_nBandType = o->FreqBandType;
    m_PageDecayRate.m_bBumpUp = o->BumpUpTDlfs;
    m_PageDecayRate.m_nMovingAve1 = o->MovingAveFreq[0];
    m_PageDecayRate.m_nMovingAve2 = o->MovingAveFreq[1];
    m_PageWindowing.m_nWindow = o->DataWindow;
    m_PageFilter.m_dHighPass = o->HighPassFreq;
    m_PageBandAve.m_nBandAve = o->BandAveMethod;
    for (int i = 0; i < 4; i++) m_PageBandAve.m_nLPAve[i] = o->LPAveMethod[i];
    // The database check works on the document's measured data, so it is loaded in edit mode with
    // a document. The cast gives null when the data is of another type.
    if (m_nMode == 0 && m_pDoc) m_PageDbCheck.Load(dynamic_cast<CHSEADaqData*>(m_pDoc->GetExpData()));
}

void CPSheetDAQOptions::AddPages() {
    if (!m_pExperiment) return;
    DAQOptionRules::SheetFacts facts;
    facts.nKind = m_pExperiment->GetExpType();
    facts.nMode = m_nMode;
    facts.nStructural = m_pExperiment->GetStructureSubsystemCount();
    facts.nTrigger0 = m_pExperiment->GetTriggerType(0);
    facts.nTrigger1 = m_pExperiment->GetTriggerType(1);
    // The order of the returned list becomes the order of the tabs, and an unknown page number is
    // skipped.
    for (UINT nPage : DAQOptionRules::PagesFor(facts)) {
        switch (nPage) {
            case DAQOptionRules::kPageFreqDomain: AddPage(&m_PageFreqDomain); break;
            case DAQOptionRules::kPageCalc: AddPage(&m_PageCalc); break;
            case DAQOptionRules::kPageLP: AddPage(&m_PageLP); break;
            case DAQOptionRules::kPageDecayRate: AddPage(&m_PageDecayRate); break;
            case DAQOptionRules::kPageWindowing: AddPage(&m_PageWindowing); break;
            case DAQOptionRules::kPageFilter: AddPage(&m_PageFilter); break;
            case DAQOptionRules::kPageBandAve: AddPage(&m_PageBandAve); break;
            case DAQOptionRules::kPageDbCheck: AddPage(&m_PageDbCheck); break;
            default: break;
        }
    }
}

BOOL CPSheetDAQOptions::HasChanges() {
    // Pages that were not shown are asked too. Their fields still equal the options they were
    // loaded from, and the local-point table is still empty, so the data-window and local-point
    // pages report no change.
    return m_PageCalc.IsModified() || m_PageLP.IsModified() || m_PageDecayRate.IsModified() ||
           m_PageWindowing.IsModified() || m_PageFilter.IsModified() || m_PageBandAve.IsModified() ||
           m_PageDbCheck.IsModified();
}

void CPSheetDAQOptions::ApplyEdit() {
    // Apply writes the fields into the options and so removes the difference that IsModified looks
    // for; HasChanges must therefore be asked first.
    m_PageCalc.Apply();
    m_PageLP.Apply();
    m_PageDecayRate.Apply();
    m_PageWindowing.Apply();
    m_PageFilter.Apply();
    m_PageBandAve.Apply();
    m_PageDbCheck.Apply();
}

void CPSheetDAQOptions::ApplyDisplay() {
    m_PageGraph1.Apply();
    m_PageGraph2.Apply();
    m_PageNoiseOut.Apply();
}

void CPSheetDAQOptions::ApplyRecalcDefaults() {
    // The local-point switches, the data window and the database check are left as they are.
    m_PageCalc.Apply();
    m_PageDecayRate.Apply();
    m_PageFilter.Apply();
    m_PageBandAve.Apply();
}

namespace PSheetDAQOptions_cpp {

// The measurement document's options sheet: caption 1064, edit or view mode; the document's
// edit flow asks HasChanges and Apply after OK.
class COptionsSheetRun : public CExpDoc::IExpSheet {
public:
    COptionsSheetRun(CExpDoc* pDoc, CDAQExperiment* pExp, int nMode)
        : m_sheet(LoadText(CPSheetDAQOptions::IDS_CAPTION), pExp, nMode, pDoc) {}
    INT_PTR DoModal() override { return m_sheet.DoModal(); }
    BOOL HasChanges() override { return m_sheet.HasChanges(); }
    void Apply() override { m_sheet.ApplyEdit(); }

private:
    // Held by value, so the pages and their fields outlast DoModal and can still be compared and
    // applied after the windows are gone.
    CPSheetDAQOptions m_sheet;
};

std::unique_ptr<CExpDoc::IExpSheet> CreateOptionsSheet(CExpDoc* pDoc, CExpProject* pProject, int nMode) {
    CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    // Null tells the caller that there is no sheet to run; with no project, no experiment or no
    // options there is nothing to edit.
    if (!pExp || !pExp->GetOptions()) return nullptr;
    return std::make_unique<COptionsSheetRun>(pDoc, pExp, nMode);
}

// The initializer runs during static initialization for its side effect, and the variable exists
// to trigger it. Removing it would leave the hook unset.
const bool g_bOptionsSheetInstalled = [] {
    CExpDoc::Hooks().pCreateOptionsSheet = &CreateOptionsSheet;
    return true;
}();

}  // namespace PSheetDAQOptions_cpp
