// The result-file route of the analytical model's import: the Eta matrix file, the modal-density
// and wave-number files and the mass/volume files of the outside SEA program.
#include <cstdlib>
#include <cstring>

#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "core/TextFields.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "platform/base/File.h"
#include "platform/ui/UiHost.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAAnalyticalDataFiles.h"
#include "solver/SolverMessage.h"

namespace {

// String resource ids. The three with NAME in them become the names of the matrix and vectors
// built here, the others are message texts.
constexpr UINT IDS_RF_LOSS_MATRIX_NAME = 7322;
constexpr UINT IDS_RF_WAVE_NUMBER_NAME = 7326;
constexpr UINT IDS_RF_MODAL_DENSITY_NAME = 7328;
constexpr UINT IDS_RF_CANNOT_OPEN = 8053;
constexpr UINT IDS_BAND_COUNT_DIFFERS = 7075;
constexpr UINT IDS_NOT_POSITIVE = 7076;
constexpr UINT IDS_NO_WAVE_CODE = 7115;
constexpr UINT IDS_MASS_VOLUME_HEADER = 8063;
constexpr UINT IDS_NO_MASS_VOLUME = 7367;
constexpr UINT IDS_NO_SUBSYSTEM_SET = 7539;

// An empty line counts as blank too, and so does one that holds just a carriage return.
bool IsBlank(const CString& strLine) {
    for (const char* p = strLine.GetString(); *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r')
            return false;
    return true;
}

// Picks the columns whose values must be greater than zero in ReadSpectrumFile. Other columns may
// hold zero or be missing.
bool IsSolvedName(const CString& strName) { return CGfxUtil::GetWaveType(strName, FALSE) == 2; }

// Numbers separated by blanks or tabs, from the start of the text.
std::vector<double> ReadNumbers(const char* p) {
    std::vector<double> values;
    for (;;) {
        // A run of separators counts as one, so an empty cell yields no value.
        while (*p == ' ' || *p == '\t' || *p == '\r')
            ++p;
        if (!*p)
            break;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r')
            ++p;
        // atof gives 0.0 for text that is no number, so such a word still takes its place and the
        // values after it keep their index.
        values.push_back(std::atof(std::string(start, static_cast<std::size_t>(p - start)).c_str()));
    }
    return values;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Route

int CASEAModelData::ImportResultFiles(CModelData* pModel, const CHSEAAnalyticalDataFiles* pPreset) {
    if (!pModel)
        return 0;
    CHSEAAnalyticalDataFiles files;
    // A kind the model has no subsystems of stays disabled, and the readers below skip its files,
    // so it needs no path.
    for (int i = 0; i < CHSEAAnalyticalDataFiles::nKinds; ++i)
        files.SetEnabled(i, pModel->GetSubsystemCount(i) > 0);
    // Only the paths come from the preset. Which kinds are enabled was settled from the model
    // above and is not taken over.
    if (pPreset) {
        files.SetEtaFile(pPreset->GetEtaFile());
        for (int i = 0; i < CHSEAAnalyticalDataFiles::nKinds; ++i) {
            files.SetModalDensityFile(i, pPreset->GetModalDensityFile(i));
            files.SetWaveNumberFile(i, pPreset->GetWaveNumberFile(i));
            files.SetSpareFile(i, pPreset->GetSpareFile(i));
            files.SetMassVolumeFile(i, pPreset->GetMassVolumeFile(i));
        }
    } else {
        // The wizard reads the files on OK, so that a file at fault keeps it open on its page.
        BOOL bRead = FALSE;
        // Runs the whole import while the wizard is open. It returns kResultFilesRead on success,
        // otherwise the page of the file that failed, which ReadResultFiles stores in nPage.
        const ResultFileCheck check = [this, &bRead](CHSEAAnalyticalDataFiles& named) {
            CWaitCursor wait;
            int nPage = kResultFilesRead;
            bRead = ReadResultFiles(&named, &nPage);
            return bRead ? static_cast<int>(kResultFilesRead) : nPage;
        };
        if (GetSystemContext().RunResultFileWizard(files, pModel->GetFilePath(), FALSE, check) != IDOK)
            return 0;
        // The check has already added the children, so a second read would add them twice. The
        // read below is for a preset, or for an OK that did not go through a successful check.
        if (bRead)
            return 1;
    }
    CWaitCursor wait;
    return ReadResultFiles(&files);
}

// Reads in a fixed order. The Eta file comes first because its header fills the subsystem table
// and its blocks give the band count, and both are what the spectrum files are tested against.
// Returns 1, or 0 after the children added by this call are removed.
int CASEAModelData::ReadResultFiles(CHSEAAnalyticalDataFiles* pFiles, int* pnFailedPage) {
    // The children read so far go again when a later file fails.
    std::vector<CMElement*> added;
    auto fail = [&](int nPage) {
        for (CMElement* pChild : added)
            RemoveChild(pChild, TRUE);
        // The preset route passes no page pointer, as it has no wizard to send back to a page.
        if (pnFailedPage)
            *pnFailedPage = nPage;
        return 0;
    };
    CHSEAMatrixFunction* M = ReadEtaMatrixFile(pFiles);
    if (!M)
        return fail(kEtaFilePage);
    AddChild(M);
    // Each element is noted right after AddChild, so that a failure in any later file finds it in
    // the list.
    added.push_back(M);
    // From here on this count is binding: every enabled spectrum file must supply exactly as many
    // rows within the octave range.
    const int nBands = static_cast<int>(M->GetFrequencyCount());
    CHSEAVectorFunction* n = ReadModalDensityFiles(pFiles, nBands);
    if (!n)
        return fail(kModalDensityPage);
    AddChild(n);
    added.push_back(n);
    CHSEAVectorFunction* k = ReadWaveNumberFiles(pFiles, nBands);
    if (!k)
        return fail(kWaveNumberPage);
    AddChild(k);
    added.push_back(k);
    // No frequencies are taken from the Eta file, so the matrix gets those of the modal densities.
    // Both have nBands entries, which makes the index b valid for each.
    for (int b = 0; b < nBands; ++b)
        *M->GetFrequencyPtr(b) = *n->GetFrequencyPtr(b);
    if (!ReadMassVolumeFiles(pFiles))
        return fail(kMassVolumePage);
    // Stored last, so the kept file names change only when every file has been read.
    m_pDataFiles = std::make_unique<CHSEAAnalyticalDataFiles>(*pFiles);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Eta matrix

int CASEAModelData::ParseEtaHeader(const CString& strLine, CHSEASubsystemTable* pTable) {
    // Names of an earlier attempt must go, or the columns of this file would not start at index 0
    // of the table.
    pTable->RemoveAll();
    std::vector<CString> fields;
    SplitTabs(strLine, fields);
    int nColumns = 0;
    // Field 0 stands above the row labels and names no subsystem.
    for (std::size_t i = 1; i < fields.size(); ++i) {
        CString strName = fields[i];
        strName.TrimRight();
        // The subsystem columns end here; this column and those after it are neither counted nor
        // stored.
        if (strName == "Power")
            break;
        if (strName.IsEmpty())
            continue;  // a tab at the end of the line is no column
        // Every wave suffix of the name grammar stands; a bare name is acoustic.
        if (CGfxUtil::GetWaveType(strName, TRUE) < 0)
            strName += "-";
        // A repeated name enters the table once but is still counted below. The result can
        // therefore exceed the table's count: two equal names give 2 columns and 1 entry.
        if (pTable->Find(strName) < 0)
            pTable->Add(strName);
        ++nColumns;
    }
    return nColumns;
}

// Collects all blocks first and builds the matrix afterwards, since its constructor needs the
// number of bands. Returns null, with a message shown, when the path is empty or the file cannot
// be opened, is empty or raises an exception. The caller adds the result as a child.
CHSEAMatrixFunction* CASEAModelData::ReadEtaMatrixFile(CHSEAAnalyticalDataFiles* pFiles) {
    const CString strPath = pFiles->GetEtaFile();
    CStdioFile file;
    if (strPath.IsEmpty() || !file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText)) {
        ShowSolverMessage(IDS_RF_CANNOT_OPEN, strPath.GetString());
        return nullptr;
    }
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    std::vector<std::vector<double>> blocks;  // C × C values per band
    try {
        CString strLine;
        if (!file.ReadString(strLine)) {
            ShowSolverMessage(IDS_RF_CANNOT_OPEN, strPath.GetString());
            return nullptr;
        }
        // N is the number of rows to consume per block, C the number of table entries and so the
        // side of the stored matrix. N is at least C, and larger when the header repeats a name.
        const int N = ParseEtaHeader(strLine, pTable);
        const int C = pTable->GetCount();
        bool bFirst = true;
        for (;;) {
            // A block: its header line (the first block's was read above), then N rows.
            if (!bFirst) {
                // The header of a later block is read only to step over it. Subsystem names and
                // order come from the first one.
                if (!file.ReadString(strLine))
                    break;
                if (IsBlank(strLine)) {
                    // Blank lines at the end of the file are no block.
                    bool bMore = false;
                    while (file.ReadString(strLine))
                        if (!IsBlank(strLine)) {
                            // The line just found is not blank and serves as the header of the
                            // next block, so the rows start with the line after it.
                            bMore = true;
                            break;
                        }
                    if (!bMore)
                        break;
                }
            }
            bFirst = false;
            // Stored row by row: with C = 3, row 1 and column 2 lie at index 1 * 3 + 2 = 5. The
            // zeros remain wherever a row has too few values.
            std::vector<double> block(static_cast<std::size_t>(C) * static_cast<std::size_t>(C), 0.0);
            int r = 0;
            // r is tested before the read, so that the header of the next block is not swallowed
            // after the last row.
            for (; r < N && file.ReadString(strLine); ++r) {
                // The line still has to be consumed, or the next block would begin too early. With
                // N = 3 and C = 2 the third row is read and dropped.
                if (r >= C)
                    continue;
                // The label may contain blanks, which ReadNumbers would split, so reading starts
                // after the first tab. A line without a tab yields no values and leaves its row at
                // zero.
                const char* pTab = std::strchr(strLine.GetString(), '\t');  // the row label is not read
                const std::vector<double> values = ReadNumbers(pTab ? pTab + 1 : "");
                // Values beyond the table are ignored, such as a Power column: with C = 2 a row of
                // 0.1, 0.2 and 5 stores 0.1 and 0.2.
                for (int c = 0; c < C && c < static_cast<int>(values.size()); ++c)
                    block[static_cast<std::size_t>(r) * static_cast<std::size_t>(C) + static_cast<std::size_t>(c)] =
                        values[static_cast<std::size_t>(c)];
            }
            if (r < N)
                break;  // a block cut short at the end of the file is not a band
            blocks.push_back(std::move(block));
        }
    } catch (CException&) {
        ShowSolverMessage(IDS_RF_CANNOT_OPEN, strPath.GetString());
        return nullptr;
    }
    CString strName;
    strName.LoadString(IDS_RF_LOSS_MATRIX_NAME);
    // Rows and columns share one table, so a name has the same index in both directions.
    auto* M = new CHSEAMatrixFunction(strName, pTable, pTable, static_cast<UINT>(blocks.size()), this,
                                      kKindEtaMatrix);
    const int C = pTable->GetCount();
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (int r = 0; r < C; ++r)
            for (int c = 0; c < C; ++c)
                *M->GetValuePtr(static_cast<int>(b), r, c) =
                    blocks[b][static_cast<std::size_t>(r) * static_cast<std::size_t>(C) + static_cast<std::size_t>(c)];
    return M;
}

// ---------------------------------------------------------------------------------------------
// Modal densities and wave numbers

int CASEAModelData::ParseSpectrumHeader(const CString& strPath, const CString& strLine, CHSEASubsystemTable& names,
                                        int nKind) {
    std::vector<CString> fields;
    SplitTabs(strLine, fields);
    // Field 0 heads the frequency column. Each further cell that is not empty adds one name, in
    // file order, which ReadSpectrumFile relies on to match values to names.
    for (std::size_t i = 1; i < fields.size(); ++i) {
        CString strCell = fields[i];
        strCell.TrimRight();
        if (strCell.IsEmpty())
            continue;
        if (strCell == "Value") {
            // The only subsystem of the file's kind.
            CModelData* pModel = GetModelData(FALSE);
            CModelSubsystemSet* pSet = pModel ? pModel->GetSubsystemSet(FALSE) : nullptr;
            if (pSet) {
                CHSEASubsystemTable ofKind;
                pSet->GetSubsystemNamesOfType(&ofKind, nKind, FALSE);
                // With exactly one subsystem the cell becomes a blank plus its name, which reads
                // below as an empty wave code: "Room" ends as "Room-", the form ParseEtaHeader
                // gives a bare name. Otherwise "Value" stays, has no blank and is refused.
                if (ofKind.GetCount() == 1)
                    strCell = " " + ofKind.GetName(0);
            }
        }
        const int nBlank = strCell.Find(' ');
        // The wave code is what precedes the first blank, at most three characters. "B Floor slab"
        // has its blank at 1 and becomes "Floor slab-B"; later blanks belong to the name.
        if (nBlank < 0 || nBlank > 3) {
            ShowSolverMessage(IDS_NO_WAVE_CODE, strPath.GetString());
            return 0;
        }
        const CString strSeaName = strCell.Mid(nBlank + 1) + "-" + strCell.Left(nBlank);
        // This needs the table filled by the Eta header, so a spectrum file cannot be read before
        // the matrix.
        if (GetSubsystemTable()->Find(strSeaName) < 0) {
            ShowSolverMessage(IDS_SEA_NAME_NOT_IN_MATRIX, strSeaName.GetString());
            return 0;
        }
        names.Add(strSeaName);
    }
    return 1;
}

// Returns the number of bands read, or -1 when a message has already been shown. An empty file or
// a missing octave range gives 0 without a message, which the caller treats like any other band
// count.
int CASEAModelData::ReadSpectrumFile(const CString& strPath, CStdioFile& file, std::vector<CSpectrumBand>& bands,
                                     CHSEASubsystemTable& names, int nKind) {
    CString strLine;
    if (!file.ReadString(strLine))
        return 0;
    names.RemoveAll();
    if (!ParseSpectrumHeader(strPath, strLine, names, nKind))
        return -1;
    COctaveManager* pBands = GetOctaveManager();
    const int nCount = pBands ? pBands->GetCount() : 0;
    if (nCount == 0)
        return 0;
    // The first and last octave manager frequencies bound the rows that are accepted, both ends
    // included.
    const double dFirst = pBands->GetFrequency(0), dLast = pBands->GetFrequency(nCount - 1);
    while (file.ReadString(strLine)) {
        if (IsBlank(strLine))
            continue;
        const std::vector<double> values = ReadNumbers(strLine.GetString());
        const double f = values.empty() ? 0.0 : values[0];
        // Rows outside the range are skipped, not refused, so a file may cover more bands than the
        // matrix. Written as a negation, the test also drops a frequency that is not a number.
        if (!(f >= dFirst && f <= dLast))
            continue;
        CSpectrumBand band;
        band.dFrequency = f;
        for (int c = 0; c < names.GetCount(); ++c) {
            // Value 0 of a row is the frequency, so name c belongs to value c + 1.
            const std::size_t i = static_cast<std::size_t>(c) + 1;
            const double v = i < values.size() ? values[i] : 0.0;
            // A missing value was set to 0.0 and so fails here for a solved name. The negated
            // compare also catches a value that is not a number.
            if (IsSolvedName(names.GetName(c)) && !(v > 0.0)) {
                ShowSolverMessage(IDS_NOT_POSITIVE, strPath.GetString());
                return -1;
            }
            band.values.push_back(v);
        }
        bands.push_back(std::move(band));
    }
    return static_cast<int>(bands.size());
}

// Merges the files of all enabled kinds into one vector over the whole subsystem table. Any
// failure releases that vector and returns null; on success the caller adds it as a child.
CHSEAVectorFunction* CASEAModelData::ReadSpectrumFiles(CHSEAAnalyticalDataFiles* pFiles, int nBands,
                                                       BOOL bWaveNumbers) {
    CString strName;
    strName.LoadString(bWaveNumbers ? IDS_RF_WAVE_NUMBER_NAME : IDS_RF_MODAL_DENSITY_NAME);
    auto* pVector = new CHSEAVectorFunction(strName, GetSubsystemTable(), static_cast<UINT>(nBands), this,
                                            bWaveNumbers ? 35 : 4);
    auto fail = [&]() -> CHSEAVectorFunction* {
        pVector->ExternalRelease();
        return nullptr;
    };
    for (int i = 0; i < CHSEAAnalyticalDataFiles::nKinds; ++i) {
        if (!pFiles->IsEnabled(i))
            continue;
        const CString strPath = bWaveNumbers ? pFiles->GetWaveNumberFile(i) : pFiles->GetModalDensityFile(i);
        CStdioFile file;
        if (strPath.IsEmpty() || !file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText)) {
            ShowSolverMessage(IDS_RF_CANNOT_OPEN, strPath.GetString());
            return fail();
        }
        std::vector<CSpectrumBand> bands;
        CHSEASubsystemTable names;
        int nRead = -1;
        try {
            nRead = ReadSpectrumFile(strPath, file, bands, names, i);
        } catch (CException&) {
            ShowSolverMessage(IDS_RF_CANNOT_OPEN, strPath.GetString());
            return fail();
        }
        // The reader has already told the user why, so no second message is shown.
        if (nRead < 0)
            return fail();
        // For a matrix of 18 bands, a file with 17 rows in range stops here. Past this test,
        // bands[b] exists for every b below nBands.
        if (nRead != nBands) {
            ShowSolverMessage(IDS_BAND_COUNT_DIFFERS, strPath.GetString());
            return fail();
        }
        for (int b = 0; b < nBands; ++b) {
            const CSpectrumBand& band = bands[static_cast<std::size_t>(b)];
            *pVector->GetFrequencyPtr(b) = band.dFrequency;
            for (int c = 0; c < names.GetCount(); ++c) {
                // Looked up by name because a file holds only its own columns, in its own order,
                // while the vector follows the table of the matrix.
                const int s = pVector->GetSubsystemIndex(names.GetName(c));
                if (s >= 0)
                    *pVector->GetValuePtr(b, s) = band.values[static_cast<std::size_t>(c)];
            }
        }
    }
    return pVector;
}

CHSEAVectorFunction* CASEAModelData::ReadModalDensityFiles(CHSEAAnalyticalDataFiles* pFiles, int nBands) {
    return ReadSpectrumFiles(pFiles, nBands, FALSE);
}

CHSEAVectorFunction* CASEAModelData::ReadWaveNumberFiles(CHSEAAnalyticalDataFiles* pFiles, int nBands) {
    return ReadSpectrumFiles(pFiles, nBands, TRUE);
}

// ---------------------------------------------------------------------------------------------
// Mass and volume

int CASEAModelData::ReadMassVolumeFile(const CString& strPath, CHSEASubsystemTable& names, std::vector<char>& found) {
    CStdioFile file;
    if (strPath.IsEmpty() || !file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText)) {
        ShowSolverMessage(IDS_RF_CANNOT_OPEN, strPath.GetString());
        return 0;
    }
    CModelData* pModel = GetModelData(FALSE);
    CModelSubsystemSet* pSet = pModel ? pModel->GetSubsystemSet(FALSE) : nullptr;
    try {
        CString strLine;
        std::vector<CString> fields;
        int nName = -1, nArea = -1, nPerimeter = -1, nMass = -1, nVolume = -1;
        if (file.ReadString(strLine)) {
            SplitTabs(strLine, fields);
            // Columns are found by their exact heading, including the blank after the bracket, so
            // their order in the file is free.
            for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
                const CString& s = fields[static_cast<std::size_t>(i)];
                if (s == "Name")
                    nName = i;
                else if (s == "Area [ m2]" || s == "Surface Area [ m2]")
                    nArea = i;
                else if (s == "Perimeter [ m]")
                    nPerimeter = i;
                else if (s == "Mass [ kg]")
                    nMass = i;
                else if (s == "Volume [ m3]")
                    nVolume = i;
            }
        }
        // Name and area are required, plus either perimeter and mass, as shells need, or volume,
        // as cavities need. Name, area and mass alone are refused.
        if (nName < 0 || nArea < 0 || !((nPerimeter >= 0 && nMass >= 0) || nVolume >= 0)) {
            ShowSolverMessage(IDS_MASS_VOLUME_HEADER, strPath.GetString());
            return 0;
        }
        // Works on fields by reference, so it sees whichever row was split last. A row too short
        // for a column that the header has sets the value to 0.0.
        auto column = [&](int nColumn, double& dValue) {
            // A column the header lacks leaves the value as it was.
            if (nColumn >= 0)
                dValue = nColumn < static_cast<int>(fields.size())
                             ? std::atof(fields[static_cast<std::size_t>(nColumn)].GetString())
                             : 0.0;
        };
        while (file.ReadString(strLine)) {
            if (IsBlank(strLine))
                continue;
            SplitTabs(strLine, fields);
            const CString strName = nName < static_cast<int>(fields.size()) ? fields[static_cast<std::size_t>(nName)]
                                                                            : CString();
            // Shells are searched before cavities, and the values go straight into the model's
            // objects as each row is read.
            if (CModelShell* pShell = CModelData::FindShell(pSet, strName)) {
                column(nArea, pShell->m_dArea);
                column(nPerimeter, pShell->m_dPerimeter);
                column(nMass, pShell->m_dMass);
            } else if (CModelCavity* pCavity = CModelData::FindCavity(pSet, strName)) {
                column(nArea, pCavity->m_dSurfaceArea);
                column(nVolume, pCavity->m_dVolume);
            } else {
                // One unknown name ends the import; rows before it have already been applied.
                ShowSolverMessage(IDS_SEA_NAME_NOT_IN_MATRIX, strName.GetString());
                return 0;
            }
            // found runs parallel to names and is shared by the files of all kinds, so it records
            // which subsystems have had a row in any of them.
            for (int i = 0; i < names.GetCount(); ++i)
                if (names.GetName(i).CompareNoCase(strName) == 0)
                    found[static_cast<std::size_t>(i)] = 1;
        }
    } catch (CException&) {
        ShowSolverMessage(IDS_RF_CANNOT_OPEN, strPath.GetString());
        return 0;
    }
    return 1;
}

