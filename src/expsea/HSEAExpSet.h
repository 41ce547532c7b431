// Experiment sets of the experimental SEA data: CHSEAExpSet groups SEA experiments (general
// sets of kind 92 for CD experiments, per-source sets of kind 23 for ER experiments) and is a
// vector spectrum into which the data set writes measured values per band and subsystem;
// CIEExpSet is the numbered set of IE experiments (kind 28); CExpSetProp holds the two texts
// of an imported experiment-set file.
#pragma once

#include <vector>

#include "core/HSEAVectorFunction.h"

class CDAQExperiment;
class CHSEAExp;

class CExpSetProp : public CObject {
    DECLARE_SERIAL(CExpSetProp)
public:
    CExpSetProp() = default;
    CString GetString1() const { return m_strText1; }
    CString GetString2() const { return m_strText2; }
    void SetString1(LPCTSTR lpsz) { m_strText1 = lpsz; }
    void SetString2(LPCTSTR lpsz) { m_strText2 = lpsz; }
    // Text 1, text 2.
    void Serialize(CArchive& ar) override;

private:
    CString m_strText1;
    CString m_strText2;
};

// The number of the last numbered IE set made in the process; the experimental SEA data
// stores and restores it.
int& IEExpSetCounter();

class CHSEAExpSet : public CHSEAVectorFunction {
    DECLARE_SERIAL(CHSEAExpSet)
public:
    // For loading: kind 0, no parent, empty subsystem name.
    CHSEAExpSet();
    // Empty spectrum; named from string 8024 with the subsystem name; the name is fixed.
    CHSEAExpSet(LPCTSTR lpszSubsystem, CMElement* pParent, int nKind);
    // Tells the hook first (the windows showing the set close).
    ~CHSEAExpSet() override;

    struct CHooks {
        // The set is being destroyed.
        void (*pOnDestroy)(CHSEAExpSet* pSet) = nullptr;
    };
    static CHooks& Hooks();

    // The name of the per-source set of the subsystem (string 8024).
    static CString SourceSetName(LPCTSTR lpszSubsystem);

    const CString& GetSubsystemName() const { return m_strSubsystem; }
    void SetSubsystemName(LPCTSTR lpszName) { m_strSubsystem = lpszName; }
    using CHSEAVectorFunction::GetSubsystemName;
    CExpSetProp* GetProperties() const { return m_pProperties; }

    // Appends the child experiments of the experiment kind that have runs in use holding
    // results (every one of that kind with bAll).
    void GetExperimentsOfKind(std::vector<CHSEAExp*>& list, int nKind, BOOL bAll);
    // The same for the experiments that hold the subsystem name.
    void CollectExperimentsWith(std::vector<CHSEAExp*>& list, LPCTSTR lpszSubsystem, BOOL bAll);
    void GetExperimentsWithSubsystem(std::vector<CHSEAExp*>& list, LPCTSTR lpszSubsystem, BOOL bAll) {
        CollectExperimentsWith(list, lpszSubsystem, bAll);
    }
    // The first child of the experiment kind whose slots 0 and 1 hold the names (either order
    // unless bDirected); null when none.
    CHSEAExp* FindExperimentByNames(LPCTSTR lpszName0, LPCTSTR lpszName1, int nKind, BOOL bDirected);
    // The first child from the set's subsystem to the name; null when none.
    CHSEAExp* FindExperimentTo(LPCTSTR lpszResponse);
    // The experiment of the kind on the pair (names without wave suffixes; in this order when
    // bOrdered); null when none.
    CHSEAExp* FindPairExperiment(LPCTSTR lpszSource, LPCTSTR lpszResponse, int nKind, BOOL bOrdered);
    // Kind 2: the first IE experiment whose names are exactly the table's, in any order; other
    // kinds: the pair of the table's first two names in either order. Null when none.
    CHSEAExp* FindExperiment(CHSEASubsystemTable* pTable, int nKind, BOOL bDirected = FALSE);
    // The experiment of the pair made (or found), added and logged; null when a subsystem is
    // not in the model or the kind is unknown. An empty response means the source alone.
    CHSEAExp* AddExperiment(LPCTSTR lpszSource, LPCTSTR lpszResponse, int nKind, BOOL bReport);
    CHSEAExp* AddPairExperiment(LPCTSTR lpszSource, LPCTSTR lpszResponse, int nKind, BOOL bReport) {
        return AddExperiment(lpszSource, lpszResponse, nKind, bReport);
    }
    // Kind 2: the IE experiment of the table's names, made and logged when missing; other
    // kinds: AddExperiment with the table's first two names, reporting.
    CHSEAExp* AddExperimentFor(CHSEASubsystemTable* pTable, int nKind);
    // The found or new experiment of the kind on the model subsystems (CD: an acoustic source
    // with a structural response is exchanged; ER: directed; IE and CD: either order).
    CHSEAExp* CreateCDExperiment(CMElement* pSource, CMElement* pResponse);
    CHSEAExp* CreateERExperiment(CMElement* pSource, CMElement* pResponse);
    CHSEAExp* CreateIEExperiment(CMElement* pSource, CMElement* pResponse);
    // A new experiment on the two model subsystems, its ExpID built, added.
    CHSEAExp* NewExperiment(LPCTSTR lpszName, int nElementKind, CMElement* pSource, CMElement* pResponse);
    // A new IE experiment on the table's names (at most four), named ExpID-[a][b]..., added.
    CHSEAExp* NewIEExperiment(int nElementKind, CHSEASubsystemTable* pTable);

