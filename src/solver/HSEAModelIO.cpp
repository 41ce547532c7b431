/*
 * Exports the text sections of a model, reads mass/volume tables back and rescales loss factors
 * from such values. WriteModelSections stores the file, project and model that the section writers
 * then use, so it has to be their entry point. For scaling, an old and a new list of names and
 * values are filled first, from analytical models or through the table reader, and ScaleLossMatrix
 * then takes its factors from the two lists. A value of 0 means "unknown" throughout the scaling
 * and leaves the matrix entries concerned as they are.
 */
#include "solver/HSEAModelIO.h"

#include <cstdlib>

#include "core/GfxUtil.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAFunctionElement.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "core/TextFields.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "platform/base/File.h"
#include "solver/ASEAModelData.h"
#include "solver/ExperimentalData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/LossFactorEdit.h"
#include "solver/SolverMessage.h"

namespace {

constexpr UINT IDS_NO_EXPERIMENTAL_DATA = 7257;
constexpr UINT IDS_MULTI_EXP_CLFS = 7684;
constexpr UINT IDS_MULTI_EXP_ERS = 7685;
constexpr UINT IDS_MASS_VOLUME_FILE_FAILED = 8042;
constexpr int kAnalyticalModelID = 1;
constexpr int kIoExperimentalDataID = 6;
constexpr int kMultiExpClfID = 95;
constexpr int kMultiExpErID = 93;
// A CModelCavity counts as a cavity for scaling from this subsystem type upwards.
constexpr int kFirstCavityType = 5;
// Counted in characters; a field of exactly this length is still accepted.
constexpr int kMaxFieldLength = 255;
constexpr int kFlexuralWaveClass = 2;

}  // namespace

// =============================================================================================
// CHSEAModelIO: writing

BOOL CHSEAModelIO::WriteModelSections(CStdioFile* pFile, CMElement* pProject, CHSEAData* pModel) {
    if (!pFile || !pProject || !pModel) return FALSE;
    m_pFile = pFile;
    m_pProject = pProject;
    m_pModel = pModel;
    WriteSourceSubsystems();
    WriteTargetERs();
    WriteMultiExpData(IDS_MULTI_EXP_CLFS, kMultiExpClfID);
    WriteMultiExpData(IDS_MULTI_EXP_ERS, kMultiExpErID);
    Write1WInputPowers();
    WriteMassVolume();
    return TRUE;
}

void CHSEAModelIO::WriteSourceSubsystems() {
    m_pFile->WriteString("\n#Source Subsystems\n");
    CHSEASubsystemTable inputs;
    // The inputs come from the system context, not from the stored project or model.
    GetSystemContext().GetInputSubsystemList(&inputs, FALSE);
    for (int i = 0; i < inputs.GetCount(); i++) m_pFile->WriteString("[Src]\t" + inputs.GetName(i) + "\n");
}

void CHSEAModelIO::WriteTargetERs() {
    // Without experimental data the user gets a message and the heading is left out too, but the
    // sections that follow are still written.
    auto* pExperimental = dynamic_cast<IHSEAExperimentalData*>(m_pProject->FindByID(kIoExperimentalDataID, 1));
    if (!pExperimental) {
        ShowSolverMessage(IDS_NO_EXPERIMENTAL_DATA);
        return;
    }
    m_pFile->WriteString("\n#Target ERs\n");
    pExperimental->WriteTargetErText(*m_pFile);
}

// An element needs both the ID and the marker text in its name. The marker is a string resource
// that serves as filter and as heading, and each matching set gets a heading of its own.
void CHSEAModelIO::WriteMultiExpData(UINT nMarkerID, int nID) {
    CString strMarker;
    strMarker.LoadString(nMarkerID);
    CMElementList sets;
    m_pProject->CollectByID(nID, sets, -1);
    for (int i = 0; i < sets.GetCount(); i++) {
        auto* pSet = DYNAMIC_DOWNCAST(CHSEAGeneralData, sets.GetAt(i));
        if (!pSet || pSet->GetName().Find(strMarker) < 0) continue;
        m_pFile->WriteString("\n#" + strMarker + "\n");
        pSet->WriteTextHeader(*m_pFile);
    }
}

