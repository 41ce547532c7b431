// The analytical model's quick-script file: reading with the loss-matrix assembly, and writing.
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/TextFields.h"
#include "core/TreeNode.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "import/NeutralFile.h"
#include "platform/base/CrtFormat.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "solver/ASEAModelData.h"
#include "solver/SolverMessage.h"

namespace {

// Fills an analytical model from tab-separated text and writes the same sections out again.
// Reading first creates the modal-density, wave-number and loss-factor functions over one
// subsystem table, so that one index means the same subsystem in all of them, and then hands each
// recognised line to the reader of its kind. Damping and coupling lines are multiplied by the
// modal density stored at that moment, so the density lines must stand before them in the file;
// the writing side keeps that order. A bad number or an unknown name ends the reading with a
// message.
constexpr UINT IDS_LOSS_MATRIX_NAME = 7322;
constexpr UINT IDS_WAVE_NUMBER_NAME = 7326;
constexpr UINT IDS_MODAL_DENSITY_NAME = 7328;
constexpr UINT IDS_UNKNOWN_VERSION = 7602;
constexpr UINT IDS_CANNOT_OPEN = 8053;
constexpr UINT IDS_QUICK_SCRIPT_IS_MODEL = 8460;
constexpr UINT IDS_QUICK_SCRIPT_EMPTY = 8461;
constexpr UINT IDS_QUICK_SCRIPT_REPEATED_CLFS = 8472;  // %s: path, %s: the pairs
constexpr UINT IDS_QUICK_SCRIPT_UNKNOWN_NAME = 8940;   // %s: path, %d: line, %s: the name
constexpr UINT IDS_QUICK_SCRIPT_CUT_OFF = 8941;        // %s: path, %d: line
constexpr UINT IDS_QUICK_SCRIPT_BAD_NUMBER = 8948;     // %s: path, %d: line, %d: field, %s: its meaning, %s: text

enum ELineKind { lineIgnored, lineVersion, lineShell, lineCavity, lineModalDensity, lineWaveNumber, lineDlf, lineClf };

// The version mark counts only at the very start of a line, while the tags are found anywhere in
// it, and the first match decides. The column headings of the writers, such as "#Shell", carry no
// angle brackets and so fall through to lineIgnored.
ELineKind ClassifyLine(const CString& strLine) {
    if (strLine.GetLength() >= 2 && strLine[0] == '#' && strLine[1] == '@')
        return lineVersion;
    if (strLine.Find("<Shell>") >= 0)
        return lineShell;
    if (strLine.Find("<Cavity>") >= 0)
        return lineCavity;
    // The closing bracket is left out of the search, so a tag with further text after "Density"
    // matches too.
    if (strLine.Find("<Modal Density") >= 0)
        return lineModalDensity;
    if (strLine.Find("<Wave Number>") >= 0)
        return lineWaveNumber;
    if (strLine.Find("<Intrinsic DLF") >= 0)
        return lineDlf;
    if (strLine.Find("<CLF>") >= 0)
        return lineClf;
    return lineIgnored;
}

// A line that is too short gives an empty string instead of an access past the end. The empty
// string is static because callers keep the returned reference.
const CString& Field(const std::vector<CString>& fields, std::size_t i) {
    static const CString empty;
    return i < fields.size() ? fields[i] : empty;
}

// Spectrum, damping and coupling lines whose name has another wave type are passed over by their
// readers as a success, without a look at their numbers.
bool IsSolved(const CString& strName) { return CGfxUtil::GetWaveType(strName, FALSE) == 2; }

// What number field i (0-based) of a line of the kind holds, as the refusal of its text names it.
CString FieldMeaning(ELineKind kind, std::size_t i, COctaveManager* pBands) {
    // The indices are those the line readers pass to QuickScriptNumber: 3, 5 and 6 for a shell, 3
    // and 4 for a cavity.
    if (kind == lineShell) return i == 3 ? "area" : i == 5 ? "perimeter" : "mass";
    if (kind == lineCavity) return i == 3 ? "surface area" : "volume";
    // Band values start at field 3 in every spectrum-like line, so field 3 is named band 1 and
    // field 7 band 5.
    const int nBand = static_cast<int>(i) - 3;
    CString strMeaning;
    if (pBands && nBand < pBands->GetCount())
        strMeaning.Format("band %d, %g Hz", nBand + 1, pBands->GetFrequency(nBand));
    else
        strMeaning.Format("band %d", nBand + 1);
    return strMeaning;
}

}  // namespace

