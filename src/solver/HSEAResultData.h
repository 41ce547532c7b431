// CHSEAResultData: one solution of an SEA model for one set of input powers (kind 51). It holds
// the input powers ("Input Power", kind 3) and the modal energies ("Modal Energy", kind 52) of
// the subsystems per band, and what is derived from them: energies, levels, error logs of the
// update steps, power flows, dominant paths and input contributions.
//
// A result does not own its model: it keeps the model's serial number and looks the model up
// in the current project whenever it needs it, so it survives model changes and is solved again
// against the changed model. The data-set value queries are answered by that model.
//
// Solving: a result with one main input-power subsystem (1 W results, recalculations after
// updates) is solved directly with the model's solver matrix; a result made from input-power
// data sets (no main subsystem) is solved by superposition of the model's cached 1 W solutions
// (CSolver). A solve clears the per-band "needs solving" flags only when it succeeded.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ElementKinds.h"
#include "core/HSEAData.h"

class CErrorLog;
class CGClfData;
class CHSEAClfFunction;
class IHSEAExperimentalData;
class CHSEADominantPathData;
class CHSEAFunction;
class CHSEAGeneralData;
class CHSEAPowerContribution;
class CInputContribution;
class CMElementList;
class CMultiVectorFunction;
class CSEAModelData;
class CUpdateLog;

inline constexpr IID IID_IHSEAResultData = MakeGuid("{EBCC0A05-FF58-4C12-92D2-28862C9BEFE8}");

// The result's dual interface: the members of its dispatch map in their order (a property's put
// right after its get), with one entry after SolverMatrix that no name reaches and that is not
// supported. CalcSPL, CalcPowerContribution and CalcInputContribution are reached by IDispatch
// only. Objects come back as IDispatch.
class IHSEAResultData : public IDispatch {
public:
    STDMETHOD(get_DlfConstraint)(LONG* pValue) PURE;
    STDMETHOD(get_ClfConstraint)(LONG* pValue) PURE;
    STDMETHOD(get_KeepClfReciprocity)(VARIANT_BOOL* pValue) PURE;
    STDMETHOD(get_MergeGlobalClfs)(VARIANT_BOOL* pValue) PURE;
    STDMETHOD(get_SymmetricCopy)(VARIANT_BOOL* pValue) PURE;
    STDMETHOD(get_AutoRecalc)(VARIANT_BOOL* pValue) PURE;
    STDMETHOD(put_AutoRecalc)(VARIANT_BOOL value) PURE;
    STDMETHOD(get_MultiInputPowerCalc)(VARIANT_BOOL* pValue) PURE;
    STDMETHOD(put_MultiInputPowerCalc)(VARIANT_BOOL value) PURE;
    STDMETHOD(get_MainInputPowerSubsystem)(BSTR* pName) PURE;
    STDMETHOD(put_MainInputPowerSubsystem)(BSTR name) PURE;
    STDMETHOD(get_UpdateDataFlag)(LONG band, VARIANT_BOOL* pValue) PURE;
    STDMETHOD(put_UpdateDataFlag)(LONG band, VARIANT_BOOL value) PURE;
    STDMETHOD(get_SEAModelData)(IDispatch** ppModel) PURE;
    STDMETHOD(get_GlobalClfs)(IDispatch** ppData) PURE;
    STDMETHOD(get_InputPower)(IDispatch** ppVector) PURE;
    STDMETHOD(get_ModalEnergy)(IDispatch** ppVector) PURE;
    STDMETHOD(get_InputPowerSubsystems)(VARIANT raw, IDispatch** ppTable) PURE;
    STDMETHOD(get_SolverMatrix)(IDispatch** ppMatrix) PURE;
    STDMETHOD(Reserved)() PURE;
    STDMETHOD(GetGlobalClf)(BSTR source, BSTR receiver, VARIANT frequency, VARIANT* pResult) PURE;
    STDMETHOD(GetMaxClf)(BSTR source, BSTR receiver, VARIANT frequency, VARIANT* pResult) PURE;
    STDMETHOD(GetEnergy)(BSTR name, VARIANT frequency, VARIANT level, VARIANT* pResult) PURE;
    STDMETHOD(GetEnergyRatio)(BSTR first, BSTR second, VARIANT frequency, VARIANT level, VARIANT* pResult) PURE;
    STDMETHOD(GetSoundPressureLevel)(BSTR cavity, VARIANT frequency, VARIANT keep, VARIANT* pResult) PURE;
    STDMETHOD(GetVibrationLevel)(BSTR shell, VARIANT frequency, VARIANT keep, VARIANT* pResult) PURE;
    STDMETHOD(GetPowerContribution)(BSTR name, VARIANT frequency, VARIANT keep, VARIANT* pResult) PURE;
    STDMETHOD(GetDominantPath)(BSTR name, VARIANT frequency, VARIANT keep, VARIANT* pResult) PURE;
    STDMETHOD(GetCalcModalEnergyRatio)(BSTR first, BSTR second, VARIANT frequency, VARIANT level,
                                       VARIANT* pResult) PURE;
    STDMETHOD(GetExpModalEnergyRatio)(BSTR first, BSTR second, VARIANT frequency, VARIANT level,
                                      VARIANT* pResult) PURE;
    STDMETHOD(GetModalEnergyError)(VARIANT source, VARIANT targets, VARIANT frequency, VARIANT* pResult) PURE;
    STDMETHOD(ResetUpdateDataFlag)(VARIANT showProgress) PURE;
    STDMETHOD(UpdateData)(VARIANT multiInputPowers, VARIANT flags, VARIANT showProgress, VARIANT_BOOL* pResult) PURE;

protected:
    ~IHSEAResultData() = default;
};

