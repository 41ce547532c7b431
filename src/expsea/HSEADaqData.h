// CHSEADaqData: the project's experimental SEA data set ("Experimental SEA Data", kind 6), all
// that the measurement side contributes to the SEA model: the experiment sets and their
// experiments, the spectra derived from measurement (measured CLF/DLF matrix, averaged Young's
// modulus, experimental modal density), the energy-ratio (ER) matrix with its flag matrix, and
// the acquisition configuration of the project (sensor database, channel database, slot groups,
// plans, sensor assignment, a property tree and a few switches).
//
// The ER matrix and the flag matrix live only in memory. They are made by the first rebuild and
// then updated in place by every later one, so that an automation client holding either keeps
// a valid object. The rebuild finds names through an index built once per rebuild.
#pragma once

#include <vector>

#include "core/ElementKinds.h"
#include "core/HSEAData.h"
#include "core/TreeNode.h"
#include "core/TvArray.h"
#include "solver/ExperimentalData.h"

class CDAQExperiment;
class CExpMdFunction;
class CExpProject;
class CHSEAExp;
class CHSEAExpSet;
class CHSEASubsystemTable;
class CMultiMatrixFunction;
class CMultiVectorFunction;
class CQBXQtuListArray;
class CQBXSensorMapList;
class CQtuChDB;
class CSensorAssignment;
class CSensorProject;

class CHSEADaqData : public CHSEAData, public ITreeNodeAccessor, public IHSEAExperimentalData {
    DECLARE_SERIAL(CHSEADaqData)
public:
    static constexpr int kID = kKindExperimentalData;
    static constexpr int kExpSetID = kKindExpSet;
    static constexpr int kGeneralSetID = 92;
    static constexpr int kIESetID = kKindIEExpSet;
    static constexpr int kErMatrixID = 57;

    // For loading: no parent, no band set.
    CHSEADaqData();
    // The band set is copied (the default band set when none is given); the project becomes
    // the parent.
    CHSEADaqData(CMElement* pProject, COctaveManager* pBands);
    ~CHSEADaqData() override;
    CHSEADaqData(const CHSEADaqData&) = delete;
    CHSEADaqData& operator=(const CHSEADaqData&) = delete;

    // ---- members ------------------------------------------------------------------------------
    // The measurement set-up, made with the data set and deleted with it: the sensor database,
    // the channel database, the slot groups (one empty group numbered 0 at first), the plan
    // list (bound to the slot groups after loading) and the local-point assignment.
    CSensorProject* GetSensorProject() const { return m_pSensorProject; }
    CQtuChDB* GetQtuChDB() const { return m_pChannelDB; }
    CQBXQtuListArray* GetQtuLists() const { return m_pQtuLists; }
    CQBXSensorMapList* GetSensorMapList() const { return m_pPlans; }
    CSensorAssignment* GetSensorAssignment() const { return m_pAssignment; }
    CTreeNode* GetTreeNode() override { return m_pTreeRoot; }
    int GetPlanViewFlag() const { return m_nPlanView; }
    // Non-zero when each SEA parameter calculation adds the squared-response checks.
    int GetCheckExpData() const { return m_nCheckFlag; }
    void SetPlanViewFlag(int nFlag) { m_nPlanView = nFlag; }
    int GetCheckFlag() const { return m_nCheckFlag; }
    void SetCheckFlag(int n) { m_nCheckFlag = n; }
    const CString& GetDatabasePath() const { return m_strDatabasePath; }
    void SetDatabasePath(LPCTSTR lpsz) { m_strDatabasePath = lpsz; }
    CTvArray<int>& GetDatabaseMapping() { return m_DatabaseMapping; }
    int GetUserTargetSwitch() const { return m_nUserTargetSwitch; }
    void SetUserTargetSwitch(int n) { m_nUserTargetSwitch = n; }
    // Row k (0..2) of the user target loading points; the three rows have one length.
    const CTvArray<int>& GetUserTargetRow(int k) const { return m_UserTarget[k]; }
    // Sets the three rows together: nCount entries each from the three arrays.
    void SetUserTargetLp(const int* pRow0, const int* pRow1, const int* pRow2, int nCount);
    // The schema the data set was read with (the current one for a new data set).
    UINT GetLoadedSchema() const { return m_nLoadedSchema; }