double CASEAModelData::QuickScriptNumber(const std::vector<CString>& fields, std::size_t i) {
    // A line may end early: absent trailing fields count as 0 and are not an error.
    if (i >= fields.size()) return 0.0;
    std::string_view text = fields[i].str();
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    double d = 0.0;
    // Text left empty by the trimming counts as 0 like a missing field; "0.5 " followed by a
    // carriage return reads as 0.5.
    if (text.empty() || NeutralParseDouble(text, d)) return d;
    // Text that is no number, or a number past a double, would enter the model as 0 or as an
    // infinity: the first such field stops the reading.
    if (m_nBadQuickScriptField < 0) m_nBadQuickScriptField = static_cast<int>(i);
    return 0.0;
}

// Drive and directory are kept, so "C:\m\car.ntf" gives "C:\m\car.dat".
CString CASEAModelData::GetQuickScriptPath(const CString& strModelPath) {
    CString strDrive, strDir, strName, strExt;
    SplitPath(strModelPath, &strDrive, &strDir, &strName, &strExt);
    if (strName.IsEmpty())
        return CString();
    return strDrive + strDir + strName + ".dat";
}

// Sets up the subsystem table and the three empty functions that the line readers fill. The
// model's bands must be in place before, since they fix the size of the functions. Without a
// subsystem set it returns 0 before anything is changed.
int CASEAModelData::PrepareFromModelData(CModelData* pModel) {
    CModelSubsystemSet* pSet = pModel ? pModel->GetSubsystemSet(FALSE) : nullptr;
    if (!pSet)
        return 0;
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    pTable->RemoveAll();
    CHSEASubsystemTable names;
    pSet->GetShellSubsystemNames(&names);
    // The table holds names with a suffix, "-F" for shells and "-" for type 6. Spectrum, damping
    // and coupling lines must use these full names, whereas shell and cavity lines are looked up
    // in the imported model by the name they give.
    for (int i = 0; i < names.GetCount(); ++i)
        pTable->Add(names.GetName(i) + "-F");
    pSet->GetSubsystemNamesOfType(&names, 6, FALSE);
    for (int i = 0; i < names.GetCount(); ++i)
        pTable->Add(names.GetName(i) + "-");

    const UINT nBands = static_cast<UINT>(GetBandCount());
    CString strName;
    strName.LoadString(IDS_MODAL_DENSITY_NAME);
    auto* n = new CHSEAVectorFunction(strName, pTable, nBands, this, kKindModalDensity);
    strName.LoadString(IDS_WAVE_NUMBER_NAME);
    auto* k = new CHSEAVectorFunction(strName, pTable, nBands, this, kKindWaveNumber);
    strName.LoadString(IDS_LOSS_MATRIX_NAME);
    auto* M = new CHSEAMatrixFunction(strName, pTable, pTable, nBands, this, kKindEtaMatrix);
    // As children of this model the functions can be fetched again by ReadQuickScript through the
    // model's getters.
    AddChild(n);
    AddChild(k);
    AddChild(M);
    COctaveManager* pBands = GetOctaveManager();
    // All three carry the same band frequencies, which the writers later print as column headings.
    for (UINT b = 0; b < nBands; ++b) {
        const double f = pBands->GetFrequency(static_cast<int>(b));
        *n->GetFrequencyPtr(b) = f;
        *k->GetFrequencyPtr(b) = f;
        *M->GetFrequencyPtr(b) = f;
    }
    return 1;
}

