// CCreateInitModel: the toolbox that builds the initial Hybrid SEA model of a project. It brings
// the installation's text databases (total DLFs, energy ratios, structural target ERs) into the
// project, makes the structural ER group data and the target CLF elements from the measurement,
// creates a model from the analytical model and those data sets, and solves the new model with
// 1 W at each network subsystem to generate its global CLFs.
//
// The project, its input groups, options and document are reached through the system context;
// whatever shows a run (the initial-model dialog) implements CInitModelProgress and is told the
// run's status and progress. A tool lives for one operation: what it adds stays in the project.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CHSEAClfFunction;
class CHSEADaqData;
class CHSEAGeneralData;
class CHSEAModelData;
class CHSEAResultData;
class CHSEASubsystemTable;
class CMElement;
class CMElementList;
class CSEAModelData;
class CAHPModelUpdater;
class CLossFactorEdit;
class CModClf;
class CSSMgr;
class CUpdateLog;

// The status line, progress bar and Cancel button of the window that shows a run.
class CInitModelProgress {
public:
    virtual ~CInitModelProgress() = default;
    virtual void ShowStatus(const CString& strText) = 0;
    // The range of the bar, with step 1 and the bar at 0.
    virtual void SetProgressRange(int nLower, int nUpper) = 0;
    virtual void StepProgress() = 0;
    virtual void EnableCancel(BOOL bEnable) = 0;
};

class CCreateInitModel {
public:
    // Texts of the tool (string resources).
    enum : unsigned {
        kIdsModelNotCreated = 7436,
        kIdsDatabaseFilter = 7544,
        kIdsCreatingSimpleModel = 7672,
        kIdsImportingStructuralErs = 7673,
        kIdsCreatingModel = 7675,
        kIdsNoTarget = 7679,
        kIdsSmallValueRetry = 7711,
        kIdsDatabaseMissing = 8161,
        kIdsTargetClfName = 8162,
        kIdsTargetLabelName = 8163,
        kIdsTargetClfFailed = 8174,
    };
    // Element IDs of what the tool makes and reads.
    enum : int {
        kIdStructuralErs = 93,
        kIdTargetClfs = 95,
        kIdStTargetErs = 96,
        kIdIEExperiments = 72,
    };
    static constexpr double kLowestSmallValue = 1e-50;

    // For the current project: its analytical model and experimental data (messages 7016 and
    // 7257 when missing), its target table, the name map; the database folders are the
    // "Database" folder beside the program, or for a database found only there, the one beside
    // the installed resource scripts.
    CCreateInitModel();
    virtual ~CCreateInitModel();
    CCreateInitModel(const CCreateInitModel&) = delete;
    CCreateInitModel& operator=(const CCreateInitModel&) = delete;

    // The window that shows the runs (null: none, nothing is shown). Not owned.
    void SetProgress(CInitModelProgress* pProgress) { m_pProgress = pProgress; }
    // Automation: the project is saved only when it has a file (no Save As dialog).
    void SetQuiet(BOOL bQuiet) { m_bQuiet = bQuiet; }

