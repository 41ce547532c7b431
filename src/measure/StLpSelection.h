// CStLpSelection: the engine of the optimal loading-point selection. For one structural source
// and every case (subset of its local points) it switches the experiments to the case's points,
// recalculates them, predicts from energy ratios the energy of the project's first target
// subsystem for each of four impact points, and keeps the prediction in the project: one
// spectrum per case in the container "St LP-Selection Cases [<source>]". The case table rates
// the stored cases against the measured target energy.
//
// The engine reaches the project document through IStLpProject, which the windows implement
// over the document and tests over a fixture. The import of the structural ER groups belongs to
// the model-updating layer, which fills CStLpSelection::Hooks().pImportStructuralERs.
//
// Every operation that can fail answers 1 on success and 0 on failure.
#pragma once

#include <functional>
#include <vector>

#include "measure/StLpCases.h"
#include "platform/base/String.h"

class CDAQExperiment;
class CEnergyRatioFunction;
class CHSEADaqData;
class CHSEASubsystemTable;
class CHSEATempData;
class CHSEAVectorFunction;
class CMElement;
class COctaveManager;

// What the selection needs of the project document.
class IStLpProject {
public:
    virtual ~IStLpProject() = default;
    // The project's root element; null without a project.
    virtual CMElement* GetProjectRoot() = 0;
    // The project's experimental SEA data (made when missing); null when there is none.
    virtual CHSEADaqData* GetExpData() = 0;
    // The project's band set.
    virtual COctaveManager* GetBands() = 0;
    // The table of structural input group i (0, 1, 2); null when the project has no such group.
    virtual const CHSEASubsystemTable* GetStructureGroup(int i) = 0;
    // Each empties the table first.
    virtual void GetTargetSubsystems(CHSEASubsystemTable& table) = 0;
    virtual void GetStructureInputSubsystems(CHSEASubsystemTable& table) = 0;
    virtual void SetModified() = 0;
    // The document's ordinary save (as its save command does); FALSE when it did not save.
    virtual BOOL Save() = 0;
};

// Recalculates the experiments with the batch calculator (as listed, under the wait cursor),
// marks the document modified and writes the calculator's report with all its sections to the
// output pane. 1 when the list is empty or the report wrote no line.
int RecalcDAQExperiments(IStLpProject* pProject, const std::vector<CDAQExperiment*>& list);

class CStLpSelection {
public:
    struct CHooks {
        // Imports the structural ER groups of the project into its multi-experiment ER data;
        // FALSE when that failed. Filled by the model-updating layer.
        BOOL (*pImportStructuralERs)(CMElement* pProjectRoot) = nullptr;
    };
    static CHooks& Hooks();

    // The name pattern of a source's case container.
    static constexpr const char* kContainerFormat = "St LP-Selection Cases [%s]";
    // The groups of structural input subsystems the selection uses.
    enum { kGroupCount = 3 };
    // Message ids of the refusals.
    enum : unsigned { kIdTooManyCases = 7960, kIdTooManyPoints = 7961 };

    // Collects every DAQ experiment below the experimental SEA data.
    explicit CStLpSelection(IStLpProject* pProject);
    ~CStLpSelection();
    CStLpSelection(const CStLpSelection&) = delete;
    CStLpSelection& operator=(const CStLpSelection&) = delete;

    // ---- source, cases and impact point -----------------------------------------------------
    // The source (wave suffix removed) and its group; the source experiments become the
    // experiments with an impact point whose slot-0 name is in the group's table.
    int SetSource(LPCTSTR lpszName, int nGroup);
    const CString& GetSource() const { return m_strSource; }
    int GetGroup() const { return m_nGroup; }
    const CString& GetReferenceSubsystem() const { return m_strReference; }
    // The largest slot-0 LP count of the experiments whose slot-0 name is the name (exact).
    int GetMaxLocalPoints(LPCTSTR lpszName) const;
    // The cases of the row in order. A row with more than 60 points or more cases than the cap
    // is refused with a message and leaves no case (0); a row without cases is no failure.
    int BuildCases(const TAG_OPT_SRC_LP& row);
    int GetCaseCount() const { return static_cast<int>(m_cases.size()); }
    const TAG_OPT_SRC_LP* GetCase(int nIndex) const;
    int SetCase(int nIndex);
    int GetCurrentCase() const { return m_nCase; }
    int SetImpactPoint(int nImpactPoint);
    int GetImpactPoint() const { return m_nImpactPoint; }
    CString GetCaseName(int nIndex) const;