// Overwrites the shell's values in the imported model itself, not in this one. A missing field
// therefore sets its value to 0 and does not keep the imported one. Field 4, the thickness column
// of the writer, is not read.
int CASEAModelData::ReadShellLine(const std::vector<CString>& fields, CModelData* pModel) {
    CString strName = Field(fields, 1);
    CModelSubsystem* pSubsystem = pModel->FindSubsystem(strName, FALSE, FALSE);
    // The type is checked before the cast, so a cavity's name on a shell line is refused like an
    // unknown name.
    if (!pSubsystem || !pSubsystem->IsKindOf(RUNTIME_CLASS(CModelShell)))
        return 0;
    auto* pShell = static_cast<CModelShell*>(pSubsystem);
    pShell->m_dArea = QuickScriptNumber(fields, 3);
    pShell->m_dPerimeter = QuickScriptNumber(fields, 5);
    pShell->m_dMass = QuickScriptNumber(fields, 6);
    return 1;
}

// Works like ReadShellLine, with the surface area in field 3 and the volume in field 4; field 2,
// the fluid name, is not read.
int CASEAModelData::ReadCavityLine(const std::vector<CString>& fields, CModelData* pModel) {
    CString strName = Field(fields, 1);
    CModelSubsystem* pSubsystem = pModel->FindSubsystem(strName, FALSE, FALSE);
    if (!pSubsystem || !pSubsystem->IsKindOf(RUNTIME_CLASS(CModelCavity)))
        return 0;
    auto* pCavity = static_cast<CModelCavity*>(pSubsystem);
    pCavity->m_dSurfaceArea = QuickScriptNumber(fields, 3);
    pCavity->m_dVolume = QuickScriptNumber(fields, 4);
    return 1;
}

// Serves both the modal density and the wave number; the caller's choice of pVector decides which
// one is filled. Returns 0 only for a solved name that the function does not have.
int CASEAModelData::ReadSpectrumLine(const std::vector<CString>& fields, CHSEAVectorFunction* pVector) {
    const CString& strName = Field(fields, 1);
    if (!IsSolved(strName))
        return 1;
    const int s = pVector->GetSubsystemIndex(strName);
    if (s < 0)
        return 0;
    // The function decides how many values are taken: further fields are ignored, and missing ones
    // enter as 0 without the neighbour filling that coupling lines get.
    const int nBands = static_cast<int>(pVector->GetFrequencyCount());
    for (int k = 0; k < nBands; ++k)
        *pVector->GetValuePtr(k, s) = QuickScriptNumber(fields, 3 + static_cast<std::size_t>(k));
    return 1;
}

// Enters damping on the diagonal as loss factor times modal density, the same scaling the coupling
// terms have. A loss factor of 0.02 with a density of 3 adds 0.06.
int CASEAModelData::ReadIntrinsicDlfLine(const std::vector<CString>& fields, CHSEAMatrixFunction* pMatrix,
                                         CHSEAVectorFunction* pDensity) {
    const CString& strName = Field(fields, 1);
    if (!IsSolved(strName))
        return 1;
    const int s = GetSubsystemTable()->Find(strName);
    if (s < 0)
        return 0;
    const int nBands = static_cast<int>(pMatrix->GetFrequencyCount());
    // Added and not assigned, because coupling lines put their share on the same diagonal entry
    // and may already have done so.
    for (int k = 0; k < nBands; ++k)
        *pMatrix->GetValuePtr(k, s, s) += QuickScriptNumber(fields, 3 + static_cast<std::size_t>(k)) * *pDensity->GetValuePtr(k, s);
    return 1;
}

