// CSEAResponse ("Response", kind 22): the band responses of every response local point to every
// excitation of a CD or ER experiment, response[i][j][k][l][m] for source i, excitation point j
// of source i, response slot k, local point l of slot k and band m. The experiment's result
// spectra read it through IExpSEAResponse.
#pragma once

#include <vector>

#include "expsea/SEAParamElement.h"

class CSEAResponse : public CSEAParamElement, public IExpSEAResponse {
    DECLARE_SERIAL(CSEAResponse)
public:
    CSEAResponse();  // for loading: an empty table
    // "Response", kind 22; with the SEA results as parent it takes over the run's set-up and the
    // counts of the measured experiment, and allocates the zeroed table. Counts beyond the
    // limits (4 slots, 60 local points, 50 bands) are refused with a message: the table stays
    // empty.
    explicit CSEAResponse(CMElement* pParent);
    ~CSEAResponse() override;

    // Allocates the zeroed table for the counts; FALSE (empty table) when a count is outside its
    // limit.
    BOOL AllocateTable(int nSources, int nSubsystems, int nBands, const std::vector<int>& lpCounts);
    // Frees the table and sets every count to 0.
    void FreeTable();
    // 1 when the table was filled with the coherent band responses, 0 when the experiment has no
    // source or no source recorded by impact.
    int Calculate();

    int GetSourceCount() override { return m_nSources; }
    int GetSubsystemCount() override { return m_nSubsystems; }
    int GetBandCount() override { return m_nBands; }
    // 0 outside the slots.
    int GetLPCount(int nSlot) const;
    int GetPointCount(int nSlot) override { return GetLPCount(nSlot); }
    // Callers keep the indexes within the counts.
    double* GetValuePtr(int i, int j, int k, int l, int m);
    double* GetBandValues(int i, int j, int k, int l);
    // The measured project's name of the slot when the element hangs below one; empty otherwise.
    const char* GetSubsystemName(int nSlot) override;
    // 0 outside the counts.
    double GetValue(int i, int j, int k, int l, int m) override;
    using CSEAParamElement::GetValue;

    // After the base record: the three counts, the local-point counts and the table. Loading
    // checks every count against its limit and the bytes left before it allocates.
    void Serialize(CArchive& ar) override;

private:
    static constexpr size_t kNoTable = static_cast<size_t>(-1);
    // The number of doubles of the table for the counts; kNoTable when a count is outside its
    // limit.
    static size_t TableSize(int nSources, int nSubsystems, int nBands, const std::vector<int>& lpCounts);
    // Offset of the band array (i, j, k, l) in the table.
    size_t Offset(int i, int j, int k, int l) const;

    int m_nSources = 0;
    int m_nSubsystems = 0;
    int m_nBands = 0;
    std::vector<int> m_LPCounts;
    std::vector<double> m_Table;
    CString m_strName;  // the last name handed out
};
