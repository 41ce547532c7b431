// CDAQExperiment: one measurement experiment: the subsystems measured together (up to four
// slots, the first the excited one), the sensors and local points of each slot, the masses or
// volumes, the calculation options, the hardware inventory used, the measurement status of each
// source, the descriptive texts, and the rules by which it names and finds its .daq data file.
//
// The experiment's measured data (the measured project) are an element of their own that a
// later layer supplies; this class holds it while it is loaded.
#pragma once

#include <vector>

#include "core/MElement.h"
#include "platform/com/AutomationDecl.h"
#include "platform/base/String.h"
#include "platform/base/Time.h"

class CArchive;
class CDAQOptions;
class CDocument;
class CHSEAClfFunction;
class CHSEADlfFunction;
class CHSEASubsystemTable;
class CHSEAVectorFunction;
class CMultiMatrixFunction;
class CMultiVectorFunction;
class IExpSEAResults;
class COctaveManager;
class CQbxQtuChMgr;
class CSensorGroup;
class CStringList;
class CWnd;

class CDAQExperiment : public CMElement {
    DECLARE_SERIAL(CDAQExperiment)
public:
    enum { kSlotCount = 4, kResultTableCount = 5 };

    // The hooks of the layers above: the measured project's factory, the choice among several
    // data files, and whether an archive's document is a measurement document.
    struct CHooks {
        // A new, empty measured project (name, owning experiment); null when none can be made.
        CMElement* (*pCreateProject)(LPCTSTR lpszName, CDAQExperiment* pOwner) = nullptr;
        // The index of the chosen path, or -1 when the user cancels.
        int (*pChooseDataFile)(const std::vector<CString>& paths) = nullptr;
        // Without it, a document of the class named "CExpDoc" (or derived) is one.
        BOOL (*pIsMeasurementDocument)(CDocument* pDocument) = nullptr;
    };
    static CHooks& Hooks();

    CDAQExperiment();  // for loading: empty name, no parent, kind -1
    CDAQExperiment(LPCTSTR lpszName, CMElement* pParent, int nKind);
    CDAQExperiment(int nSerialNumber, CMElement* pParent, int nKind);
    ~CDAQExperiment() override;

    // ---- subsystem slots and counts -----------------------------------------------------------
    // 1 when the first two names are equal (also both empty); otherwise the non-empty names from
    // slot 0 on, up to the first empty one.
    int GetSubsystemCount() const;
    int GetStructureSubsystemCount() const;
    int GetAcousticSubsystemCount() const;
    // 8 (acoustic) when the model's type code of the slot's subsystem is above 4, else 5.
    int GetSubsystemType(int i) const;
    // Empty for a slot outside 0..3; setting one is ignored.
    CString GetSubsystemName(int i) const;
    void SetSubsystemName(int i, LPCTSTR lpszName);
    int GetSubsystemIndex(LPCTSTR lpszName) const;
    // 0, 1 or 2 by the type code; -1 for any other code.
    int GetExpType() const;
    int GetSourceCount() const;
    int GetMaxLocalPointCount() const;
    int GetExcitationCount(int nSource) const;
    int GetAllExcitationCount() const;
    // 1 (continuous) for kind 2 or a slot that is not structural, else 0 (impact).
    int GetTriggerType(int i) const;
    BOOL CheckSubsystemsInModel() const;

