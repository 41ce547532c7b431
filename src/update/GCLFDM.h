// CGCLFDM: the global-CLF data management. From the solved results of one Hybrid SEA model, one
// structural source each, it compares per band and target the modal-energy-ratio errors
// (calculated minus measured, dB) that the sources give; where two sources differ by at least
// the band's error range (CErrTableOptions), the source with the lower error gets a global-CLF
// marker (1e-20) towards the target, mirrored between the halves of a symmetric model as the
// band's process method says. Existing positive global CLFs are never changed. The run writes a
// process log and lists of the model's global CLFs when flag files in the temporary-files folder
// ask for them.
#pragma once

#include <cstdio>
#include <memory>
#include <vector>

#include "core/SubsystemTable.h"
#include "platform/base/String.h"

class CHSEAModelData;
class CHSEAResultData;
class CMElement;
class CMElementList;
class CSEAModelData;

class CGCLFDM {
public:
    // A candidate: a marker from the source to the receiver (names with wave signs) in the band.
    struct CGClf {
        CString strSource;
        CString strReceiver;
        int nBand = 0;
        bool operator==(const CGClf& other) const {
            return strSource == other.strSource && strReceiver == other.strReceiver && nBand == other.nBand;
        }
    };
    class CGClfList : public std::vector<CGClf> {
    public:
        // The first equal element, or null.
        const CGClf* Find(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) const;
        // Appends the element unless an equal one is present; TRUE when appended.
        BOOL AddUnique(const CGClf& element);
        // "[FREQ INDEX]\t[SRC]\t[RES]\n" and one "%d\t%s\t%s\n" per element; nothing when null.
        void Write(FILE* pFile) const;
    };

    // The errors error(b, i, t) of every band b of the first result, source i (the first input
    // subsystem of result i) and target t of the model's table; the missing-value marker where
    // no error is available.
    class CErrorTable {
    public:
        // FALSE when the results are empty or the first has no model.
        BOOL Build(const std::vector<CHSEAResultData*>& results);
        // Sizes the table for the bands, sources and targets, every error missing.
        void Resize(int nBands, const CHSEASubsystemTable& sources, const CHSEASubsystemTable& targets);
        // The missing-value marker outside the table.
        float GetValue(int i, int t, int b) const;
        void SetValue(int i, int t, int b, float fValue);
        // One block per band: centre and source names, then per target its errors ("%.2f" or
        // "---"); nothing when the file is null.
        void Write(FILE* pFile) const;
        int GetBandCount() const { return m_nBands; }
        const CHSEASubsystemTable& GetSources() const { return m_Sources; }
        const CHSEASubsystemTable& GetTargets() const { return m_Targets; }
        const std::vector<float>& GetCentres() const { return m_Centres; }
        std::vector<float>& GetCentres() { return m_Centres; }

    private:
        std::vector<CHSEAResultData*> m_Results;
        CHSEASubsystemTable m_Sources;
        CHSEASubsystemTable m_Targets;
        std::vector<float> m_Centres;
        int m_nBands = 0;
        std::vector<float> m_Errors;  // [b][i][t]
    };

    // The log folder becomes the temporary-files folder; with the flag file
    // "gclfdm_process_log.flg" there, a new "_gclfdm_<time>" folder in the base folder (the
    // temporary-files folder when none is given) that holds the process log.
    explicit CGCLFDM(LPCTSTR lpszBaseFolder = nullptr);
    virtual ~CGCLFDM();
    CGCLFDM(const CGCLFDM&) = delete;
    CGCLFDM& operator=(const CGCLFDM&) = delete;

    // Replaces the results by the list's elements (not referenced) and keeps its number.
    void SetResults(const CMElementList& list, int nData = 0);
    // Removes the entries that are no results with a structural first input subsystem and a model.
    void FilterResults();
    // Error table, candidates, mirrored candidates, markers: 1 when the markers were applied,
    // 0 when a step failed (markers applied before the failure stay).
    int Run();
    // With the flag file "gclfdm_dump_gclf.flg", lists the model's top-level global CLFs.
    void DumpGlobalClfs(LPCTSTR lpszFileName);

    // ---- steps ------------------------------------------------------------------------------------
    // The results are usable: not empty, results with structural first inputs of one model and
    // one band count of at least 1.
    BOOL CheckResults();
    void CollectCandidates(const CErrorTable& table, int nBands);
    BOOL AddMirroredCandidates();
    // The markers through one update each; FALSE without candidates or a Hybrid SEA model.
    BOOL ApplyCandidates(CHSEAModelData* pModel);
    const CGClfList& GetCandidates() const { return m_Candidates; }
    CGClfList& GetCandidates() { return m_Candidates; }
    const std::vector<CMElement*>& GetResults() const { return m_Results; }
    static const CString& GetLogFolder() { return s_strLogFolder; }
    BOOL IsLogOpen() const { return m_pLog != nullptr; }

private:
    CHSEAModelData* GetHybridModel() const;
    static BOOL IsUsableResult(CMElement* pEntry);
    static void WriteHeader(FILE* pFile, BOOL bBlankLine);

    std::vector<CMElement*> m_Results;  // not referenced
    int m_nData = 0;
    CGClfList m_Candidates;
    std::unique_ptr<CErrorTable> m_pErrorTable;
    FILE* m_pLog = nullptr;

    static CString s_strLogFolder;
};
