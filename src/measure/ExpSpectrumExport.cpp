/*
 * Writes one text file per excitation with an averaged spectrum of the project. ExportAll walks
 * the project's children and hands each excitation to ExportExcitation, which runs the FFT,
 * collects every value in memory, and only then opens the file and writes title, header, column
 * titles and rows. The file name joins the experiment's ID and serial number, taken once at
 * construction, with a kind tag and the excitation's name. A write failure is reported per file
 * and does not stop the remaining excitations.
 */
#include "measure/ExpSpectrumExport.h"

#include <complex>
#include <vector>

#include "core/SystemContext.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpProject.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"

namespace ExpSpectrumExport_cpp {

// The default branch covers kCrossSpectra and any unknown kind. Title splits the kinds the same
// way; keep the two in step, or a file's name and its first line would disagree.
const char* Tag(int nKind) {
    switch (nKind) {
    case CExpSpectrumExport::kTransferFunctions:
        return "H";
    case CExpSpectrumExport::kAutoSpectrum:
        return "Wxx";
    default:
        return "Wxy";
    }
}

const char* Title(int nKind) {
    switch (nKind) {
    case CExpSpectrumExport::kTransferFunctions:
        return "#[Transfer Function]\n";
    case CExpSpectrumExport::kAutoSpectrum:
        return "#[Auto Spectrum]\n";
    default:
        return "#[Cross Spectrum]\n";
    }
}

}  // namespace ExpSpectrumExport_cpp

CExpSpectrumExport::CExpSpectrumExport(CExpProject* pProject) : m_pProject(pProject) {
    // Without a project or an experiment the ID stays empty and the serial number 0. ExportAll
    // then refuses a null project, whereas WriteHeader and WriteColumnTitles use the pointer
    // unchecked.
    if (const CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr) {
        m_strID = pExp->GetExpID();
        m_nSerialNumber = pExp->GetSerialNumber();
    }
}

CString CExpSpectrumExport::GetFilePath(LPCTSTR lpszFolder, int nKind, const CExcitation& exc) const {
    CString strName;
    // ID "EXP", serial number 3, kind kAutoSpectrum and excitation "S1" give "EXP_03_Wxx_S1.txt".
    // Two excitations of the same name would therefore share one path.
    strName.Format("%s_%02d_%s_%s.txt", m_strID.GetString(), m_nSerialNumber, ExpSpectrumExport_cpp::Tag(nKind),
                   exc.GetName().GetString());
    return PathJoin(PathFromWindows(lpszFolder), strName);
}

BOOL CExpSpectrumExport::ExportAll(LPCTSTR lpszFolder, int nKind) {
    if (!m_pProject) return FALSE;
    BOOL bAll = TRUE;
    for (int n = 0; n < m_pProject->GetChildCount(); n++) {
        CExcitation* pExc = m_pProject->GetExcitation(n);
        if (!pExc) continue;
        // The test sits inside the loop, so the message comes once per excitation. An unsupported
        // kind does not make the result FALSE.
        if (nKind != kTransferFunctions && nKind != kAutoSpectrum && nKind != kCrossSpectra) {
            GetSystemContext().ShowMessage(0, "Not Supperted!");
            continue;
        }
        if (!ExportExcitation(lpszFolder, nKind, *pExc)) bAll = FALSE;
    }
    return bAll;
}

void CExpSpectrumExport::WriteHeader(CStdioFile& file, const CExcitation& exc, int nCount, double dMinimum,
                                     double dIncrement) const {
    CString s;
    s.Format("#Excitation\t%s\n", exc.GetName().GetString());
    file.WriteString(s);
    s.Format("#Sampling rate [Hz]\t%g\n", static_cast<double>(m_pProject->m_fSamplingRate));
    file.WriteString(s);
    s.Format("#Sampling time [Sec]\t%g\n", static_cast<double>(m_pProject->m_fSamplingTime));
    file.WriteString(s);
    s.Format("#Number of data\t%d\n", nCount);
    file.WriteString(s);
    s.Format("#Data minimum\t%g\n", dMinimum);
    file.WriteString(s);
    s.Format("#Data increment\t%g\n", dIncrement);
    file.WriteString(s);
}