    // ---- sensor groups ---------------------------------------------------------------------------
    // Copies the group's members into slot i and numbers their local points by channel order.
    void SetSensorGroup(int i, const CSensorGroup* pGroup);
    CSensorGroup* GetSensorGroup(int i) const { return ValidSlot(i) ? m_pSensorGroup[i] : nullptr; }
    int GetSensorGroupNumber(int i) const { return ValidSlot(i) ? m_nSensorGroupNumber[i] : -1; }
    void SetSensorGroupNumber(int i, int n) {
        if (ValidSlot(i)) m_nSensorGroupNumber[i] = n;
    }
    void CopySensorSettingsFrom(const CDAQExperiment& other);
    // Rebuilds the groups of slots 0 and 1 from a channel table of the oldest files: entry k
    // names by its order index r the sensitivity and unit of entry r; r goes to slot 0 while
    // below the first subsystem's channel count (plus one for an impact slot 0), else to slot 1.
    // Force entries (unit 2) and order indexes outside the table are left out.
    void SetLegacyChannelTable(const double* pSensitivity, const int* pUnit, const int* pOrder, int nEntries,
                               int nFirstChannels);
    // The name and the mass or volume of a slot of the oldest files: A x B when either is
    // exactly 1, else the larger (nothing is rescaled).
    void SetLegacySlot(int i, LPCTSTR lpszName, double dA, double dB);
    // Sizes the options' switches to the slots and local points (default options when none).
    void FitOptionsToLocalPoints();
    // Takes the project's band set as the experiment's and sets the options' band domain and
    // range to it (first = the standard index of its first centre, last = first + count - 1);
    // FALSE without a project band set (nothing changed) or without options (the set taken).
    BOOL InitBandRange();

    // ---- options ---------------------------------------------------------------------------------
    void CreateDefaultOptions();
    CDAQOptions* GetOptions() const { return m_pOptions; }
    // Takes over the caller's reference; the old options are released.
    void SetOptions(CDAQOptions* pOptions);

    // ---- texts, names and numbers --------------------------------------------------------------
    const CString& GetExpName() const { return m_strExpName; }
    void SetExpName(LPCTSTR lpszName) { m_strExpName = lpszName; }
    const CString& GetExpID() const { return m_strExpID; }
    void SetExpID(LPCTSTR lpszID) { m_strExpID = lpszID; }
    const CString& GetInfoText() const { return m_strInfoText; }
    void SetInfoText(LPCTSTR lpszText) { m_strInfoText = lpszText; }
    void GetInfoFields(CString& strComment, CString& strExciter, CString& strOperator, CString& strLocator) const;
    void SetInfoFields(LPCTSTR lpszComment, LPCTSTR lpszExciter, LPCTSTR lpszOperator, LPCTSTR lpszLocator);
    CTime GetExpDate() const { return m_ExpDate; }
    void SetExpDate(CTime date) { m_ExpDate = date; }
    void SetDefaultElementName();
    void SetElementNameFromSerial();
    // Whether the run was measured after the project last took its data into a folder of its
    // own: under an SEA experiment, its number is above the experiment's folder split number;
    // elsewhere, its data folder index is not 0.
    BOOL IsNewerThanOwner() const;
    // Prepares a copy for another SEA experiment: the old element name heads the info text,
    // the element kind becomes 84 and the name follows the serial number. TRUE.
    BOOL InitAsCopy(BOOL bTakeNextSerial);
    // The mass (structural) or volume (acoustic) of each slot's model subsystem; FALSE without
    // a project.
    BOOL UpdateMassVolumeFromModel();
    double GetMassVolume(int i) const { return ValidSlot(i) ? m_dMassVolume[i] : 0.0; }
    // Stores a new mass or volume of slot i and rescales the results that depend on it (when
    // the old value was positive); see the result spectra.
    void SetMassVolume(int i, double d, BOOL bScaleModalDensity = FALSE);
    // Stores a new mass or volume of slot i as it stands; the results are not rescaled.
    void StoreMassVolume(int i, double d) {
        if (ValidSlot(i)) m_dMassVolume[i] = d;
    }