class CHSEAResultData : public CHSEAData {
    DECLARE_SERIAL(CHSEAResultData)
public:
    enum { nKind = kKindResultData };

    CHSEAResultData();  // for loading
    // Named by string 8072 with the name text and the new serial number, bound to the model.
    CHSEAResultData(CSEAModelData* pModel, LPCTSTR lpszMainSubsystem, LPCTSTR lpszNameText, CMElement* pParent);
    ~CHSEAResultData() override;

    // ---- model and vectors --------------------------------------------------------------------
    // Takes the model's bands and subsystem names, makes the two vectors and empty error-log
    // lists and remembers the model's serial number.
    void BindToModel(CSEAModelData* pModel);
    // The project's SEA model of the result's model number; null (string 8071 when reported).
    CSEAModelData* GetSEAModelData(BOOL bReport);
    int GetModelNumber() const { return m_nModelNumber; }
    void SetModelNumber(int nNumber) { m_nModelNumber = nNumber; }
    // The model's global CLF data when the model is a Hybrid SEA model; null otherwise.
    CGClfData* GetGlobalClfData();
    // The model's solver matrix for the main input-power subsystem.
    CHSEAMatrixFunction* GetSolverMatrix();
    const CString& GetSourceSubsystem() const { return m_strMainInputPowerSubsystem; }
    void SetMainInputPowerSubsystem(LPCTSTR lpszName) { m_strMainInputPowerSubsystem = lpszName; }
    // The vectors among the direct children (strings 1005 and 1007 when missing and reported).
    CHSEAVectorFunction* GetInputPower(BOOL bReport);
    CHSEAVectorFunction* GetModalEnergy(BOOL bReport);

    BOOL GetAutoRecalc() const { return m_bAutoRecalc; }
    void SetAutoRecalc(BOOL b) { m_bAutoRecalc = b; }
    BOOL GetMultiInputPowerCalc() const { return m_bMultiInputPowerCalc; }
    void SetMultiInputPowerCalc(BOOL b) { m_bMultiInputPowerCalc = b; }

