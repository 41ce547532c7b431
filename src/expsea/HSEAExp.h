// CHSEAExp: one SEA experiment of the project's experimental SEA data: what is measured on up to
// four subsystems (slot 0 the excited one of CD and ER experiments), with its identifier, its
// name and its switches. Its children are its measurement runs (DAQ experiments). Experiments
// live in experiment sets (CHSEAExpSet).
//
// The element kind tells the experiment kind: 24 to 27 and 100 CD experiments (kind 0), 72 to
// 75 ER experiments (kind 1), 29 and 30 IE experiments (kind 2).
#pragma once

#include <vector>

#include "core/MElement.h"
#include "core/SubsystemTable.h"

class CDAQExperiment;
class CHSEAClfFunction;
class CHSEADlfFunction;
class CHSEAVectorFunction;
class CStringList;

// The dispatch interface of the SEA experiment.
inline constexpr IID DIID_HSEAExp = MakeGuid("{E8404F5A-F927-454C-8817-3BC4471AA1A4}");

class CHSEAExp : public CMElement {
    DECLARE_SERIAL(CHSEAExp)
public:
    static constexpr int kMaxSubsystems = 4;

    // For loading: empty name, no parent, kind -1.
    CHSEAExp();
    // The experiment name becomes ExpName and the element name.
    CHSEAExp(LPCTSTR lpszExpName, CMElement* pParent, int nKind);
    ~CHSEAExp() override;

    // 0 (CD), 1 (ER), 2 (IE) or -1 by element kind.
    static int ExpTypeOfKind(int nKind);
    int GetExpType() const { return ExpTypeOfKind(GetID()); }
    // The subsystem count for CD and IE experiments, 1 for ER, -1 otherwise.
    int GetSourceCount() const;

    // 1 when slots 0 and 1 hold the same name, else the names before the first empty one.
    int GetSubsystemCount() const;
    CString GetSubsystemName(int i) const;
    void SetSubsystemName(int i, LPCTSTR lpszName);
    // The first slot below the count whose name equals the name exactly; -1 when none.
    int FindSubsystemIndex(LPCTSTR lpszName) const;

    const CString& GetExpID() const { return m_strExpID; }
    void SetExpIDText(LPCTSTR lpszID) { m_strExpID = lpszID; }
    const CString& GetExpName() const { return m_strExpName; }
    void SetExpName(LPCTSTR lpszName) { m_strExpName = lpszName; }

    BOOL IsEnabled() const { return (m_nFlags & 1) != 0; }
    void SetEnabled(BOOL bEnable) { m_nFlags = bEnable ? (m_nFlags | 1) : (m_nFlags & ~1); }
    BOOL GetFlagBit1() const { return (m_nFlags & 2) != 0; }
    void SetFlagBit1(BOOL bSet) { m_nFlags = bSet ? (m_nFlags | 2) : (m_nFlags & ~2); }
    int GetLastDAQNumber() const { return m_nLastDAQNumber; }
    void SetLastDAQNumber(int n) { m_nLastDAQNumber = n; }
    short GetUseSelfData() const { return m_nUseSelfData; }
    void SetUseSelfData(short n) { m_nUseSelfData = n; }
    short GetFolderSplitNumber() const { return m_nFolderSplit; }
    void SetFolderSplitNumber(short n) { m_nFolderSplit = n; }
    // The folder split number becomes the low 16 bits of the last number.
    void UpdateFolderSplitNumber() { m_nFolderSplit = static_cast<short>(m_nLastDAQNumber & 0xFFFF); }
    void AssignDataFolders(int nMode) { SetDAQDataFolders(nMode); }
    // TRUE while a run has its measurement window open: no new measurement may start then.
    BOOL IsLocked() const;
    // The mark of excitation side i set by the plan list (and the data-management dialog); read
    // in place of the measured state while the data set's plan view is on.
    void SetSideFlag(int i, int nValue) {
        if (i >= 0 && i < kMaxSubsystems) m_nSideMarks[i] = nValue;
    }
    // Whether the experimental SEA data holding the experiment shows the plan view.
    BOOL IsPlanViewOn() const;