void CHSEAModelIO::Write1WInputPowers() {
    for (int i = 0; i < m_pProject->GetChildCount(); i++) {
        auto* pResult = DYNAMIC_DOWNCAST(CHSEAResultData, m_pProject->GetChild(i));
        // The project may hold results of several models; the serial number picks those of the
        // exported one.
        if (!pResult || pResult->GetModelNumber() != m_pModel->GetSerialNumber()) continue;
        if (pResult->GetSourceSubsystem().IsEmpty()) continue;
        CHSEAVectorFunction* pInput = pResult->GetInputPower(FALSE);
        if (!pInput) continue;
        // The subsystems with input power, the source first.
        CHSEASubsystemTable table;
        const int nBands = static_cast<int>(pInput->GetFrequencyCount());
        for (int s = 0; s < static_cast<int>(pInput->GetSubsystemCount()); s++)
            for (int k = 0; k < nBands; k++)
                if (*pInput->GetValuePtr(k, s) > 0) {
                    table.Add(pInput->GetSubsystemName(s));
                    // Leaves the band loop only, so a subsystem is added once, at its first band
                    // with power.
                    break;
                }
        // The source name is given its wave sign to match the names in the table. Index 0 is
        // already in place, and a source that is not found leaves the order alone.
        const int nSource = table.Find(GetSystemContext().GetNameWithWaveSign(pResult->GetSourceSubsystem()));
        if (nSource > 0) table.Swap(0, nSource);
        Write1WInputPowerOfResult(pResult, table);
    }
}

// Copies the powers into a temporary data set on the result's own bands, lets that set write
// itself, and releases it.
void CHSEAModelIO::Write1WInputPowerOfResult(CHSEAResultData* pResult, CHSEASubsystemTable& table) {
    CHSEAVectorFunction* pInput = pResult->GetInputPower(FALSE);
    if (!pInput) return;
    CString strName;
    // The set is named after entry 0, which is why the caller moves the source there.
    strName.Format("1W [%s]", table.GetName(0).GetString());
    auto* pSet = new CHSEAGeneralData(strName, nullptr, -1, pResult->GetOctaveManager());
    const int nBands = static_cast<int>(pInput->GetFrequencyCount());
    for (int i = 0; i < table.GetCount(); i++) {
        const int s = pInput->GetSubsystemIndex(table.GetName(i));
        CHSEAInputPowerFunction* pPower = pSet->FindOrAddInputPowerFunction(table.GetName(i), 0);
        if (!pPower || s < 0) continue;
        for (int k = 0; k < nBands; k++) {
            // Bands are matched by frequency and not by index, as the two functions need not share
            // their bands; a frequency without a counterpart is dropped.
            const int b = pPower->FindFrequency(*pInput->GetFrequencyPtr(static_cast<UINT>(k)));
            if (b >= 0) *pPower->GetValuePtr(b) = *pInput->GetValuePtr(k, s);
        }
    }
    try {
        m_pFile->WriteString("\n#1W Input Power Data\n");
        pSet->WriteTextHeader(*m_pFile);
    } catch (...) {
        // Frees the temporary set before the write error travels on to the caller.
        pSet->InternalRelease();
        throw;
    }
    pSet->InternalRelease();
}

void CHSEAModelIO::WriteMassVolume() {
    auto* pAnalytical = DYNAMIC_DOWNCAST(CASEAModelData, m_pProject->FindByID(kAnalyticalModelID, 1));
    CModelData* pImported = pAnalytical ? pAnalytical->GetModelData(FALSE) : nullptr;
    // Without an analytical model or its imported data the section is left out, heading included.
    if (!pImported) return;
    m_pFile->WriteString("\n#Mass/Volume");
    WriteShellSection(*m_pFile, pImported);
    WriteCavitySection(*m_pFile, pImported);
}

// =============================================================================================
// CHSEAModelIO: the mass/volume table

