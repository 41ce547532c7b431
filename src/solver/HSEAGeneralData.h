// CHSEAGeneralData: a data set of SEA parameter spectra of one kind (its DataType), each tied by
// name to a subsystem or a pair of subsystems:
//   1 "[CLFs/Total DLFs]"  one matrix "CLFs/Total DLFs Matrix Data" (kind 31): (band, r, c) the
//                          CLF from r to c, the total DLF on the diagonal
//   2 "[CLFs]"             CLF spectra of pairs (kind 36, named "CLF first->second")
//   3 "[Total DLFs]"       total DLF spectra (kind 42)
//   4 "[Intrindic DLFs]"   intrinsic DLF spectra (kind 43)
//   5 "[Input powers]"     input-power-type spectra (input power, energy, pressure, velocity)
//   6 "[Energy Ratio]"     energy-ratio spectra of pairs (kind 57)
// Spectra are found by their names, which are built from the subsystem names. The set derives
// its connection flags from what it holds, writes and reads a text form, and is a creatable
// automation object ("KELVOR.GeneralData", IGeneralData).
#pragma once

#include "core/ElementKinds.h"
#include "core/HSEAData.h"
#include "core/TreeNode.h"
#include "platform/com/AutomationDecl.h"

class CArchive;
class CEnergyRatioFunction;
class CHSEAFunctionElement;
class CHSEAInputPowerFunction;
class CSEAModelData;
class IClfFunc;
class IFunc;
class IMatrixFunc;
class ISubsystemTable;
class ITreeNode;

inline constexpr IID IID_IGeneralData = MakeGuid("{0515DACF-D3C3-4571-B0C5-8E52F5CD8467}");