    int GetSerialNumber() const { return m_nSerialNumber; }
    void SetSerialNumber(int n) { m_nSerialNumber = n; }
    int GetExpTypeCode() const { return m_nExpTypeCode; }
    void SetExpTypeCode(int n) { m_nExpTypeCode = n; }
    BOOL IsEnabled() const { return m_bEnabled; }
    void SetEnabled(BOOL b) { m_bEnabled = b; }
    int GetDataFolderIndex() const { return m_nDataFolderIndex; }
    void SetDataFolder(int n) { m_nDataFolderIndex = n; }
    int GetRefSubsystemIndex() const { return m_nRefSubsystemIndex; }
    void SetRefSubsystemIndex(int n) { m_nRefSubsystemIndex = n; }
    int GetImpactPoint() const { return m_nImpactPoint; }
    void SetImpactPoint(int n) { m_nImpactPoint = n; }
    int GetDAQStatus(int i) const { return ValidSlot(i) ? m_nDAQStatus[i] : 0; }
    void SetDAQStatus(int i, int n) {
        if (ValidSlot(i)) m_nDAQStatus[i] = n;
    }
    int GetLoadedSchema() const { return m_nLoadedSchema; }
    CQbxQtuChMgr* GetQtuChMgr() const { return m_pQtuChMgr; }
    COctaveManager* GetOctaveManager() const { return m_pOctaveManager; }
    void SetOctaveManager(COctaveManager* p) { m_pOctaveManager = p; }
    CWnd* GetExpWindow() const { return m_pExpWindow; }
    // A run is locked while a measurement window shows it.
    BOOL IsLocked() const { return m_pExpWindow != nullptr; }
    void SetExpWindow(CWnd* p) { m_pExpWindow = p; }
    CHSEASubsystemTable* GetResultTable(int i) const {
        return i >= 0 && i < kResultTableCount ? m_pResultTables[i] : nullptr;
    }
    void BuildResultTables();

    // ---- data files ------------------------------------------------------------------------------
    // The path, the pattern and the found file are empty for an experiment in a set with its
    // own path (IsInSetWithOwnPath).
    CString GetDAQFilePath();
    // The name the search pattern finds: "%s_%02d-%s" of the whole ExpID, the number and the
    // experiment name ("%s_%02d" for kind 2), cleaned, then ".daq".
    CString GetDefaultDAQFileName() const;
    // DAQFileName, first filled with the default pattern when empty.
    CString GetDAQFilePattern();
    CString GetDefaultDAQFilePattern() const;
    // The default pattern with the ID cut to its first 3n + 2 characters (n the subsystem count),
    // as files of runs with longer IDs were once named (never for kind 2 in an IE set); empty
    // when the ID is not longer. The search takes it when the default pattern finds nothing.
    CString GetShortIDDAQFilePattern() const;
    CString GetLegacyDAQFilePattern() const;
    const CString& GetDAQFileName() const { return m_strDAQFileName; }
    // Keeps the part of the path after its last separator.
    void SetDAQFileName(LPCTSTR lpszPath);
    CString FindDAQFile(BOOL bAskUser);
    BOOL FindDAQFiles(CStringList& list);
    // The folder of the data file: the data folder entry of DataFolderIndex.
    CString GetDataFolder() const;
    // Whether the SEA experiment (the parent) lies in an experiment set whose properties give a
    // path of its own (a non-empty first text).
    BOOL IsInSetWithOwnPath() const;

