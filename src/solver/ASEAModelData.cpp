/*
 * Builds an SEA model around an imported model that it holds as its kind-21 child.
 * CreateFromModelData runs the chain: choose a source, load the file, compare its bands with a
 * sibling data set, build the bands, fill the values and, if asked, report asymmetric subsystem
 * pairs. A step that fails ends the chain with 0. ConvertFromAnalyticalData takes the model, bands
 * and result-file record from a legacy data set instead. CopyBands and IsSameStructure reach the
 * imported model through GetModelData to keep it in step with this object, and Serialize has extra
 * steps for old layouts.
 */
#include "solver/ASEAModelData.h"

#include "import/ImportMessage.h"

#include <atomic>
#include <mutex>

#include "core/ElementKinds.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxUtil.h"
#include "core/SystemContext.h"
#include "core/VariantConvert.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "import/ModelData.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtFormat.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/ui/UiHost.h"
#include "model/HSEANeutralFile.h"
#include "platform/base/File.h"
#include "solver/1WModalEnergyGroup.h"
#include "solver/HSEAAnalyticalData.h"
#include "solver/HSEAAnalyticalDataFiles.h"
#include "solver/SolverMessage.h"

// VERSIONABLE_SCHEMA lets archives with an older schema number load; Serialize reads that number
// and branches on 11 and 1.
IMPLEMENT_SERIAL(CASEAModelData, CSEAModelData, VERSIONABLE_SCHEMA | 71)

namespace {

constexpr UINT IDS_MODEL_FILE_UNREADABLE = 7548;
constexpr UINT IDS_LEGACY_NEUTRAL_FILE = 7368;
constexpr UINT IDS_NO_IMPORTED_MODEL = 7520;
constexpr UINT IDS_BAND_KIND_DIFFERS = 8153;
constexpr UINT IDS_START_DIFFERS = 8154;
constexpr UINT IDS_END_DIFFERS = 8155;
constexpr UINT IDS_ASYMMETRIC_SUBSYSTEMS = 7379;


}  // namespace

// ---------------------------------------------------------------------------------------------

CASEAModelData::CASEAModelData() = default;

CASEAModelData::CASEAModelData(CMElement* pOwner) : CSEAModelData("Analytical SEA Model", pOwner, nKind, nullptr) {}

CASEAModelData::~CASEAModelData() = default;

// Names a band kind for the mismatch message. A kind outside the list keeps its number, so 7 gives
// "Band kind 7".
CString CASEAModelData::GetBandKindName(int nDomainType) {
    switch (nDomainType) {
    case -1: return "Unknown";
    case 0: return "1/3 Octave";
    case 1: return "1/1 Octave";
    case 2: return "Constant";
    default: return CString(CrtFormat("Band kind %d", nDomainType));
    }
}

CModelData* CASEAModelData::GetModelData(BOOL bReport) {
    // The first element of kind 21 decides.
    CMElement* pFound = FindByID(CModelData::nKind, 1);
    // A legacy document in the model's place is reported even when bReport is FALSE; the flag
    // silences only the message that no model is present.
    if (dynamic_cast<CHSEANeutralFile*>(pFound)) {
        ShowSolverMessage(IDS_LEGACY_NEUTRAL_FILE);
        return nullptr;
    }
    if (auto* pModel = dynamic_cast<CModelData*>(pFound))
        return pModel;
    if (bReport)
        ShowSolverMessage(IDS_NO_IMPORTED_MODEL);
    return nullptr;
}

void CASEAModelData::ConvertFromAnalyticalData(CHSEAAnalyticalData* pLegacy) {
    if (!pLegacy)
        return;
    CopyFrom(pLegacy);
    // The result-file record is copied through an archive in memory.
    m_pDataFiles.reset();
    if (const CHSEAAnalyticalDataFiles* pFiles = pLegacy->GetAnalyticalDataFiles()) {
        try {
            CMemFile file;
            {
                CArchive ar(&file, CArchive::store);
                ar.WriteObject(pFiles);
                // Closing the archive flushes its buffer into the memory file. This must come
                // before the rewind, or the load below would find the data incomplete.
                ar.Close();
            }
            file.SeekToBegin();
            CArchive ar(&file, CArchive::load);
            m_pDataFiles.reset(static_cast<CHSEAAnalyticalDataFiles*>(
                ar.ReadNewObject(RUNTIME_CLASS(CHSEAAnalyticalDataFiles))));
        } catch (CException&) {
            // A failed copy costs only the result-file record: the conversion goes on and still
            // moves the model.
            m_pDataFiles.reset();
        }
    }
    // The imported model is moved, not copied, and gives the bands.
    if (CModelData* pModel = pLegacy->GetModelData(TRUE)) {
        // The bands are built only when the move succeeded, so they do not come from a model that
        // this object does not hold.
        if (MoveChild(pModel))
            BuildBands(pModel);
        return;
    }
    // A legacy Model Information document in the model's place is moved as well, so that it
    // stays the kind-21 child of the analytical model instead of going with the data set.
    if (auto* pDocument = dynamic_cast<CHSEANeutralFile*>(pLegacy->FindByID(CModelData::nKind, 1)))
        MoveChild(pDocument);
}