    // ---- experiment sets (sets.cpp) -----------------------------------------------------------
    // The per-source set of the subsystem (wave suffix removed), or null.
    CHSEAExpSet* FindExpSet(LPCTSTR lpszSubsystem);
    // The per-source set of the subsystem, made, added and logged when missing; an empty name
    // asks the subsystem picker hook (null when there is none or it cancels).
    CHSEAExpSet* CreateExpSet(LPCTSTR lpszSubsystem);
    // A new general set named with the first free number, added and logged.
    CHSEAExpSet* AddExpSet();
    // The experiments of the experiment kind from the sets of their kind, set by set in child
    // order; only those with runs holding results unless bAll.
    void GetExperiments(std::vector<CHSEAExp*>& list, int nKind, BOOL bAll);
    void FindExperiments(LPCTSTR lpszSource, LPCTSTR lpszResponse, std::vector<CHSEAExp*>& list, int nKind,
                         BOOL bDirected, BOOL bAll);
    // The first experiment of the pair (wave suffixes removed): an ER experiment of the source's
    // own set when it has one, else a CD experiment either way round. nDirection: 0 when it runs
    // from the source to the response, 1 the other way. Null when there is none or its
    // subsystems are other names.
    CHSEAExp* FindPairExperiment(LPCTSTR lpszSource, LPCTSTR lpszResponse, BOOL bAll, int& nDirection);
    // Appends every experiment anywhere below the data set of the experiment kind (any kind for
    // -1) that holds runs newer than its last marking (its marked number, the folder split
    // number, below its last run number); the list's count.
    int GetExperimentsWithNewData(int nKind, std::vector<CHSEAExp*>& list);
    // Appends the measured energies (the kind-5 child) of every run in use of the CD and ER
    // experiments that was excited at the source and measured the subsystem (the source alone
    // when both names are equal); names without wave-type suffixes, as the runs hold them.
    void CollectExperimentsFor(LPCTSTR lpszSource, LPCTSTR lpszSubsystem, std::vector<CMElement*>& list);
    // The copies of a two-subsystem run kept in the project (the runs with its time stamp): mode
    // 0 in the CD experiments of its pair, mode 1 in the ER experiments of the pair in the
    // per-source sets of both subsystems. The list is emptied first; TRUE when it holds any.
    BOOL FindCDPairExperiments(CDAQExperiment* pRun, int nMode, std::vector<CDAQExperiment*>& list);

