// CHSEAProject: the project root element (kind 0, no parent, named after the project file).
// Its children are the project's data sets: the analytical SEA model (kind 1), the experimental
// SEA data (6), Hybrid SEA models (48), results (51), general data and databases. Besides them
// it keeps the options, the networks, the project subsystem table, the folders of the measured
// data, the subsystems the last model replacement added and removed, the info text of the
// program that last wrote the file, the project history and the input and target subsystems.
// The project is the application's current project from its construction to its destruction.
//
// File form (schema 15): the element part, the info text, the history, the networks, the
// children, the options, the data-set serial counter, the folder list, the added and removed
// subsystem tables and the input groups. Older schemas load with their conversions.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/AppState.h"
#include "core/MElement.h"
#include "core/SubsystemTable.h"

class CHSEAClfRatioDatabase;
class CHSEADlfAlphaDatabase;
class CASEAModelData;
class CHSEAData;
class CHSEADaqData;
class CHSEAExpSet;
class CHSEAGeneralData;
class CHSEAModelData;
class CHSEAResultData;
class CUpdateLog;
class CHSEAOptions;
class CHSEANetwork;
class CModelData;
class CModelSubsystem;
class CModelSubsystemSet;
class COctaveManager;
class CProjectHistory;
class CSEAModelData;
class CArchive;
class CStdioFile;
class CTrimDatabase;
struct VARIANT;
class IHSEAResultData;
class IOctaveManager;
class ISubsystemTable;

inline constexpr IID IID_IProject = MakeGuid("{C75AAC35-7C0A-46A3-8579-132A2AA7F22C}");
inline constexpr IID DIID_Project = MakeGuid("{856DC755-4C29-4082-BC32-BCE6F68AE8EE}");

