#include "expsea/HSEADaqData.h"

#include <algorithm>

#include "core/HSEAMatrixFunction.h"
#include "platform/base/File.h"

IMPLEMENT_DYNAMIC(CHSEADaqData, CHSEAData)

namespace {
constexpr int kClfDlfMatrixID = 31;
constexpr BYTE kGlobalOnlyCode = 16;
}  // namespace

CHSEADaqData::CHSEADaqData(CMElement* pProject, COctaveManager* pBands)
    : CHSEAData("Experimental SEA Data", kID, pProject, pBands) {}

CHSEADaqData::~CHSEADaqData() = default;

int CHSEADaqData::GetEnergyRatio(LPCTSTR, LPCTSTR, double*, int, BOOL, int) { return 0; }

CHSEAMatrixFunction* CHSEADaqData::CopyClfDlfMatrix() {
    auto* pMeasured = DYNAMIC_DOWNCAST(CHSEAMatrixFunction, FindByID(kClfDlfMatrixID, 1));
    if (!pMeasured || pMeasured == static_cast<CMElement*>(this)) return nullptr;
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    const UINT nBands = pMeasured->GetFrequencyCount();
    auto* pCopy = new CHSEAMatrixFunction(pMeasured->GetName(), pTable, pTable, nBands, nullptr, kClfDlfMatrixID);
    for (UINT k = 0; k < nBands; k++) *pCopy->GetFrequencyPtr(k) = *pMeasured->GetFrequencyPtr(k);
    // By names: the measured matrix need not be over the data set's own table.
    const int n = pTable->GetCount();
    for (int r = 0; r < n; r++) {
        const int mr = pMeasured->GetRowIndex(pTable->GetName(r));
        if (mr < 0) continue;
        for (int c = 0; c < n; c++) {
            const int mc = pMeasured->GetColIndex(pTable->GetName(c));
            if (mc < 0) continue;
            for (int k = 0; k < static_cast<int>(nBands); k++) {
                if (r != c && IsConnected(pTable->GetName(r), pTable->GetName(c), k) == kGlobalOnlyCode) continue;
                *pCopy->GetValuePtr(k, r, c) = *pMeasured->GetValuePtr(k, mr, mc);
            }
        }
    }
    return pCopy;
}

BOOL CHSEADaqData::WriteTargetErText(CStdioFile& file) {
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pSet = DYNAMIC_DOWNCAST(CHSEAFunctionElement, GetChild(i));
        if (pSet && pSet->GetID() == kExpSetID && !pSet->WriteText(file)) return FALSE;
    }
    return TRUE;
}
