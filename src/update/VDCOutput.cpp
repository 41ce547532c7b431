/*
 * Builds a tab-separated text table showing, for each excitation of the two-subsystem experiments,
 * which measuring points passed the velocity-data check. Run first finds the largest point counts,
 * since the header and the padding of the rows depend on them, then brings each suitable
 * experiment's spectra into one common shape. They come from a stored velocity matrix if there is
 * one, otherwise from the measurement file, and go through CVDC before the rows are written.
 * Experiments that cannot be read are collected in m_unread. The static version string of CVDC is
 * emptied before the loop and, if filled afterwards, stored in the data tree.
 */
#include "update/VDCOutput.h"

#include <algorithm>
#include <cstdarg>

#include "core/ElementKinds.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "core/TreeNode.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpProject.h"
#include "platform/base/Time.h"
#include "update/VDC2.h"

namespace VDCOutput_cpp {

constexpr UINT IDS_LOCAL_POINT_TABLE = 7435;

// Sizes the spectra to the experiment's sources, excitations, slots and points, nBands zeros
// each, and lets fill set the bands of point k of slot x for excitation (i, d).
template <class Fill>
void ShapeSpectra(const CDAQExperiment* pExperiment, int nBands, VDSpectra& spectra, Fill fill) {
    // Both counts are held between 0 and 4; sources or slots beyond that get no spectra.
    const int nSources = std::clamp(pExperiment->GetSourceCount(), 0, 4);
    const int nSlots = std::clamp(pExperiment->GetSubsystemCount(), 0, 4);
    spectra.assign(static_cast<std::size_t>(nSources), {});
    for (int i = 0; i < nSources; i++) {
        auto& source = spectra[static_cast<std::size_t>(i)];
        source.resize(static_cast<std::size_t>(std::max(0, pExperiment->GetExcitationCount(i))));
        for (std::size_t d = 0; d < source.size(); d++) {
            source[d].resize(static_cast<std::size_t>(nSlots));
            for (int x = 0; x < nSlots; x++) {
                auto& points = source[d][static_cast<std::size_t>(x)];
                // All bands start at zero before fill runs, so a band that fill does not set stays
                // 0.0. The vector has exactly nBands entries, which is the limit for what fill may
                // write.
                points.assign(static_cast<std::size_t>(CVDC2::GetLPCount(pExperiment, x)),
                              std::vector<double>(static_cast<std::size_t>(std::max(0, nBands)), 0.0));
                for (std::size_t k = 0; k < points.size(); k++)
                    fill(i, static_cast<int>(d), x, static_cast<int>(k), points[k]);
            }
        }
    }
}

} // namespace VDCOutput_cpp

CVDCOutput::~CVDCOutput() = default;

// The arguments pass through C varargs without type checks, so they must match the format, and
// strings go in as GetString() pointers, not as CString objects.
void CVDCOutput::Append(const char* pszFormat, ...) {
    va_list ap;
    va_start(ap, pszFormat);
    CString strText;
    strText.FormatV(pszFormat, ap);
    va_end(ap);
    m_strText += strText;
}

// Takes the maxima over all runs of the listed experiments, including those that Run later skips,
// so the table can be wider than its rows need. An empty list gives 0 and 0.
void CVDCOutput::GetMaxCounts(const std::vector<CHSEAExp*>& list, int& nMaxExcitations, int& nMaxPoints) {
    nMaxExcitations = nMaxPoints = 0;
    for (CHSEAExp* pExp : list) {
        std::vector<CDAQExperiment*> runs;
        pExp->GetDAQExperiments(runs, FALSE);
        for (const CDAQExperiment* pRun : runs) {
            for (int i = 0; i < pRun->GetSourceCount(); i++)
                nMaxExcitations = std::max(nMaxExcitations, pRun->GetExcitationCount(i));
            for (int i = 0; i < pRun->GetSubsystemCount(); i++)
                nMaxPoints = std::max(nMaxPoints, CVDC2::GetLPCount(pRun, i));
        }
    }
}