    // ---- measured values (sets.cpp): out holds n doubles, one per band ----------------------
    int GetExpEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszResponse, double* pOut, int n, int nAveraging, BOOL bAll);
    int AverageExpEnergyRatio(CHSEAExp* pExp, int nDirection, double* pOut, int n, int nAveraging, BOOL bAll);
    void GetAveragedDlfAlpha(LPCTSTR lpszSubsystem, double* pOut, int n, int nAveraging);
    void GetMaxExpClf(LPCTSTR lpszSource, LPCTSTR lpszResponse, double* pOut, int n, BOOL bReset);
    int GetSetEnergy(LPCTSTR lpszSource, LPCTSTR lpszResponse, double* pOut, int n, int nAveraging, BOOL bMirror);
    int AverageSetEnergy(LPCTSTR lpszSubsystem, CHSEAExpSet* pSet, double* pOut, int n, int nAveraging);
    // The average of the values by kind; kind 2 averages their decibels and converts back.
    static double AverageValues(const std::vector<double>& values, int nAveraging);

    // ---- recalculation by automation and upgrades after loading (Recalc.cpp) ------------------
    // Switches the local points of subsystem lpszLP (switches[k] for point k, the first nCount
    // points) in every enabled run that has the LP subsystem, the source and the response,
    // recalculates those runs with the batch calculator and fills pOut (nOut = the band count)
    // with the energy ratio of source to response. FALSE with "Invalid parameter(s)." for a
    // name the model lacks or a wrong nOut (nothing changed), with a message when no run
    // matches (nothing recalculated, zeros), with the calculator's report text when it reported
    // a file or a failed calculation, or with a message when the pair has no energy ratio (zeros).
    BOOL RecalcDaqData(LPCTSTR lpszLP, const int* pSwitches, int nCount, LPCTSTR lpszSource, LPCTSTR lpszResponse,
                       double* pOut, int nOut, CString& strMessage);
    // The local points measured on the subsystem by the first run that has any; 0 when none.
    int GetLocalPointCount(LPCTSTR lpszSubsystem);
    // The mean sound pressure level (dB re 2e-5 Pa) in the target over the experiments of the
    // source's set (of the mirrored pair's set when bMirror and the source has none); FALSE and
    // zeros when there is nothing to average. A run with a band not above 0 is left out.
    BOOL GetTargetSpl(LPCTSTR lpszSource, LPCTSTR lpszTarget, double* pOut, int nOut, BOOL bMirror);
    // Every run refreshes its data-availability flags.
    void RefreshDAQExperimentFlags();
    // Every SEA experiment sets the data folders of its runs by the flag.
    void SetDAQDataFolders(int nFlag);

    // ---- the symmetric copy (Symmetric.cpp) ----------------------------------------------------
    // For every SEA experiment of the per-source and general sets: the experiment on the
    // mirrored pair ("-L" and "-R" exchanged) is made in the set of the mirrored source, with
    // copies of its runs whose measured data are written to new files, renamed after the new
    // subsystems. The local points of the subsystems of the mirror table are exchanged in place
    // (the user target pairs, else 0-3 and 1-2 of each group of four). What exists already is
    // left as it is; a file already at a copy's path is kept and the copy not made. Runs not
    // made or written are named in the output pane; the number of such runs.
    int CopySymmetricExpData(const CHSEASubsystemTable& mirror);
    int CopySymmetricExpSet(CHSEAExpSet* pSource, CHSEAExpSet* pTarget, const CHSEASubsystemTable& mirror);
    int CopySymmetricDAQExperiments(CHSEAExp* pSource, CHSEAExp* pNew, const CHSEASubsystemTable& mirror);
    void MirrorLocalPoints(LPCTSTR lpszSubsystem, CExpProject* pProject);

    // ---- derived sets and the experiment switch (Derived.cpp) ---------------------------------
    // What the data set asks of the project it belongs to; installed by the application.
    struct CProjectHooks {
        // The project's target subsystems.
        void (*pGetTargetSubsystems)(CHSEASubsystemTable& table) = nullptr;
        // The names of the project's network subsystem list.
        void (*pGetNetworkNames)(CHSEASubsystemTable& table) = nullptr;
        // The index of the project's experimental data folder that new runs take.
        int (*pGetCurrentDataFolder)() = nullptr;
        // The number of structural input-subsystem groups of the project.
        int (*pGetStructureGroupCount)() = nullptr;
    };
    static CProjectHooks& ProjectHooks();
    // One collected entry of a band of the CLF/DLF matrix builder.
    struct CMedianEntry {
        int nColumn = 0;
        int nRow = 0;
        std::vector<double> values;
    };
    // Sets the Enable bit of the ER experiments (kind 72) of the per-source sets to the flag,
    // except those IsExcludedFromEnable keeps; nothing without a project parent.
    void EnableIEExperiments(int nFlag);
    // Whether the switch leaves the experiment alone: a subsystem 0 or 1 that is no input
    // subsystem, or a response connected to a target of model type 6.
    static BOOL IsExcludedFromEnable(const CHSEASubsystemTable& targets, const CHSEAExp* pExp);
    // The coherence of every per-source set's pairs as a temporary matrix over the ER matrix's
    // tables, written as text; 0 without an ER matrix.
    int WriteCoherenceTable(CStdioFile& file);
    // The mean coherence of the pair over its experiment's runs (column 1, or 3 for a pair
    // stored reversed); 0 when there is none.
    int GetPairCoherence(LPCTSTR lpszSource, LPCTSTR lpszResponse, double* pBuffer, BOOL bAll);
    int GetExpCoherence(CHSEAExp* pExp, int nColumn, double* pBuffer, BOOL bAll);
    // Per band, each entry's values reduced to their smoothed median into (band, row, column).
    static void StoreMedians(CHSEAMatrixFunction* pMatrix, const std::vector<std::vector<CMedianEntry>>& bands);
    // The network names whose model subsystem type is 6, sorted.
    static void GetCavitySubsystems(CHSEASubsystemTable& table);
    // The direct child of kind 64 as a vector spectrum, or null.
    CHSEAVectorFunction* GetCavityPressure();
    // "Cavity Pressure [T]" over the cavities for the first target T, when missing.
    void CreateCavityPressure();
    // The general data sets "Exp Structural ERs [T] (Group g)" of the current project (T its
    // first target, g = 1 .. its structural input groups): their count as "%d\n", then the text
    // form of each; FALSE as soon as one fails.
    BOOL WriteStructuralERGroups(CStdioFile& file);
    // Rebuilds the per-band flags of the measured pairs from the experiments' side flags (under
    // the plan view from the marks the plan list set, whether or not runs hold results).
    void UpdateMeasuredPairs();

    // ---- the ER matrix (ErMatrix.cpp) ---------------------------------------------------------
    CMultiMatrixFunction* GetErMatrix() const { return m_pErMatrix; }
    CHSEAMatrixFunction* GetErFlagMatrix() const { return m_pErFlags; }
    // Rebuilds both matrices; 0, or the last band's process method minus 2 when it is none of
    // 0, 1 and 2.
    int UpdateExpSEAData(BOOL bMarkOff, BOOL bMarkData, BOOL bMarkMulti);
    // The per-source sets' spectra, the ER matrix, then the IE sets' spectra.
    void RefreshSetSpectra();
    double GetEnergyRatioAt(LPCTSTR lpszSource, LPCTSTR lpszResponse, int nBand, BOOL bIgnoreFlags, BOOL bMirror);
    // The ER of the pair from the experiments (also with the side letters of both names
    // exchanged), else from the ER matrix (off marks ignored, mirror tried); it must be positive
    // in every band. 0 when none is, with the line "Experimental ER is not available [b/a]." in
    // the output window.
    int FindEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, double* pValues, int nCount);
    int GetSetEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszResponse, double* pOut, int n);

    // ---- IHSEAExperimentalData ----------------------------------------------------------------
    // The ER of the pair from the ER matrix (the flag -1 ends with 0 unless bIgnoreFlags),
    // mirrored when nMode asks and the values are not all positive, else from the experiments.
    int GetEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, BOOL bIgnoreFlags,
                       int nMode) override;
    CHSEAData* GetMeasuredDataSet() override { return this; }
    // A copy of the kind-31 child over the data set's table; a pair's values are zeroed in the
    // bands where its connection code (the data set's connection flags) is 16.
    CHSEAMatrixFunction* CopyClfDlfMatrix() override;
    // The ER matrix's text block (when built), then the per-source sets' in child order.
    BOOL WriteTargetErText(CStdioFile& file) override;
    // The unconnected list of the velocity ratios (GetExpVelocityRatios) as pairs.
    void GetUnconnectedMeasuredPairs(std::vector<std::pair<CString, CString>>& pairs) override;
    // The measured CLF spectrum of the pair (both directions) and the measured total-DLF
    // spectrum of a subsystem from the kind-31 matrix, made children of the data set; null
    // without a matrix or when it lacks a name.
    CHSEAClfFunction* GetClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver) override;
    CHSEADlfFunction* GetDlfFunction(LPCTSTR lpszSubsystem) override;

    // ---- measured loss factors (LossFactors.cpp) ------------------------------------------------
    // The measured subsystem list, the set spectra, the CLF/DLF matrix, the averaged Young's
    // modulus and the experimental modal density; 0 when a matrix was built but the modulus or
    // the modal density could not be.
    int RecalcExpData();
    // The elements a recalculation replaces (the CLF/DLF matrix, the modal densities, the
    // averaged Young's modulus), those that exist.
    void GetDerivedElements(std::vector<CMElement*>& list);
    void CollectMeasuredSubsystems();
    // The data set's band count, or 0 (message 1018) when a measured DLF has another.
    int CheckBandCounts();
    CHSEAMatrixFunction* BuildClfDlfMatrix();
    CHSEAVectorFunction* BuildAveragedYoungModulus();
    // The averaged Young's modulus child (by its name or its older name), or null.
    CHSEAVectorFunction* FindYoungModulus();
    // The modal densities of the plate subsystems from the averaged Young's modulus (ExpMd.cpp).
    CExpMdFunction* CreateExpModalDensity();
    // Reads of the measured CLF/DLF matrix; -3.4028234663852886e38 or 0 when it cannot answer.
    double GetDirectClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) override;
    int GetDirectClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount) override;
    CHSEAClfFunction* CreateDirectClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver) override;
    double GetTotalDlf(LPCTSTR lpszSubsystem, int nBand) override;
    int GetTotalDlfs(LPCTSTR lpszSubsystem, double* pValues, int nCount) override;
    CHSEADlfFunction* CreateTotalDlfFunction(LPCTSTR lpszSubsystem) override;
    // The sensor assignment gets a plan for every new name; then the connection flags.
    BOOL SetConnectionInfo(CHSEASubsystemTable* pTable) override;
    // 1 for measured pairs the model connects, 16 for measured pairs it does not.
    BOOL Recompute() override;
    // Removes the indirect part through b from the CLF a->b band by band; 0 at the first band
    // where it cannot (the bands before stay corrected). pnChanged, when given, receives the
    // number of bands corrected.
    int SubtractIndirectClf(LPCTSTR lpszA, LPCTSTR lpszB, LPCTSTR lpszC, int* pnChanged = nullptr);
    // Refreshes the experiments' masses and volumes (or recalculates them) after a model change.
    BOOL Update(CHSEAData* pData, int nFlag, CHSEAData* pSecond) override;

    // ---- multi-experiment CLFs and ERs (Multi.cpp) ---------------------------------------------
    int CalcMultiClfs(LPCTSTR lpszSource, CHSEASubsystemTable* pList, CHSEAData* pGeneral, BOOL bReverse,
                      BOOL bConnectedOnly);
    int CalcMultiErs(CHSEASubsystemTable* pList, CHSEAData* pGeneral, CHSEASubsystemTable* pExclude);
    int GetErForMultiCalc(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pOut, int n);
    void GetClfEstimate(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pOut, int n);
    // The passes a band of the multi-experiment calculation may take before it is left as it is
    // with a line in the output (500 unless changed).
    static int& MaxBandChecks();
    // Scales the ERs of a pair (both ways) by one factor so that their product is at most 0.9.
    static void LimitErProduct(double& dForward, double& dBackward);

    // ---- derived quantities and exports (Derived.cpp) ------------------------------------------
    // ER and VR hold one value per band of the data.
    struct CVelocityRatio {
        CString strSource, strReceiver;
        std::vector<double> ER;
        std::vector<double> VR;
    };
    // Two records per measured two-subsystem pair (the first experiment of a pair only), into the
    // connected or the unconnected list by the analytical model's connection in band 0: the ERs
    // both ways and the velocity ratios sqrt(C x ER) and sqrt(ER / C), C the stored mass (volume)
    // of slot 0 over that of slot 1. FALSE without a model.
    BOOL GetExpVelocityRatios(std::vector<CVelocityRatio>& connected, std::vector<CVelocityRatio>& unconnected);
    // out[i] = the number on line i of the text pad "ICGCLFS"; -3.4028234663852886e38 for an
    // empty or missing line or without the pad.
    void ReadTextPadValues(double* pOut, int n);
    // Appends the energy spectra of the ER runs whose slots 0 and 1 hold a and b (slot 0 for
    // a == b); the list's count.
    int GetPairEnergySpectra(LPCTSTR lpszA, LPCTSTR lpszB, std::vector<CHSEAVectorFunction*>& list);
    // The sound pressure levels in the cavity estimated from each structural subsystem connected
    // to it with the source excited ("Sectional SPLs of <cavity> [Src:<source>]", a child); null
    // when the cavity is not one of the imported model.
    CMultiVectorFunction* CalcSectionalSpls(LPCTSTR lpszSource, LPCTSTR lpszCavity);
    // Why CalcRealAndExpSpl made no spectrum, and the subsystem (or the source and the cavity of
    // a missing ER) it concerns.
    struct SplComparisonFault {
        enum EKind { kNone, kNoSource, kNotACavity, kNoIeEnergy, kNoEnergyRatio } nKind = kNone;
        CString strSubsystem, strCavity;
    };
    // The cavity's SPL from the IE experiments ("Real SPL") beside the one estimated from the
    // sources' IE energies and ERs ("Exp SPL"), a child named by 8000; null when a value is
    // missing, and then pFault (when given) says which.
    CMultiVectorFunction* CalcRealAndExpSpl(LPCTSTR lpszCavity, CHSEASubsystemTable* pSources,
                                            SplComparisonFault* pFault = nullptr);
    // The mean energy of the subsystem over the IE experiments with data; 0 when none has it.
    int GetIeEnergy(LPCTSTR lpszSubsystem, double* pOut, int n);
    // The sensor channels of every run of the project, one line per slot; FALSE when there is
    // no run or the file cannot be written.
    BOOL ExportChannelTable(LPCTSTR lpszPath);
    // Appends the listing of the experiment sets (general, per-source, IE) to the file; message
    // 8053 and FALSE when it cannot be opened.
    BOOL ExportExpSetText(LPCTSTR lpszPath);
    // After notice 7409 is answered with OK, clears the output pane and writes heading 7408 and a
    // line "ExpID-name<TAB>#number<TAB>file" for every measurement run at or below the element
    // whose data file name (wildcards allowed) matches no file in the default experimental data
    // folder or its subfolders. The count of runs listed; -1 when the notice was not confirmed.
    int ListMissingDataFiles(CMElement* pElement);

    // What the windows and views supply: the lines of a text pad element.
    struct CHooks {
        BOOL (*pGetTextLines)(CMElement* pPad, std::vector<CString>& lines) = nullptr;
    };
    static CHooks& Hooks();

    // What the automation members ask of the application: the main document recalculates the
    // experimental data without a message (1 done, 0 failed, -1 when there is no main document),
    // the main document is marked modified, and the user picks a subsystem.
    struct CDispatchHooks {
        int (*pRecalcMainDocument)() = nullptr;
        void (*pSetMainDocumentModified)() = nullptr;
        // The user picks a subsystem of the project with the prompt; FALSE when cancelled.
        BOOL (*pPickSubsystem)(LPCTSTR lpszPrompt, CString& strName) = nullptr;
    };
    static CDispatchHooks& DispatchHooks();
    // Reads the sensor database from the text file into a new database and takes it over only when
    // the whole file was read; FALSE leaves the database as it was.
    BOOL ImportSensorConfig(LPCTSTR lpszPath);

    // ---- files --------------------------------------------------------------------------------
    // The data set's text form, as the project's text export writes it: the header, then the
    // blocks of the measured CLF/DLF matrix, the modal densities, the averaged Young's modulus,
    // the ER matrix and the flag matrix, then the coherence table. 0 when the header or one of
    // the five blocks fails (the coherence table's own result does not count).
    BOOL WriteTextHeader(CStdioFile& file) override;
    // Schema 37; every older schema is read.
    void Serialize(CArchive& ar) override;