// The spectra of one subsystem hand out their own dual interface, IFunc.
class IGeneralData : public IDispatch {
public:
    STDMETHOD(get_DataType)(LONG* pType) PURE;
    STDMETHOD(put_DataType)(LONG type) PURE;
    STDMETHOD(get_TreeNode)(ITreeNode** ppNode) PURE;
    STDMETHOD(AddClfDlfMatrixData)(VARIANT source, IMatrixFunc** ppMatrix) PURE;
    STDMETHOD(AddClfData)(BSTR first, BSTR second, VARIANT source, VARIANT noPrompt, IClfFunc** ppFunction) PURE;
    STDMETHOD(AddTotalDlfData)(BSTR name, VARIANT source, VARIANT noPrompt, IFunc** ppFunction) PURE;
    STDMETHOD(AddIntrinsicDlfData)(BSTR name, VARIANT source, VARIANT noPrompt, IFunc** ppFunction) PURE;
    STDMETHOD(AddInputPowerData)(BSTR name, VARIANT kind, IFunc** ppFunction) PURE;
    STDMETHOD(AddEnergyRatioData)(BSTR first, BSTR second, IFunc** ppFunction) PURE;
    STDMETHOD(GetClf)(BSTR first, BSTR second, VARIANT exactOrder, IClfFunc** ppFunction) PURE;
    STDMETHOD(GetTotalDlf)(BSTR name, IFunc** ppFunction) PURE;
    STDMETHOD(GetIntrinsicDlf)(BSTR name, IFunc** ppFunction) PURE;
    STDMETHOD(GetEnergyRatio)(BSTR first, BSTR second, IFunc** ppFunction) PURE;
    STDMETHOD(Import)(BSTR path, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(Export)(BSTR path, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(CalcInputPower)(IDispatch* pModel, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(EliminateData)(IDispatch* pTable, ISubsystemTable** ppEliminated) PURE;

protected:
    ~IGeneralData() = default;
};

class CHSEAGeneralData : public CHSEAData, public ITreeNodeAccessor {
    DECLARE_SERIAL(CHSEAGeneralData)
    DECLARE_OLECREATE(CHSEAGeneralData)
public:
    // The element kinds of the spectra.
    enum : int {
        kMatrixID = kKindClfDlfMatrix,
        kClfID = kKindClf,
        kTotalDlfID = kKindTotalDlf,
        kIntrinsicDlfID = kKindIntrinsicDlf,
        kEnergyRatioID = kKindEnergyRatio,
    };

    CHSEAGeneralData();  // empty name, no parent, kind -1, no bands
    // A copy of the band set when one is given. Under the project (kind 0) the name becomes
    // "<name> #<serial number>".
    CHSEAGeneralData(LPCTSTR lpszName, CMElement* pParent, int nID, COctaveManager* pBands);
    ~CHSEAGeneralData() override;

    int GetDataType() const { return m_nDataType; }
    void SetDataType(int nType) { m_nDataType = nType; }
    CTreeNode* GetTreeNode() override { return m_pTreeRoot; }

    // The section keyword of a data type; empty outside 1 to 6.
    static CString GetSectionKeyword(int nType);
    // The element kind and name message of an input-power kind (0 to 3 and 5); FALSE otherwise.
    static BOOL GetInputPowerKind(int nKind, int& nID, UINT& nNameID);

    // ---- adding and finding spectra ------------------------------------------------------------
    // Fails (null) when the set has any child or no subsystems. With a source the values are
    // its direct CLFs (row to column) and total DLFs.
    CHSEAMatrixFunction* CreateClfDlfMatrix(CHSEAData* pSource);
    // Null for equal names. An existing spectrum (either order) is confirmed through the
    // warning box unless bNoPrompt; Cancel returns it unchanged. With a source both directions
    // take its direct CLFs.
    CHSEAClfFunction* FindOrAddClfFunction(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CHSEAData* pSource, BOOL bNoPrompt);
    CHSEADlfFunction* FindOrAddTotalDlfFunction(LPCTSTR lpszName, CHSEAData* pSource, BOOL bNoPrompt);
    CHSEADlfFunction* FindOrAddIntrinsicDlfFunction(LPCTSTR lpszName, CHSEAData* pSource, BOOL bNoPrompt);
    // Null for a kind outside the kind table; a new spectrum holds 1.0 in every band.
    CHSEAInputPowerFunction* FindOrAddInputPowerFunction(LPCTSTR lpszName, int nKind);
    CEnergyRatioFunction* FindOrAddEnergyRatioFunction(LPCTSTR lpszFirst, LPCTSTR lpszSecond);
    CHSEADlfFunction* GetTotalDlfFunction(LPCTSTR lpszName);
    CHSEADlfFunction* GetIntrinsicDlfFunction(LPCTSTR lpszName);
    CEnergyRatioFunction* GetEnergyRatioFunction(LPCTSTR lpszFirst, LPCTSTR lpszSecond);

    // ---- values --------------------------------------------------------------------------------
    // From the pair's CLF spectrum (either order); NoValue, resp. 0, without one.
    double GetDirectClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, int nBand) override;
    int GetDirectClfs(LPCTSTR lpszFrom, LPCTSTR lpszTo, double* pValues, int nCount) override;

    // Keeps only the data of subsystems whose base name is in pKept; the names removed are
    // listed in pOutput. The matrix is never cut. Returns the number removed.
    int EliminateSubsystems(CHSEASubsystemTable* pKept, CHSEASubsystemTable* pOutput);

    // The input powers that reproduce the measured responses (energies, cavity pressures, shell
    // velocities) on the model, stored as input-power spectra; FALSE (nothing stored) on failure.
    BOOL CalcInputPower(CSEAModelData* pModel);

    // ---- CHSEAData -----------------------------------------------------------------------------
    // Connection flags from the data: 1 for pairs the imported model connects, 16 for others,
    // 1 on the diagonal for DLF data. 0 for types without flags and a type-1 set without matrix.
    BOOL Recompute() override;
    // The band set, then every spectrum follows it.
    COctaveManager* CopyBands(COctaveManager* pBands) override;
    // The whole text form: header, section keyword, the spectra's blocks, an empty line.
    BOOL WriteTextHeader(CStdioFile& file) override;
    BOOL ReadTextHeader(CStdioFile& file) override;

    void Serialize(CArchive& ar) override;

protected:
    void Construct();
    // The set's subsystem table takes the name when it lacks it.
    void AddSubsystemName(LPCTSTR lpszName);
    // The project's subsystem table as connection table (when there is a project).
    void RebuildConnections();
    void SetBandCentres(CHSEAFunctionElement* pFunction);
    // The warning box of message 1049 for an existing spectrum; TRUE on OK.
    static BOOL ConfirmReplace(const CString& strName);
    CHSEADlfFunction* FindOrAddDlfFunction(LPCTSTR lpszName, CHSEAData* pSource, BOOL bNoPrompt, BOOL bTotal);
    void RenameLegacyData();

    // ---- automation -----------------------------------------------------------------------------
    LONG AutoGetDataType();
    void AutoSetDataType(LONG nType);
    IDispatch* AutoGetTreeNode();
    IDispatch* AutoAddClfDlfMatrixData(const VARIANT& source);
    IDispatch* AutoAddClfData(LPCTSTR lpszFirst, LPCTSTR lpszSecond, const VARIANT& source, const VARIANT& noPrompt);
    IDispatch* AutoAddTotalDlfData(LPCTSTR lpszName, const VARIANT& source, const VARIANT& noPrompt);
    IDispatch* AutoAddIntrinsicDlfData(LPCTSTR lpszName, const VARIANT& source, const VARIANT& noPrompt);
    IDispatch* AutoAddInputPowerData(LPCTSTR lpszName, const VARIANT& kind);
    IDispatch* AutoAddEnergyRatioData(LPCTSTR lpszFirst, LPCTSTR lpszSecond);
    IDispatch* AutoGetClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, const VARIANT& exactOrder);
    IDispatch* AutoGetTotalDlf(LPCTSTR lpszName);
    IDispatch* AutoGetIntrinsicDlf(LPCTSTR lpszName);
    IDispatch* AutoGetEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond);
    BOOL AutoImport(LPCTSTR lpszPath);
    BOOL AutoExport(LPCTSTR lpszPath);
    BOOL AutoCalcInputPower(IDispatch* pModel);
    IDispatch* AutoEliminateData(IDispatch* pTable);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualHSEAGeneralData, IGeneralData)
        STDMETHOD(get_DataType)(LONG* pType) override;
        STDMETHOD(put_DataType)(LONG type) override;
        STDMETHOD(get_TreeNode)(ITreeNode** ppNode) override;
        STDMETHOD(AddClfDlfMatrixData)(VARIANT source, IMatrixFunc** ppMatrix) override;
        STDMETHOD(AddClfData)(BSTR first, BSTR second, VARIANT source, VARIANT noPrompt, IClfFunc** ppFunction) override;
        STDMETHOD(AddTotalDlfData)(BSTR name, VARIANT source, VARIANT noPrompt, IFunc** ppFunction) override;
        STDMETHOD(AddIntrinsicDlfData)(BSTR name, VARIANT source, VARIANT noPrompt, IFunc** ppFunction) override;
        STDMETHOD(AddInputPowerData)(BSTR name, VARIANT kind, IFunc** ppFunction) override;
        STDMETHOD(AddEnergyRatioData)(BSTR first, BSTR second, IFunc** ppFunction) override;
        STDMETHOD(GetClf)(BSTR first, BSTR second, VARIANT exactOrder, IClfFunc** ppFunction) override;
        STDMETHOD(GetTotalDlf)(BSTR name, IFunc** ppFunction) override;
        STDMETHOD(GetIntrinsicDlf)(BSTR name, IFunc** ppFunction) override;
        STDMETHOD(GetEnergyRatio)(BSTR first, BSTR second, IFunc** ppFunction) override;
        STDMETHOD(Import)(BSTR path, VARIANT_BOOL* pResult) override;
        STDMETHOD(Export)(BSTR path, VARIANT_BOOL* pResult) override;
        STDMETHOD(CalcInputPower)(IDispatch* pModel, VARIANT_BOOL* pResult) override;
        STDMETHOD(EliminateData)(IDispatch* pTable, ISubsystemTable** ppEliminated) override;
    END_DUAL_INTERFACE_PART(DualHSEAGeneralData)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IGeneralData)

    int m_nDataType = 0;
    CTreeNode* m_pTreeRoot = nullptr;  // one reference
};