// The values are completed over all bands before anything enters the matrix, and an earlier line
// of the same pair is taken out before the new one goes in.
int CASEAModelData::ReadClfLine(const std::vector<CString>& fields, CHSEAMatrixFunction* pMatrix,
                                CHSEAVectorFunction* pDensity) {
    const CString& strSource = Field(fields, 1);
    if (!IsSolved(strSource))
        return 1;
    const int s = GetSubsystemTable()->Find(strSource);
    if (s < 0)
        return 0;
    const CString& strReceiver = Field(fields, 2);
    if (!IsSolved(strReceiver))
        return 1;
    const int r = GetSubsystemTable()->Find(strReceiver);
    if (r < 0)
        return 0;
    // The number of bands comes from the matrix, and the density is read with the same band index.
    const int b = static_cast<int>(pMatrix->GetFrequencyCount());
    std::vector<double> eta(static_cast<std::size_t>(b));
    for (int k = 0; k < b; ++k)
        eta[static_cast<std::size_t>(k)] = QuickScriptNumber(fields, 3 + static_cast<std::size_t>(k));
    // Bands without a value take their neighbour's: downwards first, then upwards.
    for (int k = b - 2; k >= 0; --k)
        if (eta[static_cast<std::size_t>(k)] == 0.0)
            eta[static_cast<std::size_t>(k)] = eta[static_cast<std::size_t>(k) + 1];
    // Only empty bands at the upper end are left for this pass. Values 0, 3, 0, 5, 0 become 3, 3,
    // 5, 5, 0 after the downward pass and 3, 3, 5, 5, 5 here. A line with no value other than 0
    // stays 0 throughout.
    for (int k = 1; k < b; ++k)
        if (eta[static_cast<std::size_t>(k)] == 0.0)
            eta[static_cast<std::size_t>(k)] = eta[static_cast<std::size_t>(k) - 1];
    // A pair given again (in either order) replaces the coupling of its earlier line instead of
    // adding to it; the pairs are reported when the file has been read.
    auto enter = [&](int nSource, int nReceiver, const std::vector<double>& values, double dSign) {
        // The source's density scales the value: density 2 and factor 0.01 give f = 0.02, so both
        // off-diagonal entries drop by 0.02 and both diagonal entries rise by 0.02. With dSign -1
        // the same steps take exactly that share out again.
        for (int k = 0; k < b; ++k) {
            const double f = dSign * *pDensity->GetValuePtr(k, nSource) * values[static_cast<std::size_t>(k)];
            *pMatrix->GetValuePtr(k, nSource, nReceiver) -= f;
            *pMatrix->GetValuePtr(k, nReceiver, nSource) -= f;
            *pMatrix->GetValuePtr(k, nSource, nSource) += f;
            *pMatrix->GetValuePtr(k, nReceiver, nReceiver) += f;
        }
    };
    // The key is ordered, so A to B and B to A find the same entry. A new entry starts with
    // nSource -1, which tells a first line from a repeated one.
    CClfLineRead& read = m_ClfLinesRead[{std::min(s, r), std::max(s, r)}];
    if (read.nSource >= 0) {
        // The earlier line is undone with its own source and values, since the repeated line may
        // run the other way and would then be scaled by the other subsystem's density.
        enter(read.nSource, read.nSource == s ? r : s, read.eta, -1.0);
        m_RepeatedClfPairs.push_back(strSource + "\t" + strReceiver);
    }
    enter(s, r, eta, 1.0);
    // Remembered so that a third line for the pair removes this one and not the first.
    read.nSource = s;
    read.eta = eta;
    return 1;
}