    // ---- importing measurement runs ---------------------------------------------------------
    // A run read from the .daq file (logged as command 4); null after message 1099.
    CDAQExperiment* ReadDAQFile(LPCTSTR lpszPath);
    // Places the run into the experiment of its kind and names (made when missing). Null when
    // the experiment already holds an equal run; else the run (experiment found) or the new
    // experiment.
    CMElement* AddDAQExperiment(CDAQExperiment* pRun);
    // Reads and places each file (reporting each failure and going on); the run of a single
    // path with its measured project, else null.
    CDAQExperiment* ImportDAQFiles(const std::vector<CString>& paths, BOOL bRefuseNumbered);
    // Writes the first slot whose stored mass or volume differs from the model's to the output.
    void CheckMassVolume(CDAQExperiment* pRun);
    BOOL AllSubsystemsInModel(CDAQExperiment* pRun);
    // A CD run excited on the set's subsystem becomes an ER run; 0 otherwise.
    int ConvertToERExperiment(CDAQExperiment* pRun);
    // The old file is kept as path + ".org"; 0 after message 7269 on failure.
    int SaveDAQFileWithBackup(CDAQExperiment* pRun, LPCTSTR lpszPath);
    // n bands of zeroed values.
    void SetBandCount(int nCount) { ResizeFrequencies(nCount); }
    // A new experiment of the element kind on the two names with the given ExpID, added.
    CHSEAExp* NewExperimentFromNames(LPCTSTR lpszName, int nElementKind, LPCTSTR lpszName0, LPCTSTR lpszName1,
                                     LPCTSTR lpszExpID);
    // n frequencies of 0 in place of the current ones (values follow).
    void ResizeFrequencies(int nCount);

    // Schema 6: the vector part, the subsystem name, the properties, the children. Older
    // schemas are read as they were written (schema 1 with its diagram is refused).
    void Serialize(CArchive& ar) override;

protected:
    // The found or new experiment of the kind on the two names (see CreateCDExperiment).
    CHSEAExp* CreateExperimentOn(int nKind, CString s, CString r);
    void ReadChildrenAsRuns(CArchive& ar);
    void ApplyLegacyName();

    CString m_strSubsystem;
    CExpSetProp* m_pProperties;
};

class CIEExpSet : public CHSEAExpSet {
    DECLARE_SERIAL(CIEExpSet)
public:
    // For loading: number 0.
    CIEExpSet();
    // Kind 28, numbered from the process-wide counter (which it raises), named from string 8091.
    explicit CIEExpSet(CMElement* pParent);

    int GetNumber() const { return m_nNumber; }
    // The set part, then the number.
    void Serialize(CArchive& ar) override;

private:
    int m_nNumber = 0;
};