int CVDCOutput::ReadFromVelocityMatrix(CDAQExperiment* pExperiment, CMultiMatrixFunction* pMatrix,
                                       VDSpectra& spectra) {
    const int n0 = CVDC2::GetLPCount(pExperiment, 0);
    const int nBands = static_cast<int>(pMatrix->GetFrequencyCount());
    VDCOutput_cpp::ShapeSpectra(pExperiment, nBands, spectra,
                                [&](int i, int d, int x, int k, std::vector<double>& bands) {
                                    // Matrix rows are excitations and columns are points, with
                                    // those of slot 1 following the n0 points of slot 0. With n0 =
                                    // 5, excitation 2 of source 1 is row 7 and point 3 of slot 1
                                    // is column 8. A cell the matrix does not have leaves the zero
                                    // in place.
                                    for (int h = 0; h < nBands; h++)
                                        if (const double* p = pMatrix->Cell(h, d + i * n0, k + x * n0))
                                            bands[static_cast<std::size_t>(h)] = *p;
                                });
    return 1;
}

// pExperiment is replaced by the experiment read from the file, so a caller that still needs the
// original must pass a copy of its pointer. The result is 0 if nothing could be read, with spectra
// left empty.
int CVDCOutput::ReadFromDAQFile(CDAQExperiment*& pExperiment, VDSpectra& spectra) {
    spectra.clear();
    auto* pExp = dynamic_cast<CHSEAExp*>(pExperiment->GetParent());
    const CString strPath = pExperiment->FindDAQFile(FALSE);
    if (!pExp || strPath.IsEmpty()) return 0;
    CDAQExperiment* pStored = pExp->ReadDAQFile(strPath);
    if (!pStored) return 0;
    if (!pStored->GetProject()) {
        pStored->InternalRelease();
        return 0;
    }
    CDAQExperiment* pTarget = pExperiment;
    CHSEAExp::CarryOverDAQSettings(pTarget, pStored, FALSE);
    // The source reference now holds the project's experiment with the measured data.
    pExperiment = pStored;
    // A null or differently typed ancestor makes the cast null, and the stored experiment then
    // keeps the octave manager it has.
    auto* pData = dynamic_cast<CHSEADaqData*>(pExp->GetParent() ? pExp->GetParent()->GetParent() : nullptr);
    if (pData) pExperiment->SetOctaveManager(pData->GetOctaveManager());
    auto* pProject = dynamic_cast<CExpProject*>(pExperiment->GetProject());
    const CDAQOptions* pOptions = pExperiment->GetOptions();
    if (!pProject || !pOptions) {
        pExperiment->ReleaseProject();
        return 0;
    }
    pProject->DoFFT(nullptr, FALSE, FALSE);
    // Both ends are included: indices 4 to 20 give 17 bands. An end below the start gives 0 bands,
    // and the fill below then skips its call, as there is no storage to write to.
    const int nBands = std::max(0, pOptions->EndFreqIndex - pOptions->StartFreqIndex + 1);
    VDCOutput_cpp::ShapeSpectra(pExperiment, nBands, spectra,
                                [&](int i, int d, int x, int k, std::vector<double>& bands) {
                                    if (nBands > 0) pProject->GetBandResponse(i, d, x, k, bands.data());
                                });
    pExperiment->UpdateFromSEAResults();
    pExperiment->ReleaseProject();
    return 1;
}

void CVDCOutput::WriteRows(const CDAQExperiment* pExperiment, const CVDC& check, int nMaxExcitations,
                           int nMaxPoints) {
    const CString strID = pExperiment->GetExpID().Left(8);
    for (int i = 0; i < pExperiment->GetSourceCount(); i++) {
        // Flips 0 and 1 to get the opposite subsystem. This works only for pairs, which is why Run
        // admits experiments with exactly two subsystems.
        const int r = i ^ 1;
        for (int d = 0; d < pExperiment->GetExcitationCount(i); d++) {
            Append("%s - %s\t%s\t%s\t%d", strID.GetString(), pExperiment->GetName().GetString(),
                   pExperiment->GetSubsystemName(i).GetString(), pExperiment->GetSubsystemName(r).GetString(),
                   d + 1);
            const int nSource = CVDC2::GetLPCount(pExperiment, i),
                      nResponse = CVDC2::GetLPCount(pExperiment, r);
            // A non-zero flag prints as "o" and a cleared one as "x".
            for (int k = 0; k < nSource; k++)
                Append("\t%s", check.GetFlag(i, d, i, k) ? "o" : "x");
            // Empty cells fill the source group so that the response columns line up between rows:
            // 5 points with a maximum of 8 get 3 empty cells.
            for (int k = nSource; k < nMaxExcitations; k++)
                Append("\t");
            for (int k = 0; k < nResponse; k++)
                Append("\t%s", check.GetFlag(i, d, r, k) ? "o" : "x");
            for (int k = nResponse; k < nMaxPoints; k++)
                Append("\t");
            Append("\r\n");
        }
    }
}