// Reads the file beside the model file line by line. A failure returns 0 at once and rolls nothing
// back: values from earlier lines stay in this model and in the imported one.
int CASEAModelData::ReadQuickScript(CModelData* pModel) {
    if (!PrepareFromModelData(pModel))
        return 0;
    CHSEAMatrixFunction* M = GetEtaMatrix(FALSE);
    CHSEAVectorFunction* n = GetModalDensityFunction(FALSE);
    CHSEAVectorFunction* k = GetWaveNumberFunction(FALSE);
    if (!M || !n || !k)
        return 0;

    // The model file's extension, whatever its case, becomes ".dat"; a path that names the model
    // file itself would read the model as its own quick-script.
    const CString strModelPath = pModel->GetFilePath();
    const CString strPath = GetQuickScriptPath(strModelPath);
    // A model file that itself ends in ".dat", in upper or lower case, leads back to its own path
    // and is refused here.
    if (strPath.IsEmpty() || strPath.CompareNoCase(strModelPath) == 0) {
        ShowSolverMessage(IDS_QUICK_SCRIPT_IS_MODEL, strModelPath.GetString());
        return 0;
    }
    CString strVersion;
    // Stands when the file has no version line; with several, the last one is kept.
    strVersion.LoadString(IDS_UNKNOWN_VERSION);
    int nDataLines = 0;
    try {
        CStdioFile file;
        if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText)) {
            ShowSolverMessage(IDS_CANNOT_OPEN, strPath.GetString());
            return 0;
        }
        CString strLine;
        std::vector<CString> fields;
        // A read that stopped on an error leaves its entries behind. Without this, a pair's first
        // line would be taken for a repetition and a coupling subtracted that this read never
        // entered.
        m_ClfLinesRead.clear();
        m_RepeatedClfPairs.clear();
        int nLine = 0;
        while (file.ReadString(strLine)) {
            // Ignored lines are counted too, so the number in a message matches the line in a text
            // editor.
            ++nLine;
            const ELineKind kind = ClassifyLine(strLine);
            if (kind == lineIgnored)
                continue;
            if (kind == lineVersion) {
                strVersion = strLine.Mid(2);
                continue;
            }
            SplitTabs(strLine, fields);
            // Reset for each line, because the readers only record a bad field and go on; the
            // check after the switch turns it into a stop.
            m_nBadQuickScriptField = -1;
            int nResult = 1;
            switch (kind) {
            case lineShell: nResult = ReadShellLine(fields, pModel); break;
            case lineCavity: nResult = ReadCavityLine(fields, pModel); break;
            case lineModalDensity: nResult = ReadSpectrumLine(fields, n); break;
            case lineWaveNumber: nResult = ReadSpectrumLine(fields, k); break;
            case lineDlf: nResult = ReadIntrinsicDlfLine(fields, M, n); break;
            case lineClf: nResult = ReadClfLine(fields, M, n); break;
            default: break;
            }
            if (m_nBadQuickScriptField >= 0) {
                const std::size_t i = static_cast<std::size_t>(m_nBadQuickScriptField);
                // Fields are counted from 1 in the message: a bad first value of a coupling line
                // is field 4, "band 1". The text can be taken from fields[i] directly, since only
                // fields that exist are ever recorded.
                ShowSolverMessage(IDS_QUICK_SCRIPT_BAD_NUMBER, strPath.GetString(), nLine, m_nBadQuickScriptField + 1,
                                  FieldMeaning(kind, i, GetOctaveManager()).GetString(), fields[i].GetString());
                m_nBadQuickScriptField = -1;
                return 0;
            }
            if (!nResult) {
                // The line names a subsystem the model lacks, or ends before its name.
                CString strName = Field(fields, 1);
                // A coupling line has two names. When the table knows the first, the receiver must
                // be the one that failed.
                if (kind == lineClf && GetSubsystemTable()->Find(strName) >= 0)
                    strName = Field(fields, 2);
                if (strName.IsEmpty())
                    ShowSolverMessage(IDS_QUICK_SCRIPT_CUT_OFF, strPath.GetString(), nLine);
                else
                    ShowSolverMessage(IDS_QUICK_SCRIPT_UNKNOWN_NAME, strPath.GetString(), nLine, strName.GetString());
                return 0;
            }
            // Lines passed over for their wave type count as well, so the message about an empty
            // file means that no tagged line was found at all.
            ++nDataLines;
        }
    } catch (CException&) {
        ShowSolverMessage(IDS_CANNOT_OPEN, strPath.GetString());
        return 0;
    }
    if (nDataLines == 0) {
        ShowSolverMessage(IDS_QUICK_SCRIPT_EMPTY, strPath.GetString());
        return 0;
    }
    // Repeated pairs are only reported; the import goes on with the last line of each pair.
    if (!m_RepeatedClfPairs.empty()) {
        CString strPairs;
        for (const CString& strPair : m_RepeatedClfPairs) strPairs += "\n" + strPair;
        ShowSolverMessage(IDS_QUICK_SCRIPT_REPEATED_CLFS, strPath.GetString(), strPairs.GetString());
    }
    m_ClfLinesRead.clear();
    m_RepeatedClfPairs.clear();
    CTreeNode* pNode = GetTreeNode()->GetNode("IMPORTED FILE\\ASEA MODEL BY QUICK SCRIPT", TRUE, TRUE, nullptr);
    // Earlier children are removed first, so that a second import does not leave two version
    // entries.
    pNode->DeleteAllChildren();
    pNode->AddChild("IMPORTED FILE VERSION", strVersion, nullptr);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Writing