    // ---- input powers ----------------------------------------------------------------------------
    // Zeroes "Input Power" and applies the input-power sets of the list in order (string 7361
    // when none contributed).
    BOOL SetInputPowerFromGeneralData(CMElementList* pList);
    // The input-power spectra of one set, by centre frequency (0 W for a band the set lacks).
    BOOL SetInputPowerFromGeneralSet(CHSEAGeneralData* pSet);
    // 1 W in every band at the subsystem, 0 elsewhere; the main subsystem becomes the name.
    BOOL SetUnitInputPower(LPCTSTR lpszName);
    // The sources: the main subsystem (stored name with bRawMain, else with its wave sign),
    // then every other subsystem with input power.
    void GetInputSubsystems(CHSEASubsystemTable* pTable, BOOL bRawMain);
    BOOL IsSourceSubsystem(LPCTSTR lpszName);
    // The index in this result's table of every name of the other table; string 8029 and FALSE
    // for an unknown name.
    BOOL MapSubsystemIndices(CHSEASubsystemTable* pTable, std::vector<int>& indices);

    // ---- solving -----------------------------------------------------------------------------------
    // Solves the bands that need it, then records error logs and recomputes the connection
    // information; FALSE when the solve failed.
    BOOL Update(BOOL bShowProgress);
    // The data-set update of automation: nFlag shows the progress.
    BOOL Update(CHSEAData* pData, int nFlag, CHSEAData* pSecond) override;
    // As Update, with the result's own input powers and without error logs.
    virtual BOOL Recalc(BOOL bShowProgress);
    BOOL Solve(BOOL bShowProgress, const int* pBandMask);
    BOOL SolveDirect(BOOL bShowProgress, const int* pBandMask);
    BOOL SolveBySuperposition(BOOL bShowProgress);
    // After a solve: the model's connection information is renewed (Recompute).
    void RenewConnectionInfo();
    // 1 for every band whose flag is set, that has no error log, whose last error log is not
    // of the model's latest update of the band, or whose system the model no longer gives
    // (its solve stamp differs from the one the band was solved with; a result read with the
    // project was solved for the model as read).
    void GetBandsToSolve(std::vector<int>& mask);
    void SetUpdateDataFlag(int nBand, int nValue);
    void SetAllUpdateDataFlags(int nValue);
    int GetUpdateDataFlag(int nBand) const;

    // ---- older projects ---------------------------------------------------------------------------
    // The model options and the merge list that results of schema 4 and below stored (0 and
    // empty for newer results), which the model converted from such a result takes over.
    int GetLegacyClfConstraint() const { return m_nClfConstraint; }
    int GetLegacyDlfConstraint() const { return m_nDlfConstraint; }
    BOOL GetLegacyKeepClfReciprocity() const { return m_bKeepClfReciprocity; }
    BOOL GetLegacySymmetricCopy() const { return m_bSymmetricCopy; }
    const std::vector<CString>& GetLegacyNames() const { return m_LegacyNames; }
    std::vector<CString>& GetLegacyNames() { return m_LegacyNames; }

    // ---- other ------------------------------------------------------------------------------------
    // The names of the subsystems whose modal energy in the band is below 0; -1 without
    // "Modal Energy" or for a band out of range.
    int CountNegativeModalEnergies(int nBand, CHSEASubsystemTable* pTable);
    // 0 when an open network window shows this result as its current data, else 1.
    int IsFreeOfNetworkViews() const;
    // NoValue for a band out of range, a missing vector or an unknown name.
    double GetModalEnergyValue(LPCTSTR lpszName, int nBand);
    BOOL GetModalEnergies(LPCTSTR lpszName, double* pValues, int nCount);

