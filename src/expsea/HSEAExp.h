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

class CDAQExperiment;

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

    // The child run with that number, or null.
    CDAQExperiment* FindDAQExperiment(int nNumber) const;
    // Appends the runs in use that hold results (the last one holding results when none of
    // those in use does); a disabled experiment adds nothing unless bAll. TRUE when the list grew.
    BOOL GetDAQExperiments(std::vector<CDAQExperiment*>& list, BOOL bAll);
    // Raises the last number to n and marks the runs with number n that hold results as used
    // (for CD experiments the others are cleared).
    void EnableSerialNumber(int nNumber);
    // Marks the run of the number kept by archives before schema 3.
    void MarkCurrentDAQExperiment();
    // Whether a run holds results (its energy function).
    static BOOL HoldsData(const CDAQExperiment* pRun);

    // 1 when a run has the measurement status of excitation side i set.
    int GetSideFlag(int i) const;
    // 1 when a run has finished measuring every source.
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

    // Schema 3: element part, flag word, last number, UseSelfData, folder split, ExpID,
    // ExpName, the subsystem count and names, the children.
    void Serialize(CArchive& ar) override;

private:
    int m_nFlags = 1;
    int m_nLastDAQNumber = 0;
    int m_nCurrentDAQNumber = 0;
    short m_nFolderSplit = 0;
    short m_nUseSelfData = 2;
    CString m_strExpID;
    CString m_strExpName;
    CString m_strSubsystem[kMaxSubsystems];
};