    // ---- databases and data sources ---------------------------------------------------------
    // The ER, TDLF and (structural flag) structural target ER databases imported or reused; the
    // last one gets ID 96; then the experimental data rebuild their SEA data. 0 when cancelled.
    int ImportDatabases();
    // One database: reused when the project has a data set of that name (the file is not read),
    // else read and named; a file that cannot be read is asked about (AskDatabaseFile).
    int ImportDatabase(LPCTSTR lpszPath, LPCTSTR lpszElementName);
    // Message 8161: Yes picks another file (its cancel gives 0), No leaves the database out (1),
    // Cancel gives 0.
    int AskDatabaseFile(LPCTSTR lpszPath, LPCTSTR lpszElementName);
    // The structural ER group data replaced (those of the first target); always 1.
    int ImportStructuralERs();
    void RemoveStructuralERData();
    int CalcStructuralERGroups(LPCTSTR lpszTarget);
    // One multi-experiment CLF data set per target (named by 8162) completed by mirror copies;
    // 0 with message 7679 without targets or 8174 on the first target that fails.
    int BuildTargetClfElements();
    // The partners of the target: its type-6 neighbours with a complete measured ER (or one
    // of the side-swapped pair), sorted.
    void GetMeasuredPartners(LPCTSTR lpszTarget, CHSEASubsystemTable& partners);
    BOOL HasMeasuredEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond);
    void CopySymmetricClfs(std::vector<CHSEAClfFunction*>& list);
    void CopyClfToMirror(std::vector<CHSEAClfFunction*>& list, CHSEAClfFunction* pClf, LPCTSTR lpszFirst,
                         LPCTSTR lpszSecond);
    // The first element of the project tree named so (any case), when it is general data.
    CHSEAGeneralData* FindGeneralData(LPCTSTR lpszName);
    // The ER experiments (ID 72) switched off and the experimental data recalculated.
    void DisableIEExperiments();
    // Hint 2003 for every target element and every target-labelled element (string 8163).
    void RefreshTargetElements();
    void FindTargetLabelElements(CMElementList& list);

    // ---- creation runs ----------------------------------------------------------------------
    // The analytical model, the target elements, the "TDLF Database" (when present) and the
    // experimental data, in this order.
    void CollectModelDataSets(CMElementList& list);
    // The project's model from the list (message 7436 when none), its maximum CLFs reset.
    CHSEAModelData* CreateModelFromDataSets(CMElementList& list, BOOL bFlag);
    // 1 W results per network subsystem, the model's global CLFs from them, the results removed.
    void GenerateGlobalClfsFrom1W(CHSEAModelData* pModel, BOOL bQuiet);
    // The same twice, the second time with the acoustic input pairs reset first when the
    // project couples acoustic sources.
    void GenerateGlobalClfsCoupled(CHSEAModelData* pModel);
    // The model's 1 W results, kept in the project and listed (Get1WResults); with bPrepare the
    // couple list rebuilt first (not for update model type 2).
    void Calc1WResults(CHSEAModelData* pModel, BOOL bQuiet, BOOL bPrepare);
    CHSEAModelData* CreateAndSolveModel(CMElementList& list, BOOL bFlag, BOOL bQuiet);
    CHSEAModelData* CreateTargetClfModel(CHSEAModelData* pModel);
    CHSEAModelData* RunCreateModel();
    // 0 when the user aborted the creation, else 1.
    int TryRunCreateModel();
    // The creation with one retry after an abort at a lowered small value: 1 when a model was
    // made, 0 when none was (the reason was shown).
    int RunProcess();
    int OfferSmallValueRetry();
    // The created model and its results removed from the project; the field is cleared.
    void DeleteCreatedModel();
    // Databases, (type 2) structural ER groups, the model, the project saved; null on cancel or
    // failure.
    CHSEAModelData* CreateSimpleModel();

    // ---- estimation and limitation passes of the created model --------------------------------
    // Texts of the passes (string resources).
    enum : unsigned {
        kIdsEstimatingClfs = 8166,
        kIdsLimitingClfSums = 8167,
        kIdsRaisingAcousticClfs = 8173,
        kIdsNegativeEnergyLeft = 8177,
    };
    static constexpr int kMaxGlobalClfReductions = 1000;
    // The target CLFs estimated (update model type 2) and the CLF sums limited. The user-abort
    // exception leaves when negative energies cannot be removed (message 8177).
    void EstimateInitialClfs();
    void EstimateTargetClfs(LPCTSTR lpszTarget);
    void EstimateBandClfs(LPCTSTR lpszTarget, CUpdateLog* pLog, int nBand);
    void RemoveNegativeEnergies(int nBand, const std::vector<CHSEAResultData*>& results);
    void ReduceLargestGlobalClf(int nBand, CHSEAResultData* pResult);
    void LimitClfSums();
    void LimitPairClfSum(CUpdateLog* pLog, LPCTSTR lpszFrom, LPCTSTR lpszTo, int nBand);
    void RaiseAcousticClfs();
    void RaiseAcousticClfsAtBand(CUpdateLog* pLog, int nBand);
    void RaiseDirectClf(CUpdateLog* pLog, int nBand, LPCTSTR lpszFrom, LPCTSTR lpszTo);
    // FALSE refuses the raise; TRUE accepts it, with dValue lowered to what the IDLF allows.
    BOOL LimitRaiseByIdlf(int nBand, LPCTSTR lpszFrom, LPCTSTR lpszTo, double& dValue);
    BOOL HasNoTargetData(LPCTSTR lpszFirst, LPCTSTR lpszSecond);
    void SplitMassLawClfs();
    void SplitMassLawClf(CUpdateLog* pLog, CHSEAClfFunction* pClf);
    void SplitMassLawClfAtBand(CUpdateLog* pLog, LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, double x,
                               const CHSEASubsystemTable& plates);
    void LimitPlateClf(int nBand, LPCTSTR lpszPlate, LPCTSTR lpszReceiver, double& dValue);
    void SetClfsFromVector(LPCTSTR lpszName, CHSEAGeneralData* pData, CMElement* pVector);
    // The measured ER of the pair at the band, else that of its mirror pair (0 when none).
    double GetExpEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand);
    // The cap of the CLF in the created model at the band; 0 when none applies.
    double GetMaxClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand);
    void GetStructureInputs(CHSEASubsystemTable& table);
    void GetInputResults(std::vector<CHSEAResultData*>& results);
    CHSEAResultData* FindResultOfSource(LPCTSTR lpszSource) const;
    // The canonical form of the name (the name itself when the map does not know it).
    CString Canonical(LPCTSTR lpszName) const;
    CAHPModelUpdater& GetUpdater();
    CSSMgr& GetNameMap();
    // The names by which the automatic process calls the creation and the calculated ERs.
    CHSEAModelData* CreateForModel(CHSEAModelData* pModel) { return CreateTargetClfModel(pModel); }
    void SetCreatedModel(CHSEAModelData* pModel) { m_pCreatedModel = pModel; }
    static int GetResultEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, CHSEAModelData* pModel, double* pOut,
                                    int n);

    // ---- exterior model -----------------------------------------------------------------------
    // A copy of the model named "<name> (+ Exterior model)" with the exterior flag, its 1 W
    // results, generated global CLFs and the CLFs between the acoustic inputs; null (the copy
    // removed, its 1 W results kept) when the copy takes none of them.
    CHSEAModelData* CreateExteriorModel(CHSEAModelData* pModel);
    // The created model's modifier list: a Direct record per connected pair of acoustic inputs,
    // two Global records (one per direction) per unconnected pair.
    void SetAcousticModifiers();
    // Always 1. The estimated CLFs are kept in the project with the option "AddExteriorClfs".
    int AddExteriorClfs(CUpdateLog* pLog);
    void AddExteriorClfsOfSubsystem(LPCTSTR lpszName, const CHSEASubsystemTable& inputs, CHSEAGeneralData* pData,
                                    CUpdateLog* pLog);
    // S1: the estimated CLFs out of the subsystem to its connected subsystems; S2: the model's own
    // direct CLFs to the connected subsystems that have no estimate.
    void SumConnectedClfs(LPCTSTR lpszName, CHSEAGeneralData* pData, double* pS1, double* pS2, int n);
    void AddExteriorClfPair(const CHSEASubsystemTable& inputs, CUpdateLog* pLog, CHSEAClfFunction* pClf, int nSide,
                            const double* pTdlf, const double* pS1, const double* pS2, int n);

    // ---- measured CLFs of the Direct modifier records ---------------------------------------------
    // The measured CLFs of the model's Direct modifier pairs written into it, then the CLFs so
    // written out of each flexural subsystem scaled into its total loss factor (one update log);
    // the cases where the other CLFs already exceed it are reported in one message.
    void ApplyModifierClfs(CHSEAModelData* pModel);
    // 1 when at least one record was used.
    int FillModifierClfs(CHSEAGeneralData* pData);
    // Only Direct records; not from a cavity to a centre cavity. The names get their wave signs.
    int GetModifierPair(const CModClf* pRecord, CString& strFirst, CString& strSecond);
    // The measured CLF, the mirror pair's, or the estimate (missing bands -3.4028235e38); 0 in
    // the bands where the pair is a main/sub input-power couple of the model.
    void GetMeasuredClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, double* pOut, int n);
    // The flagged CLFs out of the column's subsystem scaled in the edit's matrix; the report
    // line "TDLF=.., CLF=.., ModCLF=.." when the other CLFs exceed the total, else empty.
    CString LimitModifierClfs(int nBand, int nColumn, CHSEAGeneralData* pData, CLossFactorEdit& edit);

    CHSEAModelData* GetCreatedModel() const { return m_pCreatedModel; }
    const std::vector<CHSEAResultData*>& Get1WResults() const { return m_1WResults; }
    CHSEADaqData* GetExperimentalData() const { return m_pExpData; }
    CMElement* GetProject() const { return m_pProject; }
    // The update model type of the analytical model (0 without one).
    int GetUpdateModelType() const;
    // The folder of the program's "Database" folder, and the installed one.
    static CString GetProgramDatabaseFolder();
    static CString GetInstalledDatabaseFolder();
    // The one of the two that holds the database file (ending with a separator): the program's
    // first, then the installed one; the program's when neither does.
    static CString DatabaseFolderFor(LPCTSTR lpszFile);

    // ---- fields the dialog exchanges ----------------------------------------------------------
    CString m_strTdlfFile = "HSEA_TDLF.txt";
    CString m_strErFile = "EXP_ER.txt";
    CString m_strStTargetErFile;
    int m_nStructural = 0;
    CString m_strTdlfFolder;
    CString m_strErFolder;
    CString m_strStTargetErFolder;