    // ---- measured project ---------------------------------------------------------------------
    CMElement* GetProject() const { return m_pProject; }
    // Loads the measured project from the archive that follows this experiment in a .daq file,
    // in the layout of this experiment's loaded version. FALSE, without a project, when it
    // cannot be read: the message is put into *pError when given, else shown.
    BOOL LoadProjectFromArchive(CArchive& ar, CString* pError = nullptr);
    // The measured project of a .daq file becomes this experiment's: the file's leading
    // experiment object is read, the project loads for it in the layout of its version, and
    // the experiment is dropped. FALSE, without a project, when the file cannot be read (the
    // message as with LoadProjectFromArchive).
    BOOL ImportProjectFromFile(LPCTSTR lpszPath, CString* pError = nullptr);
    // The measured project of a new measurement (mode 0: named after the parent, with one
    // excitation per source and local point of its sensor group, or one per source for kind 2)
    // or of a .daq file the user picks (mode 1); then the default options. FALSE, without a
    // project, for another mode, a cancelled choice or a file that does not load.
    BOOL CreateProject(int nMode);
    void ReleaseProject();
    // The other experiment's measured project becomes this one's (the old one is released);
    // the other is left without one.
    void TakeProjectFrom(CDAQExperiment& other);
    BOOL IsDAQFinished() const;
    // Brings DAQStatus up to date from the results (kind 0: both DLFs, kind 1: the energy
    // ratio) or, failing that, from the data file through the status reader. FALSE when the data
    // file had to be read and could not be (also when no reader is installed).
    BOOL CheckDAQStatus();
    // Reads the data file of the experiment and fills, per source, whether its data are
    // complete; FALSE when the file cannot be read. Installed by the SEA experiment's reader.
    using DAQStatusReader = BOOL (*)(CDAQExperiment& exp, BOOL bMeasured[4]);
    static DAQStatusReader& GetDAQStatusReader();
    // The same through the installed reader: FALSE when none is installed or the file cannot be
    // read.
    BOOL ReadDAQStatusFromFile(BOOL bMeasured[4]);
    // Whether CheckDAQStatus can answer from the results alone, without the data file.
    BOOL IsDAQStatusInResults() const;
    // A loaded measured project whose SEA results element (its child of kind 5) has children.
    BOOL HasSEAResults() const;

    // ---- result spectra -------------------------------------------------------------------------
    CMultiVectorFunction* AddModalDensity(int nBands);
    CMultiVectorFunction* AddEnergy(int nBands);
    // Kind 3, "Input Power": the measured input power into each source slot, per band.
    CMultiVectorFunction* AddInputPower(int nBands);
    CMultiVectorFunction* AddEnergyRatio(int nBands);
    CMultiVectorFunction* AddTensileModulus(int nBands);
    CMultiVectorFunction* AddCoherence(int nBands);
    CHSEAClfFunction* AddClf(int nBands);
    CHSEADlfFunction* AddDlf(int i, int nBands);
    CMultiVectorFunction* AddSubsystemFunction(int nBands, LPCTSTR lpszName, int nKind);
    CMultiVectorFunction* AddEnergyFunction(int nBands, LPCTSTR lpszName, int nKind);
    CMultiVectorFunction* AddLevelFunction(int nBands, LPCTSTR lpszName, int nKind);
    CMultiVectorFunction* AddPairEnergyRatio(int j, int nRef, int nBands);
    CMultiVectorFunction* AddVelocityRatioFunction(int nBands);
    // An energy-ratio spectrum over the bands of the set; column 0 from the values when given
    // (one per band).
    CMultiVectorFunction* AddEnergyRatioFromBands(const COctaveManager& bands, const double* pValues);
    // The DLF of slot i, created over the bands of the set when missing; the values (one per
    // band) are copied in when given and the set has bands. Null for a slot outside 0 to 3.
    CHSEADlfFunction* GetOrAddDlfFromBands(int i, const COctaveManager& bands, const double* pValues);
    // Columns "LP#1" to "LP#m" and "Ave.".
    CMultiVectorFunction* AddLPFunction(int nBands, LPCTSTR lpszName, int nPoints, int nKind);
    // Kind 89, "Velocity": rows "%s - LP#%d" for the points of the nExcited first slots, columns
    // the same names followed by those of the slots from nExcited up to 1.
    CMultiMatrixFunction* AddVelocityMatrix(int nBands, int nExcited, int nPoints0, int nPoints1);
    // The response per local point of a single-source experiment: the direct child named by
    // format 8182 of S2, else 8188 of S1 and S2, else those names with the sides swapped.
    CMultiVectorFunction* FindLPResponse() const;
    // By kind anywhere below the experiment.
    CHSEAVectorFunction* GetEnergy() const;
    // The direct child of kind 3; null for a run calculated before runs kept their input power.
    CHSEAVectorFunction* GetInputPower() const;
    CHSEAVectorFunction* GetModalDensity() const;
    CHSEAVectorFunction* GetModalEnergy() const;
    CHSEAVectorFunction* GetEnergyRatio() const;
    CHSEAVectorFunction* GetVelocityRatio() const;
    // Among the direct children.
    CMultiVectorFunction* GetCoherence() const;
    CMultiMatrixFunction* GetVelocityMatrix() const;
    CHSEADlfFunction* GetDlfAlpha(int i) const;
    CHSEAClfFunction* GetClfRatio() const;
    CHSEADlfFunction* GetDlf(int i) const;
    CHSEAClfFunction* GetClf() const;
    CMultiVectorFunction* GetTensileModulus() const;
    // Copies the SEA results of the measured project into the result spectra; FALSE without a
    // measured project or SEA results.
    BOOL UpdateFromSEAResults();
    BOOL UpdateFromSEAResults(IExpSEAResults* pResults);
    // Relabels the result children after the subsystem names changed: column tables, CLF
    // names and pairs, DLF names of a mirrored subsystem, the velocity matrix's row and column
    // names.
    void ApplySubsystemNamesToResults();
    // The result tables of the older layouts (schemas 7 to 9): T0, T1, T3 and T4.
    void BuildResultTablesForConversion();