// The project root's dual interface, in its slot order after IDispatch (the first four slots
// answer E_UNEXPECTED).
class IProject : public IDispatch {
public:
    STDMETHOD(Reserved1)() PURE;
    STDMETHOD(Reserved2)() PURE;
    STDMETHOD(Reserved3)() PURE;
    STDMETHOD(Reserved4)() PURE;
    STDMETHOD(get_Options)(IDispatch** ppOptions) PURE;
    STDMETHOD(get_Subsystems)(VARIANT unused, ISubsystemTable** ppTable) PURE;
    STDMETHOD(get_OctaveManager)(IOctaveManager** ppBands) PURE;
    STDMETHOD(get_ASEAModelData)(IElementList** ppList) PURE;
    STDMETHOD(get_ExpSEAData)(IElementList** ppList) PURE;
    STDMETHOD(get_HSEAModelData)(IElementList** ppList) PURE;
    STDMETHOD(get_ResultData)(IDispatch* pModel, IElementList** ppList) PURE;
    STDMETHOD(get_ModelFileType)(LONG* pType) PURE;
    STDMETHOD(IsSubsystem)(BSTR name, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(IsStructure)(BSTR name, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(IsAcoustic)(BSTR name, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(IsConnected)(BSTR first, BSTR second, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(IsSourceSubsystem)(BSTR name, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(IsInputSubsystem)(BSTR name, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(AddWaveSign)(BSTR name, VARIANT unused, BSTR* pResult) PURE;
    STDMETHOD(RemoveWaveSign)(BSTR name, BSTR* pResult) PURE;
    STDMETHOD(Create1WResult)(IDispatch* pModel, BSTR subsystem, VARIANT oneWatt, VARIANT add,
                              IHSEAResultData** ppResult) PURE;
    STDMETHOD(ImportData)(BSTR path, VARIANT binary, VARIANT* pResult) PURE;
    STDMETHOD(ExportData)(BSTR path, IDispatch* pData, VARIANT binary, VARIANT* pResult) PURE;
    STDMETHOD(RecalcDaqData)(BSTR a, VARIANT flags, BSTR b, BSTR c, VARIANT* pValues, VARIANT* pText,
                             VARIANT_BOOL* pResult) PURE;
    STDMETHOD(GetLocalPointCount)(BSTR name, LONG* pCount) PURE;
    STDMETHOD(IsTargetSubsystem)(BSTR name, VARIANT_BOOL* pResult) PURE;

protected:
    ~IProject() = default;
};

class CHSEAProject : public CMElement {
    DECLARE_SERIAL(CHSEAProject)
public:
    class CIPSSList;
    enum { kSchema = 15 };

    CHSEAProject();
    // The option is accepted and not used.
    explicit CHSEAProject(LPCTSTR lpszName, int nOption = 0);
    ~CHSEAProject() override;

    CHSEAOptions* GetOptions() const { return m_pOptions.get(); }
    // The subsystem names of the imported model, handed to every data set.
    CHSEASubsystemTable& GetSubsystemTable() { return m_SubsystemTable; }
    // The info text read from the file (empty in a new project): key=value pieces ended by ";".
    const CString& GetInfoText() const { return m_strInfoText; }
    // The current generation of the project history.
    CProjectHistory* GetHistory() const { return m_pHistory; }
    CIPSSList* GetInputGroups() const { return m_pInputGroups.get(); }

    // ---- the data sets ------------------------------------------------------------------------------
    // The analytical SEA model (child of kind 1); message 7016 when missing and bReport.
    CASEAModelData* GetASEAModelData(BOOL bReport);
    // The experimental SEA data (child of kind 6); message 7257 when missing and bReport.
    CHSEADaqData* GetDAQData(BOOL bReport) const;
    // The multi-experiment CLFs to the source (general data of kind 95, "%s to [%s]" of 7572):
    // appended and given in out on success; FALSE (out null) without experimental data (7257),
    // with an empty table or when the calculation fails.
    BOOL CalcMultiExpClfs(LPCTSTR lpszSource, CHSEASubsystemTable* pTable, BOOL bOption, CHSEAGeneralData*& pOut,
                          BOOL bExtra);
    // The multi-experiment ERs (general data of kind 93, named by 7573) of the table's
    // subsystems, the sources in pExclude left out; the ER matrix is then rebuilt. FALSE with
    // fewer than two subsystems or without experimental data.
    BOOL CalcMultiExpERs(CHSEASubsystemTable* pTable, CHSEAGeneralData*& pOut, CHSEASubsystemTable* pExclude);
    // The analytical model's imported model.
    CModelData* GetModelData(BOOL bReport);
    CModelSubsystemSet* GetModelSubsystemSet();
    int GetModelSubsystemCount(int nFilter);
    // The SEA model child with that serial number; message 8071 when missing and bReport.
    CSEAModelData* FindSEAModel(int nSerial, BOOL bReport);
    // Empties the list, then adds every result child (kind 51) of the model.
    void GetResultsOfModel(CSEAModelData* pModel, CMElementList& list);
    // Every SEA model child whose update flag is 1; gives the list's count.
    int GetUpdatedModels(CMElementList& list);
    void SetModelsUpdateFlag(int nValue);
    // TRUE when the first subsystem of the project's first SEA model that has subsystems is of
    // wave class 2: the project's models then name flexural and acoustic waves only.
    BOOL UsesFlexuralWaveNames();
    // Empties the list; adds the element named by string 8162 with each target subsystem.
    BOOL FindTargetElements(CMElementList& list);

    // ---- subsystems of the imported model ------------------------------------------------------
    // The imported model's subsystem of that name (any wave suffix removed).
    CModelSubsystem* FindModelSubsystem(CString& strName, BOOL bReport, BOOL bWriteBack);
    // Whether the imported model has a subsystem of that name (exact, without wave suffix); its
    // type in *pnType. Without imported model the installed lookup answers.
    BOOL FindModelSubsystem(LPCTSTR lpszName, int* pnType = nullptr) const;
    // Answers for the subsystems while the project has no imported model (tests and tools that
    // build data sets without one). An empty lookup removes it.
    using ModelSubsystemLookup = std::function<BOOL(const CString& strName, int& nType)>;
    void SetModelSubsystemLookup(ModelSubsystemLookup lookup) { m_ModelSubsystemLookup = std::move(lookup); }
    // The type of the imported model's subsystem of that name (any wave suffix removed), -1
    // when there is none (the name is then left alone). With bAppend the name becomes the
    // subsystem's name with its wave sign ("-F" below type 5, "-" from 5 on).
    int GetSubsystemType(CString& strName, BOOL bAppend) const;
    BOOL IsSubsystem(LPCTSTR lpszName) const;
    BOOL IsStructure(LPCTSTR lpszName) const;   // types 0 to 4
    BOOL IsAcoustic(LPCTSTR lpszName) const;    // types 5 and above
    // The connection flag of the pair in band 0 of the analytical model. Without analytical
    // model the installed lookup answers (names without wave suffix).
    BOOL IsConnected(LPCTSTR lpszFirst, LPCTSTR lpszSecond) const;
    using ModelConnectionLookup = std::function<BOOL(const CString& strFirst, const CString& strSecond)>;
    void SetModelConnectionLookup(ModelConnectionLookup lookup) { m_ModelConnectionLookup = std::move(lookup); }
    void GetConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable& table, BYTE nFlags);
    // The connected subsystems, then by type: filter 5 drops type 6, 8 keeps type 6 only, any
    // other value t keeps type t only.
    void GetConnectedSubsystemsOfType(LPCTSTR lpszName, CHSEASubsystemTable& table, int nFilter);
    // The imported model's bands; the project's own band set while it has no imported model.
    COctaveManager* GetOctaveManager() const;
    // Domain type and first and last centre; -1, 0, 0 without bands.
    void GetBandInfo(int& nDomain, double& dFirst, double& dLast) const;

    // ---- networks (names compared exactly) ----------------------------------------------------------
    int GetNetworkCount() const { return static_cast<int>(m_Networks.size()); }
    CHSEANetwork* GetNetwork(int i) const { return m_Networks.at(static_cast<std::size_t>(i)); }
    CHSEANetwork* FindNetwork(LPCTSTR lpszName) const;
    // The network of that name, made for a subsystem of the imported model when missing; null
    // when the name is no subsystem.
    CHSEANetwork* AddNetwork(LPCTSTR lpszName);
    BOOL RemoveNetwork(LPCTSTR lpszName);
    BOOL CloseNetworkWindow(LPCTSTR lpszName);
    void GetNetworkNames(CHSEASubsystemTable& table, BOOL bWithWaveSigns) const;
    BOOL IsNetworkSubsystem(LPCTSTR lpszName) const;

    // ---- folders of the measured data --------------------------------------------------------------
    BOOL HasExpDataFolders() const { return !m_ExpDataFolders.empty(); }
    int GetExpDataFolderCount() const { return static_cast<int>(m_ExpDataFolders.size()); }
    CString GetExpDataFolder(int i) const;
    void SetExpDataFolder(int i, LPCTSTR lpszPath);
    void AddExpDataFolder(LPCTSTR lpszPath) { m_ExpDataFolders.emplace_back(lpszPath); }
    void RemoveLastExpDataFolder() {
        if (!m_ExpDataFolders.empty()) m_ExpDataFolders.pop_back();
    }

    // ---- subsystem tables -----------------------------------------------------------------------
    void RefreshSubsystemTable();
    void UpdateSubsystemTables();
    CHSEASubsystemTable* GetAddedSubsystems() const { return m_pAddedSubsystems; }
    CHSEASubsystemTable* GetRemovedSubsystems() const { return m_pRemovedSubsystems; }
    // Copies the table (made when absent); a null table removes the member.
    void SetAddedSubsystems(const CHSEASubsystemTable* pTable);
    void SetRemovedSubsystems(const CHSEASubsystemTable* pTable);

    // Adds to onlyInA every name of a's subsystem table that b's lacks and to onlyInB every name
    // of b's that a's lacks (exact names, in table order). FALSE, adding nothing, when a or b is
    // missing, both are one data set, either has no table or both share one.
    static BOOL CompareSubsystems(CHSEAData* pA, CHSEAData* pB, CHSEASubsystemTable& onlyInA,
                                  CHSEASubsystemTable& onlyInB);
    // Imports a new analytical model from the source the application gives and puts it in place
    // of the project's one. With bAsk, when the subsystems differ, the replace-model confirmation
    // decides: Cancel discards the new model and leaves the project as it was; keeping the old
    // model makes it take over the new model's imported model and loss factors. Without bAsk,
    // bReplace decides. A replacement records the names only the new model has and those only
    // the old one had as the project's added and removed subsystems. Gives the project's
    // analytical model afterwards; null (the project unchanged) without an analytical model,
    // when the import fails or when the user cancels.
    CASEAModelData* ReplaceAnalyticalModel(BOOL bAsk, BOOL bReplace);

    // ---- input and target subsystems ----------------------------------------------------------
    // All input subsystems; with wave signs each name gets the sign of its subsystem type.
    void GetInputSubsystemList(CHSEASubsystemTable& table, BOOL bWithWaveSigns) const;
    BOOL IsInputSubsystem(LPCTSTR lpszName) const;
    BOOL IsTargetSubsystem(LPCTSTR lpszName) const;

    // ---- solving, merging, recalculation ------------------------------------------------------
    // A new result of the model for the input powers of the data set (a general data set of
    // type 5), solved; with bAdd appended and announced (hint 2002), with bLog a "Solve" line.
    // With bAdd FALSE the caller owns the result's only reference. Null on failure.
    CHSEAResultData* Solve(CSEAModelData* pModel, CHSEAData* pDataSet, BOOL bAdd, BOOL bLog, BOOL bShowProgress);
    // A result with 1 W at the subsystem: with bOneWatt a plain "Result" solved by the second
    // solve entry, else a result of that source named by string 8086. Null on failure.
    CHSEAResultData* Create1WResult(CSEAModelData* pModel, LPCTSTR lpszSubsystem, BOOL bOneWatt, BOOL bAdd,
                                    BOOL bLog, BOOL bSolveArgument);
    // A new list (the caller owns it): the SEA model, then the data sets by merge order.
    CMElementList* GetMergeList();
    CHSEAResultData* CreateMergedResult(CMElementList* pList);
    CHSEAModelData* CreateMergedModel(CMElementList* pList, BOOL bAsk);
    // Applies the log (or, without bApply, keeps it as made already), checks the model and
    // recalculates its results with bRecalc. TRUE when the model took the log.
    BOOL UpdateModel(CSEAModelData* pModel, CUpdateLog* pLog, BOOL bApply, BOOL bRecalc);
    BOOL UpdateModelFromMergeList(CMElementList* pList);
    // Solves again the model's results that recalculate automatically; FALSE when a solve failed.
    BOOL RecalcResultsOfModel(CSEAModelData* pModel, BOOL bMultiInputPower);
    // Solves again the results (of the model, or all) whose model was updated; FALSE when there
    // was none or a solve failed.
    BOOL RecalcResults(CSEAModelData* pModel);
    BOOL CalcInputPower(CHSEAGeneralData* pData, CSEAModelData* pModel);
    // The input powers of the data set from a new Hybrid SEA model made from the model for real
    // inputs ("%s (for Real Inputs)", default settings, the model's update model type),
    // prepared and appended to the project; the messages and command log of CalcInputPower.
    // FALSE, nothing added, when either is missing or the preparation fails.
    BOOL CalcInputPowerForRealInputs(CHSEAGeneralData* pData, CSEAModelData* pModel);
    // Hands the first target subsystem and the input subsystems to the model's preparation for
    // real inputs when the project has both; TRUE also when it has neither.
    BOOL PrepareRealInputModel(CHSEAModelData* pModel);

    // ---- the self-adjusting databases ---------------------------------------------------------
    // The child of kind 37 (44) of the database class; null when the project has none.
    CHSEAClfRatioDatabase* GetClfRatioDatabase();
    CHSEADlfAlphaDatabase* GetDlfAlphaDatabase();

    // ---- the acoustic input pairs of the interior models ---------------------------------------
    // Every Hybrid SEA model child that carries no exterior model has the couplings between
    // the acoustic input subsystems reset (ResetSubsystemPairsInModel); the number of models.
    int ResetPairsOfInteriorModels();

    // ---- couplings of the models after loading ------------------------------------------------
    // The names of the project subsystem table that are centre names.
    void GetCentreSubsystems(CHSEASubsystemTable& table) const;
    // Whether the structure has no band-0 connection to any of the centre subsystems.
    BOOL IsFreeOfCentreConnections(LPCTSTR lpszName, const CHSEASubsystemTable& centres);
    // Disconnects connected input pairs of the analytical model (update model type 2 only):
    // structure pairs always, a structure and a cavity when the structure is free of centre
    // connections; two cavities stay connected.
    void DisconnectInputPairs();
    // Gives the Hybrid SEA model a CLF of 1e-20 where it couples a pair that the analytical
    // model does not, and marks it for recalculation.
    void SuppressMissingCouplings(CSEAModelData* pAnalytical, CSEAModelData* pHybrid);
    void AlignCouplingsWithAnalyticalModel();
    // Every Hybrid SEA model child appends its report of faulty loss factors (negative CLFs) to
    // the text; TRUE when none reported anything.
    BOOL CheckModelsForErrors(CString& strText);

    // ---- data sets in and out ----------------------------------------------------------------------
    // The kind table: the kinds a data set may have in a text file, with their default names.
    static int GetKindTableCount();
    static int GetKindTableCode(int i);
    static LPCTSTR GetKindTableName(int i);
    // Writes the data set as an element file (bBinary) or as a text file with the "#@" header
    // (Hybrid SEA models followed by their input-output sections). FALSE for a null element or
    // when the file cannot be written; the command log records "Export data".
    BOOL ExportData(LPCTSTR lpszPath, CMElement* pElement, BOOL bBinary);
    // Reads a data set from an element file or a text file and adds it to the project; null
    // when nothing could be read (an element file that is damaged or holds anything but a data
    // set is refused with message 8042, and nothing of it stays).
    CMElement* ImportData(LPCTSTR lpszPath, BOOL bBinary);
    // A copy of the element that joins the project under a unique name; null on failure.
    CMElement* DuplicateData(CMElement* pElement);
    // The kind name of the element's kind; "" when the kind is not in the kind table.
    CString GetDefaultDataName(CMElement* pElement) const;
    // A new empty data set of the kind (exact name), owned by the project and not yet added;
    // null for a name not in the table and for the kinds a text cannot make (6, 37, 44).
    CHSEAData* CreateDataByKindName(LPCTSTR lpszKindName);
    // While a child of the project has the data set's name, the name loses its last "~" and
    // what follows and takes "~n" with n counting up from nFirst.
    using CMElement::MakeUniqueName;
    void MakeUniqueName(CHSEAData* pData, int nFirst);
    // An imported general data set loses what the imported model lacks; a Hybrid SEA model takes
    // the update model type.
    void CheckImportedData(CHSEAData* pData);
    void EliminateNonexistentSubsystems(CHSEAGeneralData* pData, CMElement* pProject);
    void EliminateNonexistentClfs(CHSEAGeneralData* pData, CMElement* pProject);
    void AdoptUpdateModelType(CHSEAModelData* pModel);
    BOOL WriteElementArchive(CArchive& ar, CMElement* pElement);
    // One data set (or, for an element file of an experiment set, one experiment set) read
    // from the archive and added; null on failure.
    CMElement* ReadElementArchive(CArchive& ar, BOOL bExpSet = FALSE);
    // The experiment set read from an element file joins the experimental data. Beside a set of
    // the same subsystem the user is asked: Yes replaces that set, No (and a quiet request) keeps
    // it and names the imported set uniquely. Without experimental data it is released and null
    // returned.
    CMElement* AddReadExpSet(CHSEAExpSet* pSet);
    // The experimental data follow a replaced analytical model: re-linked from the old to the
    // new model and recalculated.
    void RelinkExpData(CASEAModelData* pOld, CASEAModelData* pNew);
    // New serial numbers for the data sets of an element read from a file, with the results
    // of the file re-pointed to their models' new numbers.
    static void RenewSerialNumbers(CHSEAData* pData);
    CMElement* ImportBinaryData(LPCTSTR lpszPath);
    CMElement* ImportTextData(LPCTSTR lpszPath);

    // ---- the external module's macros ---------------------------------------------------------
    // Runs one macro of the external module with the element (the project, or the model that the
    // model update works on) as argument 1 and, when given, a file name as argument 2: the
    // module's registry name, its default macro name. FALSE when it could not run; otherwise the
    // macro's return value in the result. Installed by whatever hosts the macros; without one no
    // macro runs.
    using ExternalMacroRunner = BOOL (*)(LPCTSTR lpszModule, LPCTSTR lpszDefaultMacro, CMElement* pElement,
                                         LPCTSTR lpszFile, VARIANT& result);
    static ExternalMacroRunner SetExternalMacroRunner(ExternalMacroRunner pRunner);
    // Whether a macro host is installed, so that the macros can run at all.
    static BOOL HasExternalMacroRunner();
    BOOL RunUpdateModelMacro();
    // External module 0 with the model as argument 1: the macro's Boolean answer, FALSE when it
    // cannot run.
    BOOL RunModelUpdateModule(CHSEAModelData* pModel);
    BOOL RunImportLpTableMacro();
    // One run per file; TRUE when any run returned TRUE.
    BOOL RunImportDataMacro(const std::vector<CString>& files);

    // ---- model derivation and upkeep ----------------------------------------------------------
    // The project changes to the new bands: process methods, every spectrum and every data set.
    void SetBands(COctaveManager* pBands);
    // Carries the options' per-band process methods over to the new bands: a band whose centre
    // exists in the old bands keeps its method, another takes the method of the old band at its
    // nominal centre, else that of the nearest old band kept, else 0.
    void RemapProcessMethods(COctaveManager* pBands);
    // The Hybrid SEA model for new trims: three data sets of the trims' loss factors and a model
    // merged from them; all join the project, or none does. Null on failure.
    CHSEAModelData* CreateNewTrimModel(CSEAModelData* pModel, CTrimDatabase* pNewTrims, BOOL bFine);
    // Every Hybrid SEA model takes the new analytical model (scaled, merged, corrected); a model
    // that refuses is reported (7384) and left as it was. FALSE only for a null new model.
    BOOL MergeModelsWithNewAnalyticalModel(CASEAModelData* pNew, CASEAModelData* pOld, int nFlag);
    BOOL MergeModelWithAnalyticalModel(CHSEAModelData* pModel, LPCTSTR lpszMassVolumeFile);
    // Zeroes the global CLFs (kind 83) between pairs of which neither is an input subsystem.
    void ClearNonInputGlobalClfs();
    // The experimental data's loss factors applied to the model for the band (-1: all bands):
    // maximum CLFs re-created, CLF correction, measured total DLFs, measured modal densities.
    // FALSE (the first failing step reported) without experimental data or its parts, for a
    // model that is no Hybrid SEA model, when no CLF correction tool is installed (reported,
    // nothing applied), or when a step fails.
    BOOL ApplyExperimentalData(CHSEAModelData* pModel, int nBand);
    // The transmission CLFs of the model for the two parameters, reported into the open file;
    // FALSE without a model or file, or when the model cannot calculate them.
    BOOL CalcTransmissionClfs(CHSEAModelData* pModel, LPCTSTR lpszFirst, LPCTSTR lpszSecond, CStdioFile* pFile);
    // 2 when the networks name as many "-L" as "-R" subsystems (also without networks), else 0.
    int CheckNetworkSides() const;

    // ---- history -------------------------------------------------------------------------------
    // The history becomes this program's (name, kind 3, version); with a readable file its path
    // and file times, else the times are now.
    void InitHistory(LPCTSTR lpszPath);
    // Saving under another base name than the current one puts a new generation on top;
    // otherwise the current generation takes the version, the path and the time now.
    void UpdateHistoryOnSave(LPCTSTR lpszPath);
    // The info text that storing writes: program name, file and product version, file time.
    static CString MakeInfoText();

    // Reports its progress to the main window: "Storing..." or "Loading...", a step per child.
    void Serialize(CArchive& ar) override;

    // ---- automation (HSEAProjectAutomation.cpp; dispatch-map order gives the DISPIDs 1 to 41) ----
    // The generic command: "EliminateNonexistentSubsystems" and "EliminateNonexistentClfs" (any
    // case) with a general data set; other commands do nothing. An empty VARIANT.
    VARIANT Do(LPCTSTR lpszCommand, VARIANT* p1, VARIANT* p2, VARIANT* p3, VARIANT* p4, VARIANT* p5, VARIANT* p6,
               VARIANT* p7, VARIANT* p8, VARIANT* p9, VARIANT* p10, VARIANT* p11, VARIANT* p12, VARIANT* p13,
               VARIANT* p14, VARIANT* p15, VARIANT* p16, VARIANT* p17, VARIANT* p18, VARIANT* p19,
               VARIANT* p20) override;
    IDispatch* AutoGetOptions();
    IDispatch* AutoGetSubsystems(const VARIANT& unused);
    IDispatch* AutoGetOctaveManager();
    IDispatch* AutoGetASEAModelData();
    IDispatch* AutoGetExpSEAData();
    IDispatch* AutoGetHSEAModelData();
    IDispatch* AutoGetDAQData();
    IDispatch* AutoGetResultData(IDispatch* pModel);
    IDispatch* AutoGetProjectHistory();
    IDispatch* AutoGetCalcPlateProps();
    BOOL AutoIsSubsystem(LPCTSTR lpszName);
    BOOL AutoIsStructure(LPCTSTR lpszName);
    BOOL AutoIsAcoustic(LPCTSTR lpszName);
    BOOL AutoIsConnected(LPCTSTR lpszFirst, LPCTSTR lpszSecond);
    BOOL AutoIsSourceSubsystem(LPCTSTR lpszName);
    BOOL AutoIsInputSubsystem(LPCTSTR lpszName);
    CString AutoAddWaveSign(LPCTSTR lpszName, const VARIANT& unused);
    CString AutoRemoveWaveSign(LPCTSTR lpszName);
    IDispatch* AutoCreate1WResult(IDispatch* pModel, LPCTSTR lpszSubsystem, const VARIANT& oneWatt,
                                  const VARIANT& add);
    VARIANT AutoImportData(LPCTSTR lpszPath, const VARIANT& binary);
    VARIANT AutoExportData(LPCTSTR lpszPath, IDispatch* pData, const VARIANT& binary);
    BOOL AutoRecalcDaqData(LPCTSTR lpszA, const VARIANT& flags, LPCTSTR lpszB, LPCTSTR lpszC, VARIANT* pValues,
                           VARIANT* pText);
    LONG AutoGetLocalPointCount(LPCTSTR lpszName);
    LONG AutoGetModelFileType();
    BOOL AutoIsTargetSubsystem(LPCTSTR lpszName);
    CString AutoGetMainTargetSubsystem();
    IDispatch* AutoGetTargetSubsystemList();
    BOOL AutoCopyModelClf(const VARIANT& source, const VARIANT& destination, LPCTSTR lpszA, LPCTSTR lpszB,
                          LONG nBand);
    BOOL AutoCopyModelTDlf(const VARIANT& source, const VARIANT& destination, LPCTSTR lpszName, LONG nBand);
    BOOL AutoCopyModelIDlf(const VARIANT& source, const VARIANT& destination, LPCTSTR lpszName, LONG nBand);
    double AutoGetPlateMass(LPCTSTR lpszName);
    double AutoGetPlateArea(LPCTSTR lpszName);
    double AutoGetCavityVolume(LPCTSTR lpszName);
    double AutoGetCavitySurfaceArea(LPCTSTR lpszName);
    IDispatch* AutoGetNetworkSubsystemList(LPCTSTR lpszNetwork);
    IDispatch* AutoSolve(IDispatch* pModel, const VARIANT& dataSet, const VARIANT& add);
    BOOL AutoAddNetwork(LPCTSTR lpszName);
    IDispatch* AutoGetInputSubsystemList(short nKind);
    void AutoAddTargetSubsystem(LPCTSTR lpszName);
    void AutoRemoveTargetSubsystem(LPCTSTR lpszName);
    void AutoClearTargetSubsystems();

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualHSEAProject, IProject)
        STDMETHOD(Reserved1)() override { return E_UNEXPECTED; }
        STDMETHOD(Reserved2)() override { return E_UNEXPECTED; }
        STDMETHOD(Reserved3)() override { return E_UNEXPECTED; }
        STDMETHOD(Reserved4)() override { return E_UNEXPECTED; }
        STDMETHOD(get_Options)(IDispatch** ppOptions) override;
        STDMETHOD(get_Subsystems)(VARIANT unused, ISubsystemTable** ppTable) override;
        STDMETHOD(get_OctaveManager)(IOctaveManager** ppBands) override;
        STDMETHOD(get_ASEAModelData)(IElementList** ppList) override;
        STDMETHOD(get_ExpSEAData)(IElementList** ppList) override;
        STDMETHOD(get_HSEAModelData)(IElementList** ppList) override;
        STDMETHOD(get_ResultData)(IDispatch* pModel, IElementList** ppList) override;
        STDMETHOD(get_ModelFileType)(LONG* pType) override;
        STDMETHOD(IsSubsystem)(BSTR name, VARIANT_BOOL* pResult) override;
        STDMETHOD(IsStructure)(BSTR name, VARIANT_BOOL* pResult) override;
        STDMETHOD(IsAcoustic)(BSTR name, VARIANT_BOOL* pResult) override;
        STDMETHOD(IsConnected)(BSTR first, BSTR second, VARIANT_BOOL* pResult) override;
        STDMETHOD(IsSourceSubsystem)(BSTR name, VARIANT_BOOL* pResult) override;
        STDMETHOD(IsInputSubsystem)(BSTR name, VARIANT_BOOL* pResult) override;
        STDMETHOD(AddWaveSign)(BSTR name, VARIANT unused, BSTR* pResult) override;
        STDMETHOD(RemoveWaveSign)(BSTR name, BSTR* pResult) override;
        STDMETHOD(Create1WResult)(IDispatch* pModel, BSTR subsystem, VARIANT oneWatt, VARIANT add,
                                  IHSEAResultData** ppResult) override;
        STDMETHOD(ImportData)(BSTR path, VARIANT binary, VARIANT* pResult) override;
        STDMETHOD(ExportData)(BSTR path, IDispatch* pData, VARIANT binary, VARIANT* pResult) override;
        STDMETHOD(RecalcDaqData)(BSTR a, VARIANT flags, BSTR b, BSTR c, VARIANT* pValues, VARIANT* pText,
                                 VARIANT_BOOL* pResult) override;
        STDMETHOD(GetLocalPointCount)(BSTR name, LONG* pCount) override;
        STDMETHOD(IsTargetSubsystem)(BSTR name, VARIANT_BOOL* pResult) override;
    END_DUAL_INTERFACE_PART(DualHSEAProject)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IProject)

    // The SEA-model argument of the copy members: an object or a name of a descendant.
    CSEAModelData* ModelArgument(const VARIANT& v, int nPosition);
    BOOL CopyModelValues(const VARIANT& source, const VARIANT& destination, LPCTSTR lpszA, LPCTSTR lpszB,
                         LONG nBand, int nKind, int nBandPosition);

protected:
    void OnChildSerialized() override;

private:
    struct ReleaseTable {
        void operator()(CHSEASubsystemTable* p) const;
    };
    struct ReleaseOptions {
        void operator()(CHSEAOptions* p) const;
    };
    void Construct();
    void DeleteNetworks();
    void SetTable(CHSEASubsystemTable*& pMember, const CHSEASubsystemTable* pTable);
    void LoadFolders(CArchive& ar, UINT nSchema);
    void LoadInputGroups(CArchive& ar, UINT nSchema);
    // Files of schema 4 and below: an "Analytical SEA Data" set among the direct children
    // becomes the project's analytical model (CASEAModelData::ConvertFromAnalyticalData) and is
    // deleted.
    void ConvertLegacyAnalyticalData();
    // Schemas 4 and below: every result carries the model it was solved with; each becomes a
    // Hybrid SEA model of its own, appended after the children (the results stay).
    void ConvertLegacyResults();

    std::unique_ptr<CHSEAOptions, ReleaseOptions> m_pOptions;
    std::vector<CHSEANetwork*> m_Networks;          // owned
    CHSEASubsystemTable m_SubsystemTable;
    std::vector<CString> m_ExpDataFolders;
    CHSEASubsystemTable* m_pAddedSubsystems = nullptr;    // one reference
    CHSEASubsystemTable* m_pRemovedSubsystems = nullptr;  // one reference
    CString m_strInfoText;
    CProjectHistory* m_pHistory = nullptr;          // one reference
    std::unique_ptr<CIPSSList> m_pInputGroups;
    ModelSubsystemLookup m_ModelSubsystemLookup;
    ModelConnectionLookup m_ModelConnectionLookup;
    COctaveManager* m_pOctaveManager = nullptr;     // one reference; the bands without imported model
};

// The free functions on the current project (IsProjectSubsystem, GetNameWithWaveSign, ...) are
// declared with the application's in OrvaneApp.h.