protected:
    // ---- automation (Dispatch.cpp) ------------------------------------------------------------
    IDispatch* AutoGetSensorProject();
    IDispatch* AutoGetAllTargetEnergy();
    IDispatch* AutoGetAllTargetEnergyType();
    IDispatch* AutoGetYoungModulus();
    IDispatch* AutoGetQtuChDB();
    IDispatch* AutoGetTreeNode();
    VARIANT AutoGetEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszResponse, const VARIANT& band, const VARIANT& ignore,
                               const VARIANT& fallback);
    VARIANT AutoGetInputEnergy(LPCTSTR lpszSource, LPCTSTR lpszResponse, const VARIANT& band, const VARIANT& kind,
                               const VARIANT& symmetric);
    BOOL AutoUpdateExpSEAData();
    VARIANT AutoGetExpPair(const VARIANT& a1, const VARIANT& a2, const VARIANT& a3, const VARIANT& a4,
                           const VARIANT& a5);
    BOOL AutoRecalcDaqData(LPCTSTR lpszSource, const VARIANT& points, LPCTSTR lpszResponse1, LPCTSTR lpszResponse2,
                           const VARIANT& result, const VARIANT& message);
    LONG AutoGetLocalPointCount(LPCTSTR lpszSubsystem);
    IDispatch* AutoFindExpData(LPCTSTR lpszSource, LPCTSTR lpszResponse, short nKind, const VARIANT& directed,
                               const VARIANT& option);
    IDispatch* AutoFindAllExpData(short nKind, const VARIANT& option);
    BOOL AutoExportSensorConfig(LPCTSTR lpszPath, LPCTSTR lpszVersion);
    BOOL AutoImportSensorConfig(LPCTSTR lpszPath);
    BOOL AutoExportSensorAssignment(LPCTSTR lpszPath, LPCTSTR lpszVersion);
    BOOL AutoImportSensorAssignment(LPCTSTR lpszPath);
    VARIANT AutoGetTargetSpl(LPCTSTR lpszSource, LPCTSTR lpszTarget, const VARIANT& band, const VARIANT& symmetric);
    IDispatch* AutoAddExpPair(LPCTSTR lpszSource, LPCTSTR lpszResponse, short nKind);
    VARIANT AutoGetExpEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszResponse, const VARIANT& band, const VARIANT& kind,
                                  const VARIANT& symmetric);
    BSTR AutoRecalcAllDaqData();
    BOOL AutoGetCheckExpData();
    void AutoSetCheckExpData(BOOL bFlag);
    CString AutoGetExpDatabaseFilePath();
    void AutoSetExpDatabaseFilePath(LPCTSTR lpsz);
    LONG AutoGetExpDatabaseMappingCount();
    void AutoSetExpDatabaseMappingCount(LONG n);
    LONG AutoGetExpDatabaseMappingIndex(LONG i);
    void AutoSetExpDatabaseMappingIndex(LONG i, LONG n);
    void AutoResetAllTargetEnergy(const VARIANT& off, const VARIANT& data, const VARIANT& multi);
    void AutoEnableSrcErExpPair(BOOL bFlag);
    void AutoEnableUserTargetLp(BOOL bFlag);
    void AutoSetUserTargetLp(const VARIANT& table);
    DECLARE_DISPATCH_MAP()

