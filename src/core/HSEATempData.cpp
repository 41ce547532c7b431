/*
 * Builds a data set whose spectra take their rows from one of two tables and gives each new
 * spectrum the band frequencies of the set. The row tables are not stored with the spectra, so
 * loading has to bind each one again, choosing the table by the spectrum's kind.
 */
#include "core/HSEATempData.h"

#include "core/ElementKinds.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "platform/base/Archive.h"

namespace {

constexpr UINT IDS_DATA_SET_NAME = 8072; // (name, serial number)

} // namespace

IMPLEMENT_SERIAL(CHSEATempData, CHSEAData, VERSIONABLE_SCHEMA | 20)

CHSEATempData::CHSEATempData() {
    Construct();
}

CHSEATempData::CHSEATempData(LPCTSTR lpszName, CMElement* pParent, COctaveManager* pBands)
    : CHSEAData(lpszName, kKindTempData, pParent, pBands) {
    CString strName;
    // The serial number comes from the base part, so the name can be composed only after that part
    // is built.
    strName.Format(IDS_DATA_SET_NAME, lpszName ? lpszName : "", GetSerialNumber());
    SetElementName(strName);
    m_bCanEditName = TRUE;
    Construct();
}

void CHSEATempData::Construct() {
    m_nMergeOrder = -1;
    m_pSheetRows = new CHSEASubsystemTable;
    m_pSheetRows->Add("Data 1");
    m_pSheetRows->Add("Data 2");
    m_pSheetRows->Add("Calculation");
}

CHSEATempData::~CHSEATempData() {
    CHSEASubsystemTable* pRows = m_pSheetRows;
    // Cleared before the release, so that nothing run by the release can get the table through
    // GetSheetRowTable.
    m_pSheetRows = nullptr;
    if (pRows) pRows->ExternalRelease();
}

void CHSEATempData::SetBandFrequencies(CHSEAVectorFunction* pFunction) {
    int nBands = GetBandCount();
    // Writes straight through the address, so the function must have been made with at least
    // GetBandCount() bands.
    for (int i = 0; i < nBands; i++)
        *pFunction->GetFrequencyPtr(static_cast<UINT>(i)) = m_pBands->GetFrequency(i);
}

CHSEAVectorFunction* CHSEATempData::AddGraphSheet() {
    CString strName;
    // Every child counts, not just sheets: after two vector functions the first sheet is #3.
    strName.Format("Graph Sheet #%1d", GetChildCount() + 1);
    auto* pSheet =
        new CHSEAVectorFunction(strName, m_pSheetRows, static_cast<UINT>(GetBandCount()), this, kKindGraphSheet);
    SetBandFrequencies(pSheet);
    int nRows = m_pSheetRows->GetCount();
    for (int i = 0; i < GetBandCount(); i++)
        for (int r = 0; r < nRows; r++)
            *pSheet->GetValuePtr(i, r) = 0.0;
    AddChild(pSheet);
    return pSheet;
}

CHSEAVectorFunction* CHSEATempData::AddVectorFunction(LPCTSTR lpszName, int nID) {
    if (!m_pSubsystems) m_pSubsystems = new CHSEASubsystemTable;
    auto* pFunction =
        new CHSEAVectorFunction(lpszName, m_pSubsystems, static_cast<UINT>(GetBandCount()), this, nID);
    SetBandFrequencies(pFunction);
    AddChild(pFunction);
    return pFunction;
}

void CHSEATempData::Serialize(CArchive& ar) {
    CHSEAData::Serialize(ar);
    SerializeChildren(ar);
    if (ar.IsStoring()) return;
    // AttachSubsystemTable keeps the loaded values at their positions; SetSubsystemTable would
    // zero them.
    for (int i = 0; i < GetChildCount(); i++) {
        if (auto* pFunction = DYNAMIC_DOWNCAST(CHSEAVectorFunction, GetChild(i)))
            pFunction->AttachSubsystemTable(pFunction->GetID() == kKindGraphSheet ? m_pSheetRows : m_pSubsystems);
    }
}
