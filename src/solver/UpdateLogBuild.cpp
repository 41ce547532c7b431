// Update records built from data sets and spectra: a record for every positive value.
#include "core/HSEAClfFunction.h"
#include "core/HSEAData.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "solver/ClfRatioData.h"
#include "solver/DlfAlphaData.h"
#include "solver/ExperimentalData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"
#include "core/SystemContext.h"

namespace {

// Releases the data set or spectrum handed over with one reference.
template <typename T>
struct CReleased {
    // Holds the one reference to give back. A copy of this struct would release it a second time,
    // so it is used only as a local variable that isn't copied.
    T* p;
    // Null is allowed, so the result of a call can be wrapped first and tested afterwards.
    ~CReleased() {
        if (p) p->InternalRelease();
    }
};

}  // namespace

// Stops at the first element that isn't a data set or can't be added, and only then writes its
// index to pStoppedAt. Records added up to that point stay in the log. The loop begins at index 1,
// so a list with fewer than two elements gives TRUE without adding anything.
BOOL CUpdateLog::AddFromDataSets(CMElementList* pList, int* pStoppedAt) {
    if (!pList) return FALSE;
    for (int i = 1; i < pList->GetCount(); i++) {
        auto* pData = DYNAMIC_DOWNCAST(CHSEAData, pList->GetAt(i));
        if (!pData || !AddFromDataSet(pData)) {
            if (pStoppedAt) *pStoppedAt = i;
            return FALSE;
        }
    }
    return TRUE;
}

// The first kind that matches decides, so a data set offering several of these interfaces is
// handled by the earliest test alone. An unknown kind gives FALSE and adds nothing.
BOOL CUpdateLog::AddFromDataSet(CHSEAData* pData) {
    if (auto* pExperimental = dynamic_cast<IHSEAExperimentalData*>(pData)) return AddFromDaqData(pData, pExperimental);
    if (auto* pDatabase = dynamic_cast<IHSEAClfRatioDatabase*>(pData)) return AddFromClfRatioDatabase(pDatabase);
    if (auto* pDatabase = dynamic_cast<IHSEADlfAlphaDatabase*>(pData)) return AddFromDlfAlphaDatabase(pDatabase);
    if (auto* pGeneral = DYNAMIC_DOWNCAST(CHSEAGeneralData, pData)) return AddFromGeneralData(pGeneral);
    return FALSE;
}

// Runs up to three independent steps. A failing step is remembered in bResult but doesn't stop the
// later ones, so FALSE can still come with new records in the log.
BOOL CUpdateLog::AddFromDaqData(CHSEAData* pData, IHSEAExperimentalData* pExperimental) {
    BOOL bResult = TRUE;
    // The measured CLFs and total DLFs, without the pairs whose connection code is 16.
    CReleased<CHSEAMatrixFunction> matrix{pExperimental->CopyClfDlfMatrix()};
    // No matrix counts as nothing to add, not as a failure.
    if (matrix.p && !AddFromMatrix(matrix.p)) bResult = FALSE;
    // The modal densities; their absence is reported and the step skipped.
    if (CHSEAVectorFunction* pDensity = pData->GetModalDensityFunction(TRUE))
        if (!AddFromVector(pDensity, UPDATE_MODAL_DENSITY)) bResult = FALSE;
    // The global CLFs the measured energy ratios give for the owner model.
    if (m_pOwnerModel) {
        // The generated data set is released at the end of this block, after its values have been
        // turned into records.
        CReleased<CHSEAData> global{GetSystemContext().GenerateMeasuredGlobalClfs(m_pOwnerModel)};
        if (global.p && !AddFromClfFunctions(global.p, UPDATE_GLOBAL_CLF)) bResult = FALSE;
    }
    return bResult;
}

// Null groups are passed over, and a database without groups is a success.
BOOL CUpdateLog::AddFromClfRatioDatabase(IHSEAClfRatioDatabase* pDatabase) {
    for (int i = 0; i < pDatabase->GetClfRatioGroupCount(); i++)
        if (CMElement* pGroup = pDatabase->GetClfRatioGroup(i); pGroup && !AddFromClfFunctions(pGroup, UPDATE_DIRECT_CLF))
            return FALSE;
    return TRUE;
}

BOOL CUpdateLog::AddFromDlfAlphaDatabase(IHSEADlfAlphaDatabase* pDatabase) {
    for (int i = 0; i < pDatabase->GetDlfAlphaGroupCount(); i++)
        if (CMElement* pGroup = pDatabase->GetDlfAlphaGroup(i); pGroup && !AddFromDlfFunctions(pGroup)) return FALSE;
    return TRUE;
}