CModelData* CASEAModelData::LoadModelData(LPCTSTR lpszPath) {
    CWaitCursor wait;
    auto* pModel = new CModelData(this);
    // A failed read is told in one message: what the reader said, else message 7548, followed by
    // the parser's reason and place or the part of the model that failed. A good read shows what
    // the reader had to say as it goes.
    CImportMessageHold hold;
    // The reader's text, or message 7548 if there is none, comes first; a read error adds a line
    // with the path and the reason, as in "text\npath: reason".
    if (!pModel->ReadModelFile(lpszPath)) {
        CString strText = hold.TakeText();
        if (strText.IsEmpty()) strText.LoadString(IDS_MODEL_FILE_UNREADABLE);
        if (!pModel->GetReadError().IsEmpty())
            strText += CString("\n") + lpszPath + ": " + pModel->GetReadError();
        ShowSolverMessageText(strText);
        // The model has not been added as a child yet, so it must be released here; no parent
        // would do it.
        pModel->ExternalRelease();
        return nullptr;
    }
    hold.ShowHeld();
    AddChild(pModel);
    return pModel;
}

void CASEAModelData::BuildBands(CModelData* pModel) {
    std::vector<double> centres, lowers, uppers;
    // Standard bands are used only when the builder succeeds and gives at least one centre.
    // Otherwise the model's own table is copied, and if it has none, the present bands stay. That
    // copy names CHSEAData::CopyBands explicitly, since this class's override would first copy the
    // table into the imported model, which is where it came from.
    if (BuildStandardBands(pModel->GetDomainType(), pModel->GetStartFrequency(), pModel->GetEndFrequency(), centres,
                           lowers, uppers) &&
        !centres.empty()) {
        ReplaceBands(pModel->GetDomainType(), centres, lowers, uppers);
    } else if (pModel->GetOctaveManager()) {
        // Bands without a standard table (constant bandwidth): the imported model's own.
        CHSEAData::CopyBands(pModel->GetOctaveManager());
    }
}

// Returns 1 when the whole chain has run and 0 when it stops early. The order matters: the
// comparison with the project comes before BuildBands, so a model that does not match leaves this
// object's bands untouched.
int CASEAModelData::CreateFromModelData() {
    // 1. The source: preset, or the model-information dialog.
    CPresetModelSource source;
    if (GetSystemContext().ChooseModelSource(source) != IDOK)
        return 0;
    // A sibling application's project is acquired by the context (as the model file it exports).
    if (source.nKind != CPresetModelSource::sourceModelFile || source.strPath.IsEmpty())
        return 0;

    // 2. The model file.
    CModelData* pModel = LoadModelData(source.strPath);
    if (!pModel)
        return 0;

    // 3. The bands against the project's data sets.
    if (CMElement* pProject = GetSystemContext().GetProject()) {
        CHSEAData* pData = nullptr;
        // The search stops at the first CHSEAData among the siblings; further data sets are not
        // compared. This object is passed over because it would otherwise be compared with itself.
        for (int i = 0; i < pProject->GetChildCount() && !pData; ++i)
            if (pProject->GetChild(i) != this)
                pData = dynamic_cast<CHSEAData*>(pProject->GetChild(i));
        COctaveManager* pBands = pData ? pData->GetOctaveManager() : nullptr;
        if (pBands) {
            // Assumed true until all three tests pass, so only the last branch clears it. The
            // first difference found is the only one told. With project bands from 100 to 8000 and
            // a model from 100 to 10000 of the same kind, kind and start agree and message 8155
            // shows 8000 and 10000. Frequencies are compared exactly, and an empty project table
            // counts as a different start, shown as 0.
            bool bMismatch = true;
            const int nCount = pBands->GetCount();
            if (pBands->GetDomainType() != pModel->GetDomainType())
                ShowSolverMessage(IDS_BAND_KIND_DIFFERS, GetBandKindName(pBands->GetDomainType()).GetString(),
                                  GetBandKindName(pModel->GetDomainType()).GetString());
            else if (nCount == 0 || pBands->GetFrequency(0) != pModel->GetStartFrequency())
                ShowSolverMessage(IDS_START_DIFFERS, nCount ? pBands->GetFrequency(0) : 0.0, pModel->GetStartFrequency());
            else if (pBands->GetFrequency(nCount - 1) != pModel->GetEndFrequency())
                ShowSolverMessage(IDS_END_DIFFERS, pBands->GetFrequency(nCount - 1), pModel->GetEndFrequency());
            else
                bMismatch = false;
            if (bMismatch) {
                // LoadModelData has already made the model a child, so refusing it means taking it
                // out again.
                RemoveChild(pModel, TRUE);
                return 0;
            }
        }
    }

    // 4. The bands; 5. the values; 6. the report.
    BuildBands(pModel);
    // The values come either from result files or from the quick script, and a count of zero ends
    // the chain before the report and the history.
    const int nFilled = source.bResultFiles ? ImportResultFiles(pModel, source.pDataFiles.get())
                                            : ReadQuickScript(pModel);
    if (!nFilled)
        return 0;
    if (source.bReport && !ReportAsymmetricSubsystems())
        return 0;
    // 7. The history of the sibling project the model came from.
    if (source.pHistory)
        GetSystemContext().AddProjectHistory(source.pHistory.get());
    return 1;
}