void WriteShellSection(CStdioFile& file, CModelData* pModel) {
    file.WriteString("\n#Shell\tName\tPhysical Properties\tArea [m2]\tThickness [m]\tPerimeter [m]\tMass [kg]\t"
                     "Treatment Face +Z\tTreatment Face -Z\n");
    CModelSubsystemSet* pSet = pModel ? pModel->GetSubsystemSet(FALSE) : nullptr;
    // Without a model or a subsystem set only the heading is written. Children of another type are
    // skipped, as the set holds shells and cavities together.
    for (int i = 0; pSet && i < pSet->GetChildCount(); ++i) {
        auto* pShell = dynamic_cast<CModelShell*>(pSet->GetChild(i));
        if (!pShell)
            continue;
        // A shell whose cross section is missing has no thickness: 0 is written.
        CModelXSection* pXSection = pModel->FindXSection(pShell->GetXSectionName(), FALSE);
        file.WriteString(CString(CrtFormat("<Shell>\t%s\t%s\t%g\t%g\t%g\t%g\tNone\tNone\t\n", pShell->GetName().GetString(),
                                           pShell->GetXSectionName().GetString(), pShell->m_dArea,
                                           pXSection ? pXSection->GetThickness() : 0.0, pShell->m_dPerimeter,
                                           pShell->m_dMass)));
    }
}

void WriteCavitySection(CStdioFile& file, CModelData* pModel) {
    file.WriteString("\n#Cavity\tName\tFluid\tSurface Area [m2]\tVolume [m3]\n");
    CModelSubsystemSet* pSet = pModel ? pModel->GetSubsystemSet(FALSE) : nullptr;
    for (int i = 0; pSet && i < pSet->GetChildCount(); ++i) {
        auto* pCavity = dynamic_cast<CModelCavity*>(pSet->GetChild(i));
        if (!pCavity)
            continue;
        file.WriteString(CString(CrtFormat("<Cavity>\t%s\t%s\t%g\t%g\t\n", pCavity->GetName().GetString(),
                                           pCavity->GetFluidName().GetString(), pCavity->m_dSurfaceArea,
                                           pCavity->m_dVolume)));
    }
}

// A missing function leaves out the whole section, heading included.
void WriteSpectrumSection(CStdioFile& file, LPCTSTR lpszTag, CHSEAVectorFunction* pVector) {
    if (!pVector)
        return;
    const int nBands = static_cast<int>(pVector->GetFrequencyCount());
    CString strLine(CrtFormat("\n#%s\tSubsystem\t", pVector->GetName().GetString()));
    for (int k = 0; k < nBands; ++k)
        strLine += CrtFormat("\t%gHz", *pVector->GetFrequencyPtr(k)).c_str();
    file.WriteString(strLine + "\n");
    for (int i = 0; i < static_cast<int>(pVector->GetSubsystemCount()); ++i) {
        // This tab and the one before each value leave field 2 empty, which puts the first band at
        // field 3, where ReadSpectrumLine starts.
        strLine = CrtFormat("%s\t%s\t", lpszTag, pVector->GetSubsystemName(i).GetString()).c_str();
        for (int k = 0; k < nBands; ++k)
            strLine += CrtFormat("\t%g", *pVector->GetValuePtr(k, i)).c_str();
        file.WriteString(strLine + "\n");
    }
}

// Needs a model, as pModel is used without a check. The factors come from the model's
// GetIntrinsicDlfs and not straight from the matrix diagonal, which also holds the coupling
// shares.
void WriteIntrinsicDlfSection(CStdioFile& file, CSEAModelData* pModel) {
    COctaveManager* pBands = pModel->GetOctaveManager();
    const int nBands = pBands ? pBands->GetCount() : 0;
    CString strLine("\n#Intrinsic DLF\tSubsystem\t");
    for (int k = 0; k < nBands; ++k)
        strLine += CrtFormat("\t%gHz", pBands->GetFrequency(k)).c_str();
    file.WriteString(strLine + "\n");
    CHSEASubsystemTable* pTable = pModel->GetSubsystemTable();
    std::vector<double> values(static_cast<std::size_t>(nBands));
    for (int i = 0; i < pTable->GetCount(); ++i) {
        // A subsystem whose factors cannot be had gets no line, instead of the values left in the
        // shared buffer by the one before it.
        if (!pModel->GetIntrinsicDlfs(pTable->GetName(i), values.data(), nBands))
            continue;
        strLine = CrtFormat("<Intrinsic DLF>\t%s\t", pTable->GetName(i).GetString()).c_str();
        for (double v : values)
            strLine += CrtFormat("\t%g", v).c_str();
        file.WriteString(strLine + "\n");
    }
}