BOOL CHSEAModelIO::ReadMassVolume(CStdioFile& file) {
    m_MassVolumes.clear();
    try {
        CString strLine;
        std::vector<CString> fields;
        // The counter advances in the loop header, so skipped lines count as well and the reported
        // number is the line's position in the file, starting at 1.
        for (int nLine = 1; file.ReadString(strLine); nLine++) {
            std::size_t nName = 0, nValue = 0;
            // The tag may stand anywhere in the line. The indices count from 0, so 1 and 6 are the
            // second and seventh fields.
            if (strLine.Find("<Shell>") >= 0) {
                nName = 1;
                nValue = 6;
            } else if (strLine.Find("<Cavity>") >= 0) {
                nName = 1;
                nValue = 4;
            } else {
                continue;
            }
            SplitTabs(strLine, fields);
            bool bTooLong = false;
            for (const CString& strField : fields) bTooLong = bTooLong || strField.GetLength() > kMaxFieldLength;
            if (bTooLong) {
                ShowSolverMessage(IDS_MASS_VOLUME_FIELD_TOO_LONG, file.GetFilePath().GetString(), nLine);
                continue;
            }
            CMassVolume entry;
            // A line with too few fields still adds an entry, with an empty name or the value 0.
            // Text that is no number also becomes 0 through atof, and GetScaleRatio then treats
            // the entry as not scalable.
            if (nName < fields.size()) entry.strName = fields[nName];
            if (nValue < fields.size()) entry.dValue = std::atof(fields[nValue].GetString());
            m_MassVolumes.push_back(entry);
        }
    } catch (CFileException&) {
        return FALSE;
    }
    return TRUE;
}

void CHSEAModelIO::GetMassVolume(int nIndex, CString& strName, double& dValue) const {
    if (nIndex < 0 || nIndex >= GetMassVolumeCount()) {
        strName.Empty();
        dValue = 0.0;
        return;
    }
    strName = m_MassVolumes[static_cast<std::size_t>(nIndex)].strName;
    dValue = m_MassVolumes[static_cast<std::size_t>(nIndex)].dValue;
}

// A result of 0 does not tell a missing name from an entry that holds 0.
double CHSEAModelIO::FindMassVolume(LPCTSTR lpszName) const {
    for (const CMassVolume& entry : m_MassVolumes)
        if (entry.strName == lpszName) return entry.dValue;
    return 0.0;
}

int CHSEAModelIO::AddMassVolume(const CMassVolume& entry) {
    m_MassVolumes.push_back(entry);
    return GetMassVolumeCount() - 1;
}

// =============================================================================================
// CHSEAModelScale

BOOL CHSEAModelScale::ScaleByModels(CHSEAModelData* pModel, CASEAModelData* pOld, CASEAModelData* pNew,
                                    CHSEAVectorFunction* pMeasuredDensity) {
    m_pModel = pModel;
    m_pOldSource = pOld;
    m_pNewSource = pNew;
    if (!pModel) return FALSE;
    CLossFactorEdit edit(pModel);
    if (!edit.IsOpen()) return FALSE;
    if (pMeasuredDensity && !pModel->ApplyModalDensities(pMeasuredDensity, pMeasuredDensity->GetSubsystemTable()))
        return FALSE;
    // Both lists must be filled before ScaleLossMatrix runs. A missing analytical model gives an
    // empty list, so all ratios are 0 and no entry is scaled.
    GetModelMassVolumes(pNew, m_NewList);
    GetModelMassVolumes(pOld, m_OldList);
    ScaleLossMatrix();
    CString strComment;
    strComment.LoadString(IDS_SCALED_BY_MASS_VOLUME);
    return edit.Commit(strComment);
}

BOOL CHSEAModelScale::ScaleByFile(CHSEAModelData* pModel, LPCTSTR lpszPath, CASEAModelData* pNew) {
    m_pModel = pModel;
    // The old values come from the file here, so no old model is kept.
    m_pOldSource = nullptr;
    m_pNewSource = pNew;
    if (!pModel) return FALSE;
    GetModelMassVolumes(pNew, m_NewList);
    if (!ReadMassVolumeFile(lpszPath, m_OldList)) return FALSE;
    return ScaleLossMatrix();
}