// Lists pairs of subsystems where only one of the pair and its mirror image has a zero eta value.
// Returns 1 when there is none or nothing to compare, and 0 when the matrix is missing or a pair
// was listed; CreateFromModelData then stops.
int CASEAModelData::ReportAsymmetricSubsystems() {
    CHSEAMatrixFunction* M = GetEtaMatrix(FALSE);
    if (!M)
        return 0;
    auto append = [](const CString& strText) { GetSystemContext().Output(strText); };
    append("#=============================================\r\n# Left-Right Asymmetric Subsystems\r\n\r\n");
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    const int n = pTable->GetCount();
    if (n < 2)
        return 1;
    // The comparison reads frequency index 0, so at least one frequency must exist.
    if (M->GetFrequencyCount() == 0)
        return 1;
    int nFound = 0;
    for (int i = 0; i < n - 1; ++i) {
        const CString& strI = pTable->GetName(i);
        // The first name must have wave type 2 and side 0. The second needs only the wave type, so
        // pairs that reach across sides are tested too.
        if (CGfxUtil::GetWaveType(strI, FALSE) != 2 || CGfxUtil::GetSide(strI) != 0)
            continue;
        for (int j = i + 1; j < n; ++j) {
            const CString& strJ = pTable->GetName(j);
            if (CGfxUtil::GetWaveType(strJ, FALSE) != 2)
                continue;
            // The mirroring works on copies because it rewrites its arguments, and the original
            // names are still needed for the output.
            CString strMirrorI = strI, strMirrorJ = strJ;
            if (!CGfxUtil::MirrorNamePairNoCross(strMirrorI, strMirrorJ))
                continue;
            // A mirror name that is not in the table gives a negative index, which must not reach
            // GetValuePtr.
            const int mi = pTable->Find(strMirrorI), mj = pTable->Find(strMirrorJ);
            if (mi < 0 || mj < 0)
                continue;
            const bool bZero = *M->GetValuePtr(0, i, j) == 0.0;
            const bool bMirrorZero = *M->GetValuePtr(0, mi, mj) == 0.0;
            // Only zero against nonzero counts, not the size of the values: 0.0003 against 0 is
            // listed, 0.0003 against 0.0005 is not.
            if (bZero != bMirrorZero) {
                append(CString(CrtFormat("%s - %s <=> %s - %s\r\n", strI.GetString(), strJ.GetString(),
                                         strMirrorI.GetString(), strMirrorJ.GetString())));
                ++nFound;
            }
        }
    }
    if (nFound == 0)
        return 1;
    ShowSolverMessage(IDS_ASYMMETRIC_SUBSYSTEMS);
    return 0;
}

void CASEAModelData::ShowAnalyticalDataFiles() {
    if (!m_pDataFiles)
        return;
    // The wizard works on a local copy that is dropped on return, so the stored record is not the
    // object it edits.
    CHSEAAnalyticalDataFiles copy(*m_pDataFiles);
    CModelData* pModel = GetModelData(FALSE);
    GetSystemContext().RunResultFileWizard(copy, pModel ? pModel->GetFilePath() : CString(), TRUE, {});
}