    void Serialize(CArchive& ar) override;

protected:
    // ---- automation ---------------------------------------------------------------------------
    // Raises the range error (code 3, message 7608) for argument nPosition unless 0 <= i < nCount.
    static void CheckAutoIndex(LONG i, LONG nCount, int nPosition);
    LONG AutoGetSubsystemCount();
    LONG AutoGetStructureSubsystemCount();
    LONG AutoGetAcousticSubsystemCount();
    LONG AutoGetExciteSubsystemCount();
    CString AutoGetSubsystemName(LONG i);
    void AutoSetSubsystemName(LONG i, LPCTSTR lpszName);
    LONG AutoGetSubsystemType(LONG i);
    LONG AutoGetLocalPointCount(LONG i);
    LONG AutoGetMaxLocalPointCount();
    LONG AutoGetExcitationCount(LONG nSource);
    LONG AutoGetAllExcitationCount();
    double AutoGetMassVolume(LONG i);
    void AutoSetMassVolume(LONG i, double d);
    LONG AutoGetSensorGroupNumber(LONG i);
    CString AutoGetExpName();
    void AutoSetExpName(LPCTSTR lpsz);
    DATE AutoGetExpDate();
    void AutoSetExpDate(DATE date);
    CString AutoGetExpID();
    void AutoSetExpID(LPCTSTR lpsz);
    CString AutoGetDAQFilePath();
    CString AutoGetInfoField(int nField);
    void AutoSetInfoField(int nField, LPCTSTR lpsz);
    CString AutoGetComment();
    void AutoSetComment(LPCTSTR lpsz);
    CString AutoGetExciter();
    void AutoSetExciter(LPCTSTR lpsz);
    CString AutoGetOperator();
    void AutoSetOperator(LPCTSTR lpsz);
    CString AutoGetSensorLocator();
    void AutoSetSensorLocator(LPCTSTR lpsz);
    LONG AutoGetSerialNumber();
    void AutoSetSerialNumber(LONG n);
    BOOL AutoGetEnabled();
    void AutoSetEnabled(BOOL b);
    LONG AutoGetExpType();
    LONG AutoGetTriggerType(LONG i);
    IDispatch* AutoGetVelocityRatio();
    IDispatch* AutoGetEnergyRatio();
    IDispatch* AutoGetModalDensity();
    IDispatch* AutoGetTensileMod();
    IDispatch* AutoGetEnergy();
    IDispatch* AutoGetClf();
    IDispatch* AutoGetDlf(LONG i);
    IDispatch* AutoGetCoherence();
    IDispatch* AutoGetOctaveManager();
    IDispatch* AutoGetSensorGroup(LONG i);
    IDispatch* AutoGetQtuChMgr();
    IDispatch* AutoGetOptions();
    IDispatch* AutoGetCalcLPOption();
    BOOL AutoGetIsDAQFinished(const VARIANT& source);
    void AutoSetDAQStatus(LONG nSource, BOOL bStatus);
    LONG AutoSubsystemIndex(LPCTSTR lpszName);
    IDispatch* AutoAddClfData(LONG nBands);
    IDispatch* AutoAddDlfData(short i, LONG nBands);
    IDispatch* AutoAddEnergyData(LONG nBands);
    IDispatch* AutoAddEnergyRatioData(LONG nBands);
    IDispatch* AutoAddModalDensityData(LONG nBands);
    IDispatch* AutoAddTensileModulusData(LONG nBands);
    IDispatch* AutoAddCoherenceData(LONG nBands);
    BOOL AutoCloseExpWindow();
    IDispatch* AutoGetClfRatio();
    IDispatch* AutoGetDlfAlpha(LONG i);
    BOOL AutoCheckDAQStatus();
    IDispatch* AutoGetVelocity();
    IDispatch* AutoAddVelocityData(LONG nBands, LONG nExcited, LONG nPoints0, LONG nPoints1);
    IDispatch* AutoGetPressure(LONG a, LONG b);
    IDispatch* AutoAddPressureData(LONG nBands, LONG a, LONG b, LONG nPoints);
    CString AutoRecalcDaqData(const VARIANT& markModified);
    IDispatch* AutoGetDataChecker(LONG i);
    IDispatch* AutoAddDataChecker(LONG i, LONG nBands);
    DECLARE_DISPATCH_MAP()

private:
    static bool ValidSlot(int i) { return i >= 0 && i < kSlotCount; }
    void InitMembers();
    void SerializeOldLayout(CArchive& ar, int nSchema);
    BOOL IsMeasurementArchive(const CArchive& ar) const;
    void FitOptionsToSlots();
    // Replaces the plain vector spectra read with an older layout (schemas 4 to 9) by spectra
    // with their own column tables of the experiment's kind, keeping the values of the columns
    // both have.
    void ConvertOldResultChildren(int nSchema);