    // ---- quantities ---------------------------------------------------------------------------------
    // E = n e; with bLevel 10 log10 E. NoValue when values are missing or the name is unknown.
    double GetEnergy(LPCTSTR lpszName, int nBand, BOOL bLevel);
    BOOL GetEnergies(LPCTSTR lpszName, double* pValues, int nCount, BOOL bLevel);
    // The energy spectrum (kind 5, string 8003), attached (found or added) or for the caller.
    CHSEAFunction* CalcEnergy(LPCTSTR lpszName, BOOL bAttach);
    // E[second] / E[first]; 0 when either energy is not above 0.
    double GetEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand, BOOL bLevel);
    BOOL GetEnergyRatios(LPCTSTR lpszFirst, LPCTSTR lpszSecond, double* pValues, int nCount, BOOL bLevel);
    // The energy-ratio spectrum (kind 57, string 8025), always a child.
    CHSEAFunction* CalcEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond);
    // Fills the empty general data with a "CLFs/Total DLFs Matrix Data" matrix over its own
    // subsystems (those of this result's model when it has none): this result's CLF of each pair (its total DLF on the diagonal) in every band
    // where it differs from the other result's, 0 where they agree. FALSE when the other result
    // is null or the matrix cannot be made (the data set has children or no subsystems).
    BOOL MakeUpdatedClfData(CHSEAResultData* pOther, CHSEAGeneralData* pData);
    // e[second] / e[first] of the solution; NoValue when e[first] is 0 or a name is unknown.
    double GetCalcModalEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand, BOOL bLevel);
    // The measured energy ratio times n[first] / n[second]; NoValue when it is missing.
    double GetExpModalEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, IHSEAExperimentalData* pExpData, int nBand,
                                  BOOL bLevel);
    // The sound pressure level of a cavity (kind 54, string 8000) re 20 µPa, and the vibration
    // level of a shell (kind 53, string 8026) re 1 (m/s)². A band without energy has no level
    // (the missing-value marker, shown empty).
    CHSEAFunction* CalcSoundPressureLevel(LPCTSTR lpszCavity, BOOL bAttach);
    CHSEAFunction* CalcVibrationLevel(LPCTSTR lpszShell, BOOL bAttach);
    // The measured SPL of the cavity ("User SPL [name]", kind 54) that the user entered; Get
    // adds an empty one (zeros, the result's band centres) when the result has none, Find gives
    // null then.
    CHSEAFunction* GetUserSplFunction(LPCTSTR lpszCavity);
    CHSEAFunction* FindUserSplFunction(LPCTSTR lpszCavity);
    // Measured against calculated energy of a subsystem (kind 90, "Energy Comparison [name]"),
    // with the result as parent but not yet among its children: column "Exp (...)" from an IE
    // experiment set (kind 28) or from the energies (kind 5) of a measurement run, whose row of a
    // subsystem other than the run's excited one is the response to the result's source;
    // column "Calc (result)" the result's energy. A result for 1 W (input powers adding up to
    // 1 W in every band) is compared with a run's energies per watt: divided by the input power
    // the run measured into its excited subsystem, "Energy Comparison per W [name]" with the
    // column "Exp per W (...)" (message 8993 and null when the run holds no such power). Null
    // for another element, and after message 8093 when the element holds no row of the subsystem.
    CMultiVectorFunction* MakeEnergyComparison(LPCTSTR lpszName, CMElement* pExpElement);
    // Global CLFs of the model's global CLF data as they apply to this result.
    BOOL IsGlobalClfApplicable(LPCTSTR lpszName, LPCTSTR lpszPartner);
    double GetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, int nKind, LPCTSTR lpszGroup);
    BOOL GetGlobalClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, int nKind,
                       LPCTSTR lpszGroup);
    CHSEAClfFunction* FindGlobalClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nKind, LPCTSTR lpszGroup);
    // Writes into the general data set the CLFs and total DLFs in which this data set differs
    // from the other.
    BOOL DiffLossFactors(CHSEAData* pOther, CHSEAGeneralData* pGeneralData);

    // ---- power flows (N + 1 entries: subsystems, then the input) -------------------------------------
    void CalcNetInflows(double* pOut, int N, int a, int nBand);
    void CalcGlobalClfInflows(double* pOut, int N, int a, int nBand);
    void AddGroupGlobalClfInflows(CMElement* pGroup, LPCTSTR lpszName, double* pOut, int N, int nBand,
                                  BOOL bCheckApplicable);
    void CalcLeakInflows(double* pOut, int N, int a, int nBand, CSEAModelData* pModel);
    CHSEAPowerContribution* CalcPowerContribution(LPCTSTR lpszName, BOOL bAttach);
    // Every band, or only nBand when it is 0 or more.
    CHSEADominantPathData* CalcDominantPath(LPCTSTR lpszName, BOOL bAttach, int nBand);
    int GetDominantPathRankCount(LPCTSTR lpszName);
    // The target's input contribution: the child of that name while it is current (see
    // IsAnalysisCurrent; one that is not is taken out of the result, the views told first),
    // else a new one.
    CInputContribution* CalcInputContribution(LPCTSTR lpszTarget, BOOL bAttach);
    CMultiVectorFunction* CalcInputContributionSpl(LPCTSTR lpszCavity, BOOL bAttach);
    // An analysis of the result's energies kept as its child (power contribution, dominant
    // paths, input contribution and its levels) is current while the result has not been
    // solved again since it was made; one read with the project, until the result is solved.
    void NoteAnalysis(const CMElement* pChild);
    BOOL IsAnalysisCurrent(const CMElement* pChild) const;

    // ---- error logs ---------------------------------------------------------------------------------
    void CalcModalEnergyError(LPCTSTR lpszSource, CHSEASubsystemTable* pTargets, int nBand, double* pCalc,
                              double* pExp, double* pErr);
    void MakeErrorLogs(CSEAModelData* pModel, const int* pBandMask);
    void WriteErrorText(CErrorLog* pLog, LPCTSTR lpszSource, int nBand, CHSEASubsystemTable* pTargets,
                        const double* pCalc, const double* pExp, const double* pErr);
    int GetErrorLogCount(int nBand) const;
    CErrorLog* GetErrorLog(int nBand, int i) const;
    CErrorLog* GetLastErrorLog(int nBand) const;
    // The first log of the band for the update log's number (0 for none).
    CErrorLog* FindErrorLog(int nBand, CUpdateLog* pUpdateLog) const;

    // ---- data-set queries, answered by the model ----------------------------------------------------
    double GetDirectClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) override;
    int GetDirectClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount) override;
    CHSEAClfFunction* CreateDirectClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver) override;
    double GetIntrinsicDlf(LPCTSTR lpszSubsystem, int nBand) override;
    int GetIntrinsicDlfs(LPCTSTR lpszSubsystem, double* pValues, int nCount) override;
    CHSEADlfFunction* CreateIntrinsicDlfFunction(LPCTSTR lpszSubsystem) override;
    double GetTotalDlf(LPCTSTR lpszSubsystem, int nBand) override;
    int GetTotalDlfs(LPCTSTR lpszSubsystem, double* pValues, int nCount) override;
    CHSEADlfFunction* CreateTotalDlfFunction(LPCTSTR lpszSubsystem) override;
    double GetModalDensity(LPCTSTR lpszSubsystem, int nBand) override;
    int GetModalDensities(LPCTSTR lpszSubsystem, double* pValues, int nCount) override;
    double GetWaveNumber(LPCTSTR lpszSubsystem, int nBand) override;
    int GetWaveNumbers(LPCTSTR lpszSubsystem, double* pValues, int nCount) override;
    CHSEAMatrixFunction* GetEtaMatrix(BOOL bShowMessage) override;
    CHSEAVectorFunction* GetModalDensityFunction(BOOL bShowMessage) override;
    CHSEAVectorFunction* GetWaveNumberFunction(BOOL bShowMessage) override;
    void GetConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable* pOutput, int nBand, BYTE nFlag) override;
    // The model's code; a global-CLF code (16 or 17) only when the global CLF applies here.
    BYTE IsConnected(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) override;
    BOOL Recompute() override;
    // With a changed band set the error logs follow the bands by centre frequency.
    COctaveManager* CopyBands(COctaveManager* pBands) override;
    int GetMaxClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount);

    void Serialize(CArchive& ar) override;

    static CHSEAResultData* FromDispatch(IDispatch* pDispatch);