protected:
    void ShowStatus(unsigned nID);
    void StepProgress();
    void Notify(CMElement* pElement, long lHint);
    // The file read as a data set of the project and named; FALSE when it cannot be read.
    BOOL ReadDatabase(LPCTSTR lpszPath, LPCTSTR lpszElementName);
    void GetResultsOfModel(CSEAModelData* pModel, std::vector<CHSEAResultData*>& results);
    void RemoveResults(const std::vector<CHSEAResultData*>& results);
    // The model's global CLFs from the results' sources and the measured pairs.
    int GenerateGlobalClfs(CHSEAModelData* pModel, const std::vector<CHSEAResultData*>& results,
                                   BOOL bAcousticPairs, BOOL bModifierPairsOnly);
    // The 1 W results of the network subsystems (solved with nRecalcMode).
    void Solve1W(CHSEAModelData* pModel, BOOL bAnnounce, BOOL bQuiet, int nRecalcMode);

    CMElement* m_pProject = nullptr;
    CSEAModelData* m_pAnalytical = nullptr;
    CHSEADaqData* m_pExpData = nullptr;
    CHSEAModelData* m_pArgumentModel = nullptr;
    CHSEASubsystemTable* m_pTargets = nullptr;  // owned
    std::vector<CHSEAResultData*> m_1WResults;
    CHSEAModelData* m_pCreatedModel = nullptr;
    CInitModelProgress* m_pProgress = nullptr;
    BOOL m_bQuiet = FALSE;
    CAHPModelUpdater* m_pUpdater = nullptr;  // owned, made on first use
    CSSMgr* m_pNameMap = nullptr;            // owned, built on first use
    CHSEASubsystemTable* m_pWorkTable = nullptr;  // owned: the subsystems the passes pair
};

// The calculated ER (receiver over source, linear) of the pair from the model's results in the
// current project, n bands; the mirror pair when the pair has none. 1 when all n are positive.
int GetCalcEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, CHSEAModelData* pModel, double* pOut, int n);
// The first result of the list whose source is the name (exact) and whose ER spectrum is all
// positive; out zeroed and 0 when none.
int FindCalcEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const std::vector<CHSEAResultData*>& results,
                        double* pOut, int n);
