// CExpDataCheckList: which spectra the exterior model needs are in the experimental SEA data.
// For a group of subsystems it needs the total damping loss factor (TDLF) of each and the energy
// ratio (ER) of each ordered pair, all bands above 0. A spectrum missing under its own name can
// come from the mirror-symmetric subsystem ("-L" and "-R" exchanged).
#pragma once

#include <vector>

#include "platform/base/String.h"

class CHSEADaqData;

class CExpDataCheckList {
public:
    // Where a cell's spectrum comes from.
    enum EState { kMissing = 0, kMeasured = 1, kMirrored = 2 };

    // Works on the data (not owned); without data every cell is missing.
    explicit CExpDataCheckList(CHSEADaqData* pData) : m_pData(pData) {}

    // The TDLF of the subsystem (its wave sign is appended from the model's type).
    EState FindTDLF(const CString& strName) const;
    // The ER from source to response.
    EState FindER(const CString& strSource, const CString& strResponse) const;

    // Fills the matrix for the names: cell (s, r) is FindTDLF on the diagonal (equal names),
    // else FindER(s, r); row-major, names.size() squared cells. TRUE when no cell is missing.
    BOOL Check(const std::vector<CString>& names);
    EState GetCell(int nSource, int nResponse) const;
    int GetSize() const { return m_nSize; }

private:
    BOOL HasTDLF(const CString& strName, int nBands) const;
    BOOL HasER(const CString& strSource, const CString& strResponse, int nBands) const;
    int GetBandCount() const;

    CHSEADaqData* m_pData;
    int m_nSize = 0;
    std::vector<EState> m_Cells;
};