void CExpSpectrumExport::WriteColumnTitles(CStdioFile& file) const {
    CString strLine, s;
    // Each title ends in two tabs because its column takes two fields in the rows, the real and
    // the imaginary part.
    for (int k = 0; k < m_pProject->GetSubsystemCount(); k++)
        for (int l = 0; l < m_pProject->GetMemberCount(k); l++) {
            s.Format("%s - LP#%d\t\t", m_pProject->GetSubsystemName(k).GetString(), l + 1);
            strLine += s;
        }
    file.WriteString(strLine + "\n");
}

BOOL CExpSpectrumExport::ExportExcitation(LPCTSTR lpszFolder, int nKind, CExcitation& exc) {
    // L is the number of spectral lines and sizes every buffer below. No lines means nothing to
    // export, which counts as success and not as a failed write.
    const int L = m_pProject->DoFFT(&exc, TRUE, FALSE);
    if (L <= 0) return TRUE;
    // Every quantity first, so that a file is only created with its whole content at hand.
    std::vector<std::vector<std::complex<double>>> columns;
    // Starts at zero, so lines that AverageAutoSpectrum leaves untouched are written as 0.
    std::vector<double> auto_(static_cast<std::size_t>(L), 0.0);
    if (nKind == kAutoSpectrum) {
        exc.AverageAutoSpectrum(-1, -1, auto_.data(), 0, L, 0);
    } else {
        // This loop must run through subsystems and points in the same order as WriteColumnTitles,
        // since nothing else ties a column to its title.
        for (int k = 0; k < m_pProject->GetSubsystemCount(); k++)
            for (int l = 0; l < m_pProject->GetMemberCount(k); l++) {
                std::vector<std::complex<double>> c(static_cast<std::size_t>(L));
                // A point without records writes zeros.
                const BOOL bDone = nKind == kTransferFunctions ? exc.TransferFunction(k, l, c.data(), 0, L, 0)
                                                               : exc.AverageCrossSpectrum(k, l, c.data(), 0, L, 0);
                if (!bDone) c.assign(static_cast<std::size_t>(L), std::complex<double>());
                columns.push_back(std::move(c));
            }
    }
    const CString strPath = GetFilePath(lpszFolder, nKind, exc);
    CStdioFile file;
    BOOL bWritten = FALSE;
    if (file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
        try {
            file.WriteString(ExpSpectrumExport_cpp::Title(nKind));
            // L lines span half the sampling rate, starting at 0 Hz: 8000 Hz and 400 lines give an
            // increment of 10 Hz, with the last line at 3990 Hz.
            WriteHeader(file, exc, L, 0.0, m_pProject->m_fSamplingRate * 0.5 / L);
            CString s, strLine;
            if (nKind == kAutoSpectrum) {
                // The blank line takes the place of the column titles, so the data starts on the
                // same line number for every kind.
                file.WriteString("\n");
                for (int i = 0; i < L; i++) {
                    s.Format("%e\n", auto_[static_cast<std::size_t>(i)]);
                    file.WriteString(s);
                }
            } else {
                WriteColumnTitles(file);
                for (int i = 0; i < L; i++) {
                    strLine.Empty();
                    for (const auto& c : columns) {
                        s.Format("%e\t%e\t", c[static_cast<std::size_t>(i)].real(), c[static_cast<std::size_t>(i)].imag());
                        strLine += s;
                    }
                    file.WriteString(strLine + "\n");
                }
            }
            file.Close();
            bWritten = TRUE;
        } catch (CException&) {
            // Abort closes the file without throwing, so a second error cannot leave this handler.
            // bWritten stays FALSE and the message below follows, as it does after a failed Open.
            file.Abort();
        }
    }
    if (!bWritten) {
        CString strText;
        strText.Format("Cannot write the file %s\r\n", strPath.GetString());
        GetSystemContext().Output(strText);
    }
    return bWritten;
}
