// Update records built from data sets and spectra: a record for every positive value.
#include "core/HSEAClfFunction.h"
#include "core/HSEAData.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "solver/HSEAGeneralData.h"
#include "solver/UpdateLog.h"

BOOL CUpdateLog::AddFromDataSets(CMElementList* pList) {
    if (!pList) return FALSE;
    for (int i = 1; i < pList->GetCount(); i++) {
        auto* pData = DYNAMIC_DOWNCAST(CHSEAData, pList->GetAt(i));
        if (!pData || !AddFromDataSet(pData)) return FALSE;
    }
    return TRUE;
}

BOOL CUpdateLog::AddFromDataSet(CHSEAData* pData) {
    if (auto* pGeneral = DYNAMIC_DOWNCAST(CHSEAGeneralData, pData)) return AddFromGeneralData(pGeneral);
    // The experimental data and the self-adjusting CLF and DLF databases give records once
    // their data sets (and the global-CLF generator) are part of the program.
    return FALSE;
}

BOOL CUpdateLog::AddFromGeneralData(CHSEAGeneralData* pData) {
    switch (pData->GetDataType()) {
        case 1: {
            CHSEAMatrixFunction* pMatrix = pData->GetClfDlfMatrix(FALSE);
            return pMatrix ? AddFromMatrix(pMatrix) : FALSE;
        }
        case 2: return AddFromClfFunctions(pData, UPDATE_DIRECT_CLF);
        case 3: return AddFromDlfFunctions(pData);
        default: return FALSE;
    }
}

BOOL CUpdateLog::AddFromVector(CHSEAVectorFunction* pVector, int nType) {
    if (!pVector) return FALSE;
    int nBands = static_cast<int>(pVector->GetFrequencyCount());
    int nSubsystems = static_cast<int>(pVector->GetSubsystemCount());
    for (int i = 0; i < nSubsystems; i++) {
        CString strName = pVector->GetSubsystemName(i);
        for (int b = 0; b < nBands; b++) {
            double d = *pVector->GetValuePtr(b, i);
            if (d > 0.0) AddUpdate(strName, strName, nType, b, d);
        }
    }
    return TRUE;
}

BOOL CUpdateLog::AddFromMatrix(CHSEAMatrixFunction* pMatrix) {
    if (!pMatrix) return FALSE;
    int nBands = static_cast<int>(pMatrix->GetFrequencyCount());
    int nRows = static_cast<int>(pMatrix->GetRowCount());
    int nColumns = static_cast<int>(pMatrix->GetColCount());
    for (int r = 0; r < nRows; r++) {
        CString strRow = pMatrix->GetRowSubsystem(r);
        for (int c = 0; c < nColumns; c++) {
            CString strColumn = pMatrix->GetColSubsystem(c);
            int nType = strRow == strColumn ? UPDATE_TOTAL_DLF : UPDATE_DIRECT_CLF;
            for (int b = 0; b < nBands; b++) {
                double d = *pMatrix->GetValuePtr(b, r, c);
                if (d > 0.0) AddUpdate(strRow, strColumn, nType, b, d);
            }
        }
    }
    return TRUE;
}

BOOL CUpdateLog::AddFromClfFunctions(CMElement* pGroup, int nType) {
    if (!pGroup) return FALSE;
    for (int i = 0; i < pGroup->GetChildCount(); i++) {
        auto* pClf = DYNAMIC_DOWNCAST(CHSEAClfFunction, pGroup->GetChild(i));
        if (!pClf) continue;
        int nBands = static_cast<int>(pClf->GetFrequencyCount());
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