// The imported model's table is updated as well, so that both sets of bands stay equal. A null
// pBands skips that step and is left to the base class.
COctaveManager* CASEAModelData::CopyBands(COctaveManager* pBands) {
    if (CModelData* pModel = GetModelData(FALSE))
        if (pModel->GetOctaveManager() && pBands)
            pModel->GetOctaveManager()->Copy(*pBands);
    return CSEAModelData::CopyBands(pBands);
}

int CASEAModelData::IsSameStructure(CSEAModelData* pOther) {
    if (auto* pAnalytical = dynamic_cast<CASEAModelData*>(pOther)) {
        CModelData* pMine = GetModelData(FALSE);
        CModelData* pTheirs = pAnalytical->GetModelData(FALSE);
        // This comparison has a side effect: when both sides hold an imported model, this one is
        // updated from the other before the base class compares the structures.
        if (pMine && pTheirs)
            pMine->UpdateFrom(pTheirs);
    }
    return CSEAModelData::IsSameStructure(pOther);
}

void CASEAModelData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CSEAModelData::Serialize(ar);
        ar.WriteObject(m_pDataFiles.get());
        return;
    }
    CSEAModelData::Serialize(ar);
    const UINT nSchema = ar.GetObjectSchema();
    // In MFC, GetObjectSchema gives the number once and then clears it, so it is put back for
    // whatever reads it next.
    ar.SetObjectSchema(nSchema);
    // In the older layouts the children follow below: the empty 1 W group that the model part
    // made is made again after them.
    if (nSchema <= 11)
        if (C1WModalEnergyGroup* pGroup = FindModalEnergyGroup(); pGroup && pGroup->GetChildCount() == 0)
            RemoveChild(pGroup, TRUE);
    // Taken after the empty group is removed and before the loop adds children. A count of 6 that
    // includes the empty group becomes 5, and five objects are read; counting the group would read
    // one too many.
    const int nStoredChildren = GetChildCount();
    m_pDataFiles.reset();
    CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CHSEAAnalyticalDataFiles));
    if (pOb)
        m_pDataFiles.reset(static_cast<CHSEAAnalyticalDataFiles*>(pOb));
    // Schema 1 holds nine DWORDs here, 36 bytes, that are no longer used. They must be read past,
    // or the children after them would be read from the wrong position.
    if (nSchema == 1) {
        for (int i = 0; i < 9; ++i) {
            DWORD nSkipped = 0;
            ar >> nSkipped;
        }
    }
    if (nSchema <= 11) {
        for (int i = 0; i < nStoredChildren; ++i) {
            CObject* pChild = ar.ReadNewObject(RUNTIME_CLASS(CMElement));
            if (!pChild)
                AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
            auto* pElement = static_cast<CMElement*>(pChild);
            // An archive can refer back to an object it has already read, so the same element
            // could turn up twice, or even this object itself. Either would break the rule of one
            // parent per element and is refused as a bad index.
            if (pElement->GetParent() || pElement == this)
                AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
            // Vectors stored under the old wave-number kind get the current one before they join
            // the child list. Other classes with that kind keep it.
            if (pElement->GetID() == kKindStoredWaveNumber &&
                pElement->IsKindOf(RUNTIME_CLASS(CHSEAVectorFunction)))
                pElement->SetID(kKindWaveNumber);
            pElement->SetParent(this);
            AddChild(pElement);
        }
        // Both steps work on the children, so they wait until the last one has been added.
        AttachChildTables();
        Settle1WModalEnergies();
    }
    ar.SetObjectSchema(nSchema);
}

// ---------------------------------------------------------------------------------------------
// Automation

IDispatch* CASEAModelData::AutoGetModelData() { ThrowDispatchError(6, 7611, 0); }

BEGIN_DISPATCH_MAP(CASEAModelData, CSEAModelData)
DISP_PROPERTY_EX(CASEAModelData, "ModelData", AutoGetModelData, SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CASEAModelData, CSEAModelData)
INTERFACE_PART(CASEAModelData, DIID_ASEAModelData, Dispatch)
INTERFACE_PART(CASEAModelData, IID_IASEAModelData, DualASEAModelData)
INTERFACE_PART(CASEAModelData, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

STDMETHODIMP CASEAModelData::XDualASEAModelData::get_ModelData(IDispatch** ppModel) {
    // Here "this" is the nested interface part; the macro derives pThis, the enclosing model
    // object, from it.
    METHOD_PROLOGUE(CASEAModelData, DualASEAModelData)
    return DualCall(IID_IASEAModelData, [&] { *ppModel = pThis->AutoGetModelData(); });
}