// Turns the matrix back into coupling factors, the reverse of ReadClfLine.
void WriteClfSection(CStdioFile& file, CHSEAMatrixFunction* pMatrix, CHSEAVectorFunction* pDensity) {
    if (!pMatrix || !pDensity)
        return;
    const int nBands = static_cast<int>(pMatrix->GetFrequencyCount());
    CString strLine("\n#CLF\tSubsystem1\tSubsystem2");
    for (int k = 0; k < nBands; ++k)
        strLine += CrtFormat("\t%gHz", *pMatrix->GetFrequencyPtr(k)).c_str();
    file.WriteString(strLine + "\n");
    const int nCols = static_cast<int>(pMatrix->GetColCount()), nRows = static_cast<int>(pMatrix->GetRowCount());
    // Going only through j > i gives each pair one line, with the lower index as source. One line
    // is enough because the reader fills both directions.
    for (int i = 0; i + 1 < nCols; ++i) {
        for (int j = i + 1; j < nRows; ++j) {
            bool bCoupled = false;
            // A value in one band is enough for a line; the pair's other bands are then written as
            // 0 where they have none.
            for (int k = 0; k < nBands && !bCoupled; ++k)
                bCoupled = *pMatrix->GetValuePtr(k, j, i) != 0.0;
            if (!bCoupled)
                continue;
            strLine = CrtFormat("<CLF>\t%s\t%s", pMatrix->GetColSubsystem(i).GetString(),
                                pMatrix->GetRowSubsystem(j).GetString())
                          .c_str();
            for (int k = 0; k < nBands; ++k) {
                // Without modes in the first subsystem the coupling has no CLF to write.
                const double n = *pDensity->GetValuePtr(k, i);
                // The sign and the density are taken out again: an entry of -0.02 with density 2
                // gives 0.01. A pair read with the higher index as source comes out the other way
                // round, so the same -0.02 with density 4 on the lower index is written as 0.005.
                strLine += CrtFormat("\t%g", n != 0.0 ? -*pMatrix->GetValuePtr(k, j, i) / n : 0.0).c_str();
            }
            file.WriteString(strLine + "\n");
        }
    }
}

BOOL CASEAModelData::WriteTextHeader(CStdioFile& file) {
    CModelData* pModel = GetModelData(FALSE);
    CString strDrive, strDir, strName, strExt;
    SplitPath(file.GetFilePath(), &strDrive, &strDir, &strName, &strExt);
    // Without an imported model the extension falls to ".ntf", but the name is then not used.
    const CString strModelPath = strDrive + strDir + strName +
                                 (pModel && pModel->GetFileType() == CModelData::fileXml ? ".xml" : ".ntf");
    try {
        WriteShellSection(file, pModel);
        WriteCavitySection(file, pModel);
        // The densities go out ahead of the damping and coupling sections, because reading
        // multiplies those by the densities already stored.
        WriteSpectrumSection(file, "<Modal Density>", GetModalDensityFunction(FALSE));
        WriteSpectrumSection(file, "<Wave Number>", GetWaveNumberFunction(FALSE));
        WriteIntrinsicDlfSection(file, this);
        WriteClfSection(file, GetEtaMatrix(FALSE), GetModalDensityFunction(FALSE));
    } catch (CException&) {
        // The model file is not written when the text itself has failed.
        return FALSE;
    }
    // The model file goes beside the text (replaced in one step), never over the text itself.
    if (pModel && strModelPath.Compare(file.GetFilePath()) != 0)
        return pModel->WriteModelFile(strModelPath);
    return TRUE;
}