protected:
    // ---- automation ------------------------------------------------------------------------------------
    LONG AutoGetDlfConstraint();
    LONG AutoGetClfConstraint();
    BOOL AutoGetKeepClfReciprocity();
    BOOL AutoGetMergeGlobalClfs();
    BOOL AutoGetSymmetricCopy();
    BOOL AutoGetAutoRecalc();
    void AutoSetAutoRecalc(BOOL bValue);
    BOOL AutoGetMultiInputPowerCalc();
    void AutoSetMultiInputPowerCalc(BOOL bValue);
    CString AutoGetMainInputPowerSubsystem();
    void AutoSetMainInputPowerSubsystem(LPCTSTR lpszName);
    BOOL AutoGetUpdateDataFlag(LONG nBand);
    void AutoSetUpdateDataFlag(LONG nBand, BOOL bValue);
    IDispatch* AutoGetSEAModelData();
    IDispatch* AutoGetGlobalClfs();
    IDispatch* AutoGetInputPower();
    IDispatch* AutoGetModalEnergy();
    IDispatch* AutoGetInputPowerSubsystems(const VARIANT& raw);
    IDispatch* AutoGetSolverMatrix();
    VARIANT AutoGetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& frequency);
    VARIANT AutoGetMaxClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& frequency);
    VARIANT AutoGetEnergy(LPCTSTR lpszName, const VARIANT& frequency, const VARIANT& level);
    VARIANT AutoGetEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, const VARIANT& frequency,
                               const VARIANT& level);
    VARIANT AutoGetSoundPressureLevel(LPCTSTR lpszCavity, const VARIANT& frequency, const VARIANT& keep);
    VARIANT AutoGetVibrationLevel(LPCTSTR lpszShell, const VARIANT& frequency, const VARIANT& keep);
    VARIANT AutoGetPowerContribution(LPCTSTR lpszName, const VARIANT& frequency, const VARIANT& keep);
    VARIANT AutoGetDominantPath(LPCTSTR lpszName, const VARIANT& frequency, const VARIANT& keep);
    VARIANT AutoGetCalcModalEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, const VARIANT& frequency,
                                        const VARIANT& level);
    VARIANT AutoGetExpModalEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, const VARIANT& frequency,
                                       const VARIANT& level);
    VARIANT AutoGetModalEnergyError(const VARIANT& source, const VARIANT& targets, const VARIANT& frequency);
    void AutoResetUpdateDataFlag(const VARIANT& showProgress);
    BOOL AutoUpdateData(const VARIANT& multiInputPowers, const VARIANT& flags, const VARIANT& showProgress);
    IDispatch* AutoCalcSPL(LPCTSTR lpszCavity);
    IDispatch* AutoCalcPowerContribution(LPCTSTR lpszName);
    IDispatch* AutoCalcInputContribution(LPCTSTR lpszTarget);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualHSEAResultData, IHSEAResultData)
        STDMETHOD(get_DlfConstraint)(LONG* pValue) override;
        STDMETHOD(get_ClfConstraint)(LONG* pValue) override;
        STDMETHOD(get_KeepClfReciprocity)(VARIANT_BOOL* pValue) override;
        STDMETHOD(get_MergeGlobalClfs)(VARIANT_BOOL* pValue) override;
        STDMETHOD(get_SymmetricCopy)(VARIANT_BOOL* pValue) override;
        STDMETHOD(get_AutoRecalc)(VARIANT_BOOL* pValue) override;
        STDMETHOD(put_AutoRecalc)(VARIANT_BOOL value) override;
        STDMETHOD(get_MultiInputPowerCalc)(VARIANT_BOOL* pValue) override;
        STDMETHOD(put_MultiInputPowerCalc)(VARIANT_BOOL value) override;
        STDMETHOD(get_MainInputPowerSubsystem)(BSTR* pName) override;
        STDMETHOD(put_MainInputPowerSubsystem)(BSTR name) override;
        STDMETHOD(get_UpdateDataFlag)(LONG band, VARIANT_BOOL* pValue) override;
        STDMETHOD(put_UpdateDataFlag)(LONG band, VARIANT_BOOL value) override;
        STDMETHOD(get_SEAModelData)(IDispatch** ppModel) override;
        STDMETHOD(get_GlobalClfs)(IDispatch** ppData) override;
        STDMETHOD(get_InputPower)(IDispatch** ppVector) override;
        STDMETHOD(get_ModalEnergy)(IDispatch** ppVector) override;
        STDMETHOD(get_InputPowerSubsystems)(VARIANT raw, IDispatch** ppTable) override;
        STDMETHOD(get_SolverMatrix)(IDispatch** ppMatrix) override;
        STDMETHOD(Reserved)() override;
        STDMETHOD(GetGlobalClf)(BSTR source, BSTR receiver, VARIANT frequency, VARIANT* pResult) override;
        STDMETHOD(GetMaxClf)(BSTR source, BSTR receiver, VARIANT frequency, VARIANT* pResult) override;
        STDMETHOD(GetEnergy)(BSTR name, VARIANT frequency, VARIANT level, VARIANT* pResult) override;
        STDMETHOD(GetEnergyRatio)(BSTR first, BSTR second, VARIANT frequency, VARIANT level,
                                  VARIANT* pResult) override;
        STDMETHOD(GetSoundPressureLevel)(BSTR cavity, VARIANT frequency, VARIANT keep, VARIANT* pResult) override;
        STDMETHOD(GetVibrationLevel)(BSTR shell, VARIANT frequency, VARIANT keep, VARIANT* pResult) override;
        STDMETHOD(GetPowerContribution)(BSTR name, VARIANT frequency, VARIANT keep, VARIANT* pResult) override;
        STDMETHOD(GetDominantPath)(BSTR name, VARIANT frequency, VARIANT keep, VARIANT* pResult) override;
        STDMETHOD(GetCalcModalEnergyRatio)(BSTR first, BSTR second, VARIANT frequency, VARIANT level,
                                           VARIANT* pResult) override;
        STDMETHOD(GetExpModalEnergyRatio)(BSTR first, BSTR second, VARIANT frequency, VARIANT level,
                                          VARIANT* pResult) override;
        STDMETHOD(GetModalEnergyError)(VARIANT source, VARIANT targets, VARIANT frequency, VARIANT* pResult) override;
        STDMETHOD(ResetUpdateDataFlag)(VARIANT showProgress) override;
        STDMETHOD(UpdateData)(VARIANT multiInputPowers, VARIANT flags, VARIANT showProgress,
                              VARIANT_BOOL* pResult) override;
    END_DUAL_INTERFACE_PART(DualHSEAResultData)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IHSEAResultData)