    // The child run with that number, or null.
    CDAQExperiment* FindDAQExperiment(int nNumber) const;
    // Appends the runs in use that hold results (the last one holding results when none of
    // those in use does); a disabled experiment adds nothing unless bAll. TRUE when the list grew.
    BOOL GetDAQExperiments(std::vector<CDAQExperiment*>& list, BOOL bAll);
    // Raises the last number to n and marks the runs with number n that hold results as used
    // (for CD experiments the others are cleared).
    void EnableSerialNumber(int nNumber);
    void SelectDAQExperiment(int nNumber) { EnableSerialNumber(nNumber); }
    // Raises the last number to n (use marks unchanged).
    void NoteDAQNumber(int nNumber) {
        if (m_nLastDAQNumber < nNumber) m_nLastDAQNumber = nNumber;
    }
    // The number of the first run in use, 0 when none.
    int GetSelectedDAQNumber() const;
    // Walks the list from its end dropping runs without results (their use mark kept, so that
    // they count once calculated); when none is left, the last child holding results is marked
    // used and listed.
    void ValidateDAQSelection(std::vector<CDAQExperiment*>& list);
    // Whether a child run has the run's date, ExpID and experiment name.
    BOOL HasDAQExperiment(const CDAQExperiment* pRun) const;
    // The child run with the run's element name, ExpID and date, or null.
    CDAQExperiment* FindSameDAQExperiment(const CDAQExperiment* pRun) const;
    // Removing the run in use hands the use mark to the last other child; a release recounts
    // the last number. 0 when the element refuses.
    BOOL RemoveChildAt(int i, BOOL bRelease) override;
    void RemoveAllChildren() override;
    // The last number becomes the highest number of the child runs (0 when none).
    void RecountDAQNumbers();
    // Marks the run of the number kept by archives before schema 3.
    void MarkCurrentDAQExperiment();
    // Whether a run holds results (its energy function).
    static BOOL HoldsData(const CDAQExperiment* pRun);

    // 1 when a run has the measurement status of excitation side i set; under the plan view the
    // mark of side i.
    int GetSideFlag(int i) const;
    // 1 when a run has finished measuring every source; under the plan view both marks.
    int AreBothSideFlagsSet() const;
    // Every run's data folder: with mode 1 the second folder for runs numbered above the folder
    // split number and the first for the others; otherwise the folder of the mode.
    void SetDAQDataFolders(int nMode);
    // A non-empty text becomes the ExpID; an empty one rebuilds it from the kind ("CD", "ER",
    // "IE") and the project-table positions of the names ("%03u" each, up to the first name
    // the table does not hold), with "-%d" and the number of a numbered IE set.
    void SetExpID(LPCTSTR lpszText);
    // The ExpID rebuilt; the element name becomes "ExpID-ExpName".
    void RenewExpID();
    void RefreshName() { RenewExpID(); }
    // "a**b" (every source finished), "a*-b" (side 0 measured), "a-*b" (side 1), "a--b" for a
    // CD experiment with a and b read from the ExpID; "b" for ER; empty otherwise.
    CString GetLabel() const;

    // ---- results for the network window -----------------------------------------------------
    // The first run in use's CLF, or its DLF of slot i; null when no run is used.
    CHSEAClfFunction* GetClfFunction() const;
    CHSEADlfFunction* GetDlfFunction(int i) const;
    // The energies of the runs in use averaged over the project's bands (kind 5), or the
    // measured ER spectra of the pair and its mirror pair (kind 57): one vector kept per
    // experiment, replaced by every call; null when there is nothing to show.
    CHSEAVectorFunction* GetAveragedEnergy();
    CHSEAVectorFunction* GetEnergyRatioFunction();