    // ---- results ------------------------------------------------------------------------------
    CHSEATempData* FindCaseContainer(LPCTSTR lpszSource) const;
    CHSEAVectorFunction* FindCaseFunction(int nIndex) const;
    BOOL HasCaseResult() const { return FindCaseFunction(m_nCase) != nullptr; }

    // ---- the steps of a run ---------------------------------------------------------------------
    int ApplyCaseToExperiments(BOOL bSymmetry);
    void ResetLpSwitches();
    // Recalculates the experiments to recalculate (RecalcDAQExperiments), then collects the
    // experiments anew, since a recalculation may replace some.
    int RecalcExperiments();
    int PrepareEnergyRatios();
    int CalcTargetEnergy();
    const std::vector<CDAQExperiment*>& GetExperimentsToRecalc() const { return m_recalc; }

    // ---- the case table -------------------------------------------------------------------------
    // The deviation in dB of the current case from the measured target energy for the current
    // impact point, summed over the bands; error -125.0 and 0 when it cannot be computed.
    int CalcCaseError(int nFirstBand, int nLastBand, double& dError);
    int LoadCasesFromResults();
    int GetSourcesWithCases(CHSEASubsystemTable& table);

    // ---- what the dialogs list ------------------------------------------------------------------
    // The source rows: per group (0..2, missing ones skipped) every source of a per-source
    // experiment set with experiments that lies in the group's table; with bSymmetry a right
    // side source is left out. Rows are unchecked, with minimum = LP count and no flags.
    void BuildSourceRows(BOOL bSymmetry, std::vector<TAG_OPT_SRC_LP>& rows) const;
    // The sources of the per-source sets with experiments that lie in the group's table.
    void GetGroupSources(int nGroup, std::vector<CString>& names) const;
    // The experiments whose slot-0 name is the name (exact).
    void GetSourceExperiments(LPCTSTR lpszName, std::vector<CDAQExperiment*>& list) const;
    const std::vector<CDAQExperiment*>& GetAllExperiments() const { return m_all; }
    // The group table, or null.
    const CHSEASubsystemTable* GetGroupTable(int nGroup) const;
    // The first group (0..2) whose table holds the name; -1 when none does.
    int FindGroupOf(LPCTSTR lpszName) const;
    IStLpProject* GetProject() const { return m_pProject; }
    CHSEADaqData* GetExpData() const { return m_pExpData; }

    // ---- the run ----------------------------------------------------------------------------------
    // What a run asks of its window: Pump processes pending messages and answers FALSE when the
    // user aborted (the window has said so); the rest show the progress.
    struct CRunCallbacks {
        std::function<BOOL()> Pump;
        std::function<void(int nTotal)> SetRange;
        std::function<void(const CString& strSource)> ShowSource;
        std::function<void()> Step;
    };
    // The run over the checked rows: counts the cases, then computes every case whose spectrum
    // is missing, saving the project after each. Every failure is shown; afterwards every LP
    // switch is on again. 1 on success.
    int Run(const std::vector<TAG_OPT_SRC_LP>& rows, BOOL bSymmetry, const CRunCallbacks& callbacks);

private:
    void CollectExperiments();
    void ApplyCaseToSlot(CDAQExperiment* pExp, int nSlot, const TAG_OPT_SRC_LP& oneCase);
    BOOL GetEnergyRatioOf(const CString& strName, double* pValues, int n);
    BOOL GetMeasuredEnergy(const CString& strName, double* pValues, int n) const;
    CHSEATempData* FindOrCreateCaseContainer();
    void Message(unsigned nID, const CString& strText) const;

    IStLpProject* m_pProject = nullptr;
    CMElement* m_pRoot = nullptr;
    CHSEADaqData* m_pExpData = nullptr;
    CString m_strSource;
    int m_nGroup = -1;
    CString m_strReference;
    std::vector<CDAQExperiment*> m_all;
    std::vector<CDAQExperiment*> m_sources;
    std::vector<CDAQExperiment*> m_recalc;
    std::vector<CEnergyRatioFunction*> m_ratios;
    int m_nImpactPoint = -1;
    int m_nCase = -1;
    std::vector<TAG_OPT_SRC_LP> m_cases;
};
