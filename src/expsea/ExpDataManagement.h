// CExpDataManagement: what the experiment data management dialog decides about the measurements
// (DAQ experiments) of one SEA experiment: which of them are used, whether the SEA experiment
// takes part, which subsystem's own data are used, the row texts, the state saved at opening and
// its restoration, the check of the data files, the removal of measurements whose file is
// missing, and the side-by-side listing of the mirror-symmetric results.
#pragma once

#include <map>
#include <vector>

#include "platform/base/String.h"

class CDAQExperiment;
class CHSEADaqData;
class CHSEAExp;
class CHSEAVectorFunction;

class CExpDataManagement {
public:
    // Messages: an enabled SEA experiment without a usable measurement; the question before the
    // removal of measurements whose file is missing.
    enum : UINT { IDS_NO_MEASUREMENT = 7019, IDS_REMOVE_MISSING = 7396 };
    // Element kinds of the symmetric listing.
    enum { kKindEnergyRatio = 57, kKindEnergy = 5, kKindCoherence = 85 };
    // The file column's marks.
    enum EFileMark { kFileUnreadable, kFileReadable, kFileReadableOwnFolder };

    explicit CExpDataManagement(CHSEAExp* pExp) : m_pExp(pExp) {}
    CHSEAExp* GetExperiment() const { return m_pExp; }
    // The kind of the SEA experiment (0 CD, 1 ER, 2 IE, -1 none).
    int GetKind() const;
    // The child measurements in child order.
    std::vector<CDAQExperiment*> GetRuns() const;

    // ---- the saved state --------------------------------------------------------------------
    // Remembers UseSelfData and the flag bits of the SEA experiment and Enabled of every child.
    void SaveState();
    // Whether any of them differs from what was saved.
    bool HasChanged() const;
    // Writes the saved state back.
    void RestoreState();
    // Drops a measurement from the saved state (it was removed).
    void Forget(const CDAQExperiment* pRun) { m_enabled.erase(pRun); }

    // ---- rows -----------------------------------------------------------------------------------
    // "#%02d" of the serial number.
    static CString SerialText(const CDAQExperiment* pRun);
    // The date "%m/%d/%Y" of the measurement.
    static CString DateText(const CDAQExperiment* pRun);
    // The first column: "[#%02d]%s" with "1", "2" or "12" for UseSelfData 0, 1 or 2 of an enabled
    // measurement of a CD experiment; else "#%02d".
    CString MarkText(const CDAQExperiment* pRun) const;

    // ---- changes ---------------------------------------------------------------------------------
    // A row's check box set (TRUE) or cleared: ER and IE experiments take it as the Enabled flag;
    // a CD experiment keeps exactly one measurement in use: setting one clears the others,
    // clearing one changes nothing.
    void SetChecked(CDAQExperiment* pRun, BOOL bChecked);
    // The self-data combo: with a selected enabled measurement UseSelfData := nItem - 1 (-1 with
    // no item); FALSE when nothing changed.
    BOOL SetSelfDataItem(const CDAQExperiment* pSelected, int nItem);
    // The combo item to show for a selected row: 0 for kinds other than CD or a disabled
    // measurement, else UseSelfData + 1.
    int GetSelfDataItem(const CDAQExperiment* pSelected) const;
    // The check of OK: 0, or IDS_NO_MEASUREMENT when the SEA experiment is enabled, its flag bit
    // 1 clear and none of its measurements in use holds data.
    UINT CheckOK() const;

    // ---- data files ------------------------------------------------------------------------------
    // Reads the measurement's .daq file into a temporary experiment (released again): TRUE when
    // that gave one; FALSE without a file.
    static BOOL IsFileReadable(CDAQExperiment* pRun);
    // Whether the measurement's .daq file is found (without asking).
    static BOOL HasDataFile(CDAQExperiment* pRun);
    // Whether the run holds nothing measured: no results, no source measured, no open window,
    // and a .daq file, when there is one, without records (a run whose acquisition was
    // cancelled). The file is read only when bReadFile is set.
    static BOOL IsUnmeasuredRun(CDAQExperiment* pRun, BOOL bReadFile);
    static EFileMark GetFileMark(CDAQExperiment* pRun, BOOL bProjectHasExpDataFolders);
    static CString FileMarkText(EFileMark nMark);
    // Removes the measurements whose .daq file does not exist: each is announced to the views
    // (hint 2003), taken out of the SEA experiment and released, and forgotten by the saved
    // state. Measurements whose file exists but cannot be read are kept and named in
    // unreadable. The number removed.
    int RemoveMissing(std::vector<CString>& unreadable);

    // ---- the symmetric listing -------------------------------------------------------------------
    // The text of the listing of an ER experiment against its mirror experiment in the data:
    // empty when the kind is not ER or not exactly one mirror experiment is found.
    CString ListSymmetric(CHSEADaqData* pData) const;
    // The first child of the element kind of every enabled measurement of the experiment, with
    // the measurement it belongs to.
    static void CollectResults(CHSEAExp* pExp, int nKind, std::vector<CHSEAVectorFunction*>& results,
                               std::vector<CDAQExperiment*>& runs);
    // One table per subsystem column of the first left result (empty unless both sides have
    // results); values in dB (10 log10, empty cells for values that are not positive) or as they
    // are.
    static CString WriteSymmetricTable(LPCTSTR lpszLabel, const std::vector<CHSEAVectorFunction*>& left,
                                       const std::vector<CDAQExperiment*>& leftRuns,
                                       const std::vector<CHSEAVectorFunction*>& right,
                                       const std::vector<CDAQExperiment*>& rightRuns, bool bDecibels);

private:
    CHSEAExp* m_pExp = nullptr;
    bool m_bSaved = false;
    short m_nSavedSelfData = 0;
    bool m_bSavedEnabled = false;
    bool m_bSavedBit1 = false;
    std::map<const CDAQExperiment*, bool> m_enabled;
};