    // ---- measurement runs -------------------------------------------------------------------
    // Continues the named source's run (or resumes the last unfinished one when the name is
    // empty), else starts a new run, taking a stored .daq file's data when one is found. Null
    // when a subsystem is missing from the model or a stored file cannot be read. A new run is
    // recorded in the command log unless bLogNew is FALSE (the caller records it once it is kept).
    CDAQExperiment* CreateDAQExperiment(LPCTSTR lpszSource, BOOL bLogNew = TRUE);
    // A new run numbered last + 1 on the model subsystems, added as a child.
    CDAQExperiment* NewDAQExperiment(const std::vector<CMElement*>& subsystems, BOOL bExtended);
    // A new extended run with sensor groups from the sensor project's bundles; null when a
    // subsystem is missing from the model.
    CDAQExperiment* NewExtendedDAQExperiment();
    // Each slot's sensor group emptied and given the sensor project's bundle of its name.
    static void AssignSensorBundles(CDAQExperiment* pRun);
    // The new run, or the run read from its stored file carried over into it.
    CDAQExperiment* AdoptStoredDAQData(CDAQExperiment* pNew);
    // The run to continue (last run, source not yet measured) or resume (asked), null when
    // none; throws a user exception when its stored file cannot be read.
    CDAQExperiment* ContinueDAQExperiment(LPCTSTR lpszSource);
    CDAQExperiment* ResumeDAQExperiment();
    // A run read from the .daq file with its measured project; null when the path is empty,
    // the file cannot be read, a subsystem is missing from the model or the project does not
    // load. The caller owns the run.
    CDAQExperiment* ReadDAQFile(LPCTSTR lpszPath) { return ReadDAQFileFor(lpszPath, this); }
    // The same with the parent given to an experiment read from a file of the oldest form.
    // Why a file cannot be read (its name and the cause) goes into *pError when given, else
    // it is shown.
    static CDAQExperiment* ReadDAQFileFor(LPCTSTR lpszPath, CMElement* pParent, CString* pError = nullptr);
    // Moves the run read from a file (source) into the project's run (target) and deletes the
    // source; on return the source reference holds the target and the target one is null.
    static void CarryOverDAQSettings(CDAQExperiment*& pTarget, CDAQExperiment*& pSource, BOOL bReset);
    // The .daq files of this experiment in the default data folder and below.
    BOOL FindDAQFiles(CStringList& list, BOOL bPattern);
    // Imports the experiment's own files into its set; 0 when it is in no set.
    int ImportOwnDAQFiles();

    // Schema 3: element part, flag word, last number, UseSelfData, folder split, ExpID,
    // ExpName, the subsystem count and names, the children.
    void Serialize(CArchive& ar) override;

protected:
    BOOL AutoGetEnable();
    void AutoSetEnable(BOOL b);
    short AutoGetType();
    LONG AutoGetSubsystemCount();
    short AutoGetUseSelfData();
    void AutoSetUseSelfData(short n);
    CString AutoGetSubsystem(LONG i);
    IDispatch* AutoGetExpData(LONG nNumber);
    IDispatch* AutoAddNewExpData(BOOL bExtended);
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    // The model subsystems of the names in slot order, up to the first empty one; FALSE when
    // one is missing. A single subsystem of a CD or ER experiment fills slot 1 as well.
    BOOL GetModelSubsystems(std::vector<CMElement*>& subsystems);
    // Reads the run's stored file and carries it over into the run; null when no file was
    // found; throws a user exception (after message 8078) when it cannot be read.
    CDAQExperiment* ReadStoredRun(CDAQExperiment* pRun);

    int m_nFlags = 1;
    int m_nLastDAQNumber = 0;
    int m_nCurrentDAQNumber = 0;
    short m_nFolderSplit = 0;
    short m_nUseSelfData = 2;
    CString m_strExpID;
    CString m_strExpName;
    CString m_strSubsystem[kMaxSubsystems];
    CHSEASubsystemTable m_EnergyCurves;
    CHSEASubsystemTable m_RatioCurves;
    int m_nSideMarks[kMaxSubsystems] = {0, 0, 0, 0};
    // Whether the last AdoptStoredDAQData found a stored run.
    BOOL m_bAdoptedStoredRun = FALSE;
};