private:
    void Construct();
    CHSEAMatrixFunction* GetMeasuredMatrix();
    CHSEAVectorFunction* GetYoungModulus();
    void ReadChild(CArchive& ar);
    void ReadChildren(CArchive& ar);
    void ReadLegacyChildren(CArchive& ar);
    void BindChild(CMElement* pChild);
    void MoveCDExperimentsToNewSet();
    static void ReadIntArray(CArchive& ar, CTvArray<int>& array, DWORD n);

    CSensorProject* m_pSensorProject = nullptr;
    CMultiMatrixFunction* m_pErMatrix = nullptr;
    CHSEAMatrixFunction* m_pErFlags = nullptr;
    CQtuChDB* m_pChannelDB = nullptr;
    CTreeNode* m_pTreeRoot = nullptr;
    CQBXQtuListArray* m_pQtuLists = nullptr;
    CQBXSensorMapList* m_pPlans = nullptr;
    CSensorAssignment* m_pAssignment = nullptr;
    int m_nCheckFlag = 0;
    CString m_strDatabasePath;
    CTvArray<int> m_DatabaseMapping;
    CTvArray<int> m_UserTarget[3];
    int m_nUserTargetSwitch = 0;
    int m_nPlanView = 0;
    UINT m_nLoadedSchema = 37;
};

// Whether the two subsystems lie in the domain: 0 (or no project) any, 1 both acoustic, 2 both
// structural; other domains none.
BOOL IsSubsystemPairInDomain(LPCTSTR lpszName1, LPCTSTR lpszName2, int nDomain);