void CVDCOutput::Run() {
    using namespace VDCOutput_cpp;
    m_unread.clear();
    if (!m_pExpData) return;
    std::vector<CHSEAExp*> list;
    m_pExpData->GetExperiments(list, 1, FALSE);
    m_pExpData->GetExperiments(list, 0, FALSE);
    int nA = 0, nB = 0;
    GetMaxCounts(list, nA, nB);
    Append("#@%s %s [VDC Output]\r\n# \r\n#\r\n",
           CTime::GetCurrentTime().Format("%m/%d/%Y %H:%M").GetString(),
           GetSystemContext().GetAppVersionText().GetString());
    CString strTitle;
    strTitle.LoadString(IDS_LOCAL_POINT_TABLE);
    Append("%s\r\n", strTitle.GetString());
    Append("Exp ID\tSrc Subsystem\tRes Subsystem\tSrc LP#");
    // Both groups number their points from 1, the source points first and then the response
    // points.
    for (int k = 1; k <= nA; k++)
        Append("\tLP#%d", k);
    for (int k = 1; k <= nB; k++)
        Append("\tLP#%d", k);
    Append("\r\n");
    // The string is static and would otherwise still hold the version from an earlier run when it
    // is tested after the loop.
    CVDC::s_strVersion.Empty();
    for (CHSEAExp* pExp : list) {
        std::vector<CDAQExperiment*> runs;
        pExp->GetDAQExperiments(runs, FALSE);
        for (CDAQExperiment* pRun : runs) {
            // Experiments of another shape or type are passed over silently, without an entry in
            // m_unread.
            if (pRun->GetStructureSubsystemCount() != 2 || pRun->GetSubsystemCount() != 2 ||
                pRun->GetExpType() != 0)
                continue;
            VDSpectra spectra;
            // ReadFromDAQFile may replace this pointer, while pRun must keep naming the listed
            // experiment for the unread entry.
            CDAQExperiment* pRows = pRun;
            if (auto* pMatrix = dynamic_cast<CMultiMatrixFunction*>(pRun->FindByID(kKindVelocityMatrix, 1))) {
                ReadFromVelocityMatrix(pRun, pMatrix, spectra);
            } else if (!ReadFromDAQFile(pRows, spectra)) {
                CString strEntry;
                strEntry.Format("%s (%s)", pExp->GetName().GetString(), pRun->GetName().GetString());
                m_unread.push_back(strEntry);
                continue;
            }
            // A new object per experiment keeps flags from carrying over. The data must be set
            // before Check, and the flags are read only after it.
            CVDC check;
            check.SetData(spectra);
            check.Check();
            // Uses pRows so that names and point counts come from the same experiment as the
            // spectra.
            WriteRows(pRows, check, nA, nB);
        }
    }
    if (CVDC::s_strVersion.IsEmpty()) return;
    if (CTreeNode* pRoot = m_pExpData->GetTreeNode())
        if (CTreeNode* pNode = pRoot->GetNode("IMPORTED FILE\\VDC PARAMETERS", TRUE, TRUE, nullptr)) {
            // Clearing the node first leaves a single version entry however often the output is
            // run.
            pNode->RemoveAllChildren();
            pNode->AddChild("IMPORTED FILE VERSION", CVDC::s_strVersion, nullptr);
        }
}