void CHSEAModelScale::GetModelMassVolumes(CASEAModelData* pModel, std::vector<CMassVolume>& list) {
    // Cleared first, so a missing model or subsystem set leaves an empty list and not the values
    // of an earlier run.
    list.clear();
    CModelData* pImported = pModel ? pModel->GetModelData(TRUE) : nullptr;
    CModelSubsystemSet* pSet = pImported ? pImported->GetSubsystemSet(TRUE) : nullptr;
    if (!pSet) return;
    for (int i = 0; i < pSet->GetChildCount(); i++) {
        CMElement* pChild = pSet->GetChild(i);
        if (auto* pCavity = dynamic_cast<CModelCavity*>(pChild); pCavity && pCavity->GetSubsystemType() >= kFirstCavityType)
            list.push_back({pCavity->GetName(), pCavity->m_dVolume});
        else if (auto* pShell = dynamic_cast<CModelShell*>(pChild))
            list.push_back({pShell->GetName(), pShell->m_dMass});
    }
}

BOOL CHSEAModelScale::ReadMassVolumeFile(LPCTSTR lpszPath, std::vector<CMassVolume>& list) {
    list.clear();
    CStdioFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::typeText)) {
        ShowSolverMessage(IDS_MASS_VOLUME_FILE_FAILED, lpszPath);
        return FALSE;
    }
    CHSEAModelIO reader;
    reader.ReadMassVolume(file);
    for (int i = 0; i < reader.GetMassVolumeCount(); i++) {
        CMassVolume entry;
        reader.GetMassVolume(i, entry.strName, entry.dValue);
        // LookUpMassVolume strips the suffix from the searched name only, so the stored names must
        // have lost theirs already.
        CGfxUtil::RemoveWaveSuffix(entry.strName);
        list.push_back(entry);
    }
    if (list.empty()) {
        ShowSolverMessage(IDS_MASS_VOLUME_FILE_EMPTY, lpszPath);
        return FALSE;
    }
    return TRUE;
}

// With duplicate names the first entry wins.
double CHSEAModelScale::LookUpMassVolume(LPCTSTR lpszName, const std::vector<CMassVolume>& list) {
    CString strName(lpszName);
    CGfxUtil::RemoveWaveSuffix(strName);
    for (const CMassVolume& entry : list)
        if (entry.strName == strName) return entry.dValue;
    return 0.0;
}

// Example: a shell going from 20 kg to 25 kg has the ratio 20 / 25 = 0.8. Testing both values also
// keeps the division away from zero.
double CHSEAModelScale::GetScaleRatio(LPCTSTR lpszName) const {
    const double o = LookUpMassVolume(lpszName, m_OldList), n = LookUpMassVolume(lpszName, m_NewList);
    return o > 0 && n > 0 ? o / n : 0.0;
}

// Example: a column ratio of 0.8 and a row ratio of 2 multiply the entry by 0.8 / 2 = 0.4, while
// the mirrored entry gets 2 / 0.8 = 2.5. An entry whose row and column are the same subsystem has
// the factor 1 and stays unchanged.
BOOL CHSEAModelScale::ScaleLossMatrix() {
    if (!m_pModel) return FALSE;
    CLossFactorEdit edit(m_pModel);
    if (!edit.IsOpen()) return FALSE;
    CHSEAMatrixFunction* M = edit.GetMatrix();
    const int nBands = static_cast<int>(M->GetFrequencyCount());
    for (int c = 0; c < static_cast<int>(M->GetColCount()); c++) {
        const CString strColumn = M->GetColSubsystem(c);
        if (CGfxUtil::GetWaveType(strColumn, FALSE) != kFlexuralWaveClass) continue;
        const double a = GetScaleRatio(strColumn);
        // A column without a usable ratio is dropped before its rows are looked at.
        if (!(a > 0)) continue;
        for (int r = 0; r < static_cast<int>(M->GetRowCount()); r++) {
            const CString strRow = M->GetRowSubsystem(r);
            if (CGfxUtil::GetWaveType(strRow, FALSE) != kFlexuralWaveClass) continue;
            const double d = GetScaleRatio(strRow);
            if (!(d > 0)) continue;
            const double e = a / d;
            if (e == 1.0) continue;
            for (int k = 0; k < nBands; k++) *M->GetValuePtr(k, r, c) *= e;
        }
    }
    CString strComment;
    strComment.LoadString(IDS_SCALED_BY_MASS_VOLUME);
    // The commit takes place even if no entry was changed.
    return edit.Commit(strComment);
}