    int m_nLoadedSchema = -1;
    double m_dMassVolume[kSlotCount] = {};
    CString m_strSubsystemName[kSlotCount];
    int m_nSensorGroupNumber[kSlotCount] = {-1, -1, -1, -1};
    CTime m_ExpDate;
    CString m_strExpID;
    CString m_strInfoText;
    CSensorGroup* m_pSensorGroup[kSlotCount] = {};
    CMElement* m_pProject = nullptr;
    CString m_strExpName;
    CWnd* m_pExpWindow = nullptr;
    CDAQOptions* m_pOptions = nullptr;
    int m_nSerialNumber = 0;
    int m_nExpTypeCode = 0;
    CString m_strDAQFileName;
    int m_nRefSubsystemIndex = 0;
    COctaveManager* m_pOctaveManager = nullptr;
    BOOL m_bEnabled = FALSE;
    CQbxQtuChMgr* m_pQtuChMgr = nullptr;
    int m_nDAQStatus[kSlotCount] = {};
    int m_nDataFolderIndex = -1;
    int m_nImpactPoint = 0;
    CHSEASubsystemTable* m_pResultTables[kResultTableCount] = {};
};

// Set while subsystems are renamed across a project: an experiment then does not check its
// names against the model (CheckSubsystemsInModel answers TRUE), since the model and the
// experiments learn the new names one after the other.
BOOL IsRenamingSubsystems();
void SetRenamingSubsystems(BOOL bRenaming);

// The text with every character other than A-Z, a-z, 0-9, "-" and "_" removed.
CString SanitizeFileName(LPCTSTR lpszText);
// The part of the path after its last backslash or slash (the whole path without one).
CString GetFileNamePart(LPCTSTR lpszPath);