// Reads the file of each enabled kind, then requires that every subsystem name of the model was
// met in at least one. Returns 0 after a message otherwise.
int CASEAModelData::ReadMassVolumeFiles(CHSEAAnalyticalDataFiles* pFiles) {
    CModelData* pModel = GetModelData(FALSE);
    CModelSubsystemSet* pSet = pModel ? pModel->GetSubsystemSet(FALSE) : nullptr;
    CHSEASubsystemTable names;
    if (pSet)
        pSet->GetSubsystemNames(&names);
    if (names.GetCount() == 0) {
        ShowSolverMessage(IDS_NO_SUBSYSTEM_SET);
        return 0;
    }
    std::vector<char> found(static_cast<std::size_t>(names.GetCount()), 0);
    for (int i = 0; i < CHSEAAnalyticalDataFiles::nKinds; ++i)
        if (pFiles->IsEnabled(i) && !ReadMassVolumeFile(pFiles->GetMassVolumeFile(i), names, found))
            return 0;
    // All names without a row are gathered, one per line, so that a single message lists them
    // together.
    CString strMissing;
    for (int i = 0; i < names.GetCount(); ++i)
        if (!found[static_cast<std::size_t>(i)])
            strMissing += "\n" + names.GetName(i);
    if (strMissing.IsEmpty())
        return 1;
    CString strText;
    strText.LoadString(IDS_NO_MASS_VOLUME);
    ShowSolverMessageText(strText + strMissing);
    return 0;
}