private:
    void Construct();
    void FreeErrorLogs();
    // An empty list per band of the band set.
    void ResetErrorLogs();
    // A spectrum of one value per band with the band centres as points: the attached child of
    // that name (found or added) with bAttach, else a new one for the caller.
    CHSEAFunction* MakeBandFunction(const CString& strName, int nKind, BOOL bAttach);
    // The child (whole subtree) of that name that is a CHSEAFunction; null when none.
    CHSEAFunction* FindFunctionChild(const CString& strName);
    // The single-band or all-band value of a level spectrum for automation.
    VARIANT LevelResult(CHSEAFunction* pFunction, int nBand, BOOL bKeep);

    int m_nModelNumber = 0;
    BOOL m_bAutoRecalc = TRUE;
    std::vector<std::vector<std::unique_ptr<CErrorLog>>> m_ErrorLogs;  // per band, oldest first
    int m_nLegacyValue = 0;
    int m_nClfConstraint = 0;
    int m_nDlfConstraint = 0;
    BOOL m_bKeepClfReciprocity = FALSE;
    BOOL m_bMergeGlobalClfs = FALSE;
    BOOL m_bSymmetricCopy = FALSE;
    std::vector<CString> m_LegacyNames;
    CString m_strMainInputPowerSubsystem;
    std::vector<int> m_UpdateDataFlags;
    BOOL m_bMultiInputPowerCalc = TRUE;
    // Per band the model's solve stamp the band was solved with (0: not known); kept in
    // memory only, empty for a result read with the project.
    std::vector<std::uint64_t> m_SolvedStamps;
    // Read with the project and not checked against its model yet (see GetBandsToSolve).
    bool m_bReadUnchecked = false;
    // Solves that changed energies since the result was made or read, and the count at which
    // each analysis child was made.
    int m_nSolveSerial = 0;
    std::vector<std::pair<const CMElement*, int>> m_Analyses;

private:
    // Records the stamps of the bands solved (all with a null mask).
    void RecordSolvedStamps(const std::vector<std::uint64_t>& stamps, const int* pMask);
    // The stamps of the bands whose stored energies solve the model's system with the stored
    // input powers now (CMatrixSolver::CheckBands); 0 for the others.
    void StampReadBands(CSEAModelData* pModel, const std::vector<std::uint64_t>& stamps);
};
