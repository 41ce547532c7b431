// CMultiIPCreator: the input powers of a result of a Hybrid SEA model whose source is coupled to
// further input subsystems. In every masked band where the model declares a couple of the
// result's source S with a subsystem T, T receives an input power of its own, chosen so that the
// model's energies of T relative to S equal the measured energy ratios; the global CLF leading
// from S to T is cleared in those bands (one update log of the model, so the change shows in its
// history and can be undone), so that the energy reaches T as input power instead of through the
// coupling. Without couples the source gets 1 and every other subsystem 0 in the masked bands.
//
// The creator lives on the stack of one solve. Its responses (the solutions for unit power at S
// and at each coupled T) also give the result's modal energies in the masked bands as their sum
// weighted by the new input powers, so the solve after it needs no further band solves.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CHSEADaqData;
class CHSEAMatrixFunction;
class CHSEAModelData;
class CHSEAResultData;
class CHSEASubsystemTable;
class CHSEAVectorFunction;
class CMElement;

class CMultiIPCreator {
public:
    struct tagInputPowerFreqs {
        CString strName;         // without wave-type suffix
        std::vector<int> flags;  // per band: 1 where the couple is declared and the band masked in
    };
    class IPFreqsList {
    public:
        int Find(const CString& strName) const;
        tagInputPowerFreqs GetAt(int i) const { return m_entries.at(static_cast<std::size_t>(i)); }
        void SetAtGrow(int i, const tagInputPowerFreqs& entry);
        int GetCount() const { return static_cast<int>(m_entries.size()); }
        void RemoveAll() { m_entries.clear(); }

    private:
        std::vector<tagInputPowerFreqs> m_entries;
    };

    // The result, its band mask (null: every band) of nBands entries.
    CMultiIPCreator(CHSEAResultData* pResult, const int* pMask, int nBands);
    // For the model alone (no result: Run does nothing).
    explicit CMultiIPCreator(CHSEAModelData* pModel);
    virtual ~CMultiIPCreator();
    CMultiIPCreator(const CMultiIPCreator&) = delete;
    CMultiIPCreator& operator=(const CMultiIPCreator&) = delete;

    // Rewrites the result's input powers (see above).
    void Run();
    // The creator run for the solve of the result: ISystemContext::kMultipleInputPowersSolved
    // when it also wrote the modal energies of the masked bands, else kMultipleInputPowersSet.
    static int RunForSolve(CHSEAResultData* pResult, const int* pMask, int nBands);
    // After a run with couples whose band solves all succeeded: the result's modal energies of
    // the masked bands written as the responses weighted by the input powers; FALSE (nothing
    // written) otherwise.
    BOOL StoreModalEnergies(CHSEAVectorFunction* pOutput);

    // ---- steps ----------------------------------------------------------------------------------
    void BuildCandidates(CHSEASubsystemTable& table);
    void SetUnitSourcePower();
    void ClearCoupledGClfs(const IPFreqsList& list);
    void CalcCoupledPowers(const IPFreqsList& list);
    // Per band M[D][u]: the energy of D for unit power at u (rows and columns over U); the rows
    // and columns of an entry not flagged in the band are those of the identity. FALSE when a
    // band solve failed.
    BOOL BuildResponseMatrix(CHSEAMatrixFunction* pMatrix, const IPFreqsList& list);
    void SolveInputPowers(const IPFreqsList& list, CHSEAMatrixFunction* pMatrix);
    void NormalizeToSource(CHSEASubsystemTable& table);
    // The measured ER(T/S) of B bands, zeros where there is none; bands not positive and
    // processed are read again for the side-swapped pair.
    void GetMeasuredEr(const CString& strSource, const CString& strTarget, double* pOut);
    BOOL IsProcessedBand(int nBand) const;
    static BOOL AllPositive(const double* p, int nCount);
    static void ClearFlags(int* p, int nCount);

    // Pair tests that the solve does not use.
    void CheckPairByIdc(const CString& strSource, const CString& strTarget, int* pFlags, int nCount);
    void CheckPairByPower(const CString& strSource, const CString& strTarget, int* pFlags, int nCount);

    const IPFreqsList& GetCouples() const { return m_couples; }

private:
    BOOL IsMasked(int nBand) const { return m_mask[static_cast<std::size_t>(nBand)] == 1; }
    CString WithWaveSign(const CString& strName) const;

    CMElement* m_pProject = nullptr;
    CHSEAResultData* m_pResult = nullptr;
    CHSEADaqData* m_pDaq = nullptr;
    CHSEAModelData* m_pModel = nullptr;
    CHSEAVectorFunction* m_pInputPower = nullptr;
    CString m_strSource;
    std::vector<int> m_mask;
    int m_nBands = 0;

    IPFreqsList m_couples;
    // The table U (source, then the couples; with wave signs) and per entry the solution for unit
    // power at it over the solver matrix's subsystems (one reference each).
    CHSEASubsystemTable* m_pUnits = nullptr;
    std::vector<CHSEAVectorFunction*> m_responses;
    BOOL m_bResponsesValid = FALSE;
};