// Type 1 keeps its values in a matrix, and a missing matrix is a failure. For types 2 and 3 the
// data set itself serves as the group whose children are the functions.
BOOL CUpdateLog::AddFromGeneralData(CHSEAGeneralData* pData) {
    switch (pData->GetDataType()) {
        case 1: {
            // Not released here, unlike the copy that AddFromDaqData takes.
            CHSEAMatrixFunction* pMatrix = pData->GetClfDlfMatrix(FALSE);
            return pMatrix ? AddFromMatrix(pMatrix) : FALSE;
        }
        case 2: return AddFromClfFunctions(pData, UPDATE_DIRECT_CLF);
        case 3: return AddFromDlfFunctions(pData);
        default: return FALSE;
    }
}

// One record per subsystem and band, with the subsystem as both names because the value concerns
// it alone.
BOOL CUpdateLog::AddFromVector(CHSEAVectorFunction* pVector, int nType) {
    if (!pVector) return FALSE;
    int nBands = static_cast<int>(pVector->GetFrequencyCount());
    int nSubsystems = static_cast<int>(pVector->GetSubsystemCount());
    for (int i = 0; i < nSubsystems; i++) {
        CString strName = pVector->GetSubsystemName(i);
        for (int b = 0; b < nBands; b++) {
            double d = *pVector->GetValuePtr(b, i);
            // The test leaves out zero, negative values and NaN. Values 0, 0.02 and -1 in bands 0
            // to 2 give a single record, for band 1.
            if (d > 0.0) AddUpdate(strName, strName, nType, b, d);
        }
    }
    return TRUE;
}

// Walks the cells row by row and the bands within each cell; the row subsystem becomes the first
// name and the column subsystem the second.
BOOL CUpdateLog::AddFromMatrix(CHSEAMatrixFunction* pMatrix) {
    if (!pMatrix) return FALSE;
    int nBands = static_cast<int>(pMatrix->GetFrequencyCount());
    int nRows = static_cast<int>(pMatrix->GetRowCount());
    int nColumns = static_cast<int>(pMatrix->GetColCount());
    for (int r = 0; r < nRows; r++) {
        CString strRow = pMatrix->GetRowSubsystem(r);
        for (int c = 0; c < nColumns; c++) {
            CString strColumn = pMatrix->GetColSubsystem(c);
            // The diagonal is recognised by name, not by position, since rows and columns may be
            // ordered differently. With rows A, B and columns B, A, the cell in row 0 and column 1
            // is A to A and counts as a total DLF.
            int nType = strRow == strColumn ? UPDATE_TOTAL_DLF : UPDATE_DIRECT_CLF;
            for (int b = 0; b < nBands; b++) {
                double d = *pMatrix->GetValuePtr(b, r, c);
                if (d > 0.0) AddUpdate(strRow, strColumn, nType, b, d);
            }
        }
    }
    return TRUE;
}

// Children of other classes are skipped, so a group without any CLF function succeeds and adds
// nothing.
BOOL CUpdateLog::AddFromClfFunctions(CMElement* pGroup, int nType) {
    if (!pGroup) return FALSE;
    for (int i = 0; i < pGroup->GetChildCount(); i++) {
        auto* pClf = DYNAMIC_DOWNCAST(CHSEAClfFunction, pGroup->GetChild(i));
        if (!pClf) continue;
        int nBands = static_cast<int>(pClf->GetFrequencyCount());
        // Each function holds both directions of its pair. Direction 0 runs from name 0 to name 1
        // and direction 1 back again, so with 10 bands one function gives at most 20 records.
        for (int nDirection = 0; nDirection < 2; nDirection++) {
            CString strFrom = pClf->GetPairSubsystemName(nDirection);
            CString strTo = pClf->GetPairSubsystemName(1 - nDirection);
            for (int b = 0; b < nBands; b++) {
                double d = *pClf->GetClfValuePtr(b, nDirection);
                if (d > 0.0) AddUpdate(strFrom, strTo, nType, b, d);
            }
        }
    }
    return TRUE;
}

// Works like AddFromClfFunctions, but a DLF belongs to one subsystem, so there is one pass over
// the bands and the name is used twice.
BOOL CUpdateLog::AddFromDlfFunctions(CMElement* pGroup) {
    if (!pGroup) return FALSE;
    for (int i = 0; i < pGroup->GetChildCount(); i++) {
        auto* pDlf = DYNAMIC_DOWNCAST(CHSEADlfFunction, pGroup->GetChild(i));
        if (!pDlf) continue;
        CString strName = pDlf->GetSubsystemName();
        int nBands = static_cast<int>(pDlf->GetFrequencyCount());
        for (int b = 0; b < nBands; b++) {
            double d = *pDlf->GetValuePtr(b);
            if (d > 0.0) AddUpdate(strName, strName, UPDATE_TOTAL_DLF, b, d);
        }
    }
    return TRUE;
}
