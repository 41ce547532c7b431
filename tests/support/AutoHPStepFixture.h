// A prepared automatic hybrid process on the fixture project (tests/support/HybridFixture.h
// CAHPFixture) for the tests that call its flow-chart steps directly: the hybrid model, the
// three solved results as the run's results, the name map, the updater and the band 1000 Hz,
// the main target C3. Its process log is read back with the sequence, call-site and
// millisecond columns masked.
#pragma once

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ahp/AHPPairVal2.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "support/HybridFixture.h"

namespace kvtest {

// The lines of a log of the process, one entry per line without its CR LF, the sequence,
// call-site and millisecond columns before the text removed.
inline std::vector<std::string> ReadMaskedLogLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    static const std::regex prefix("^[0-9a-f]{8}\t[0-9]+\t([0-9]+\t)?");
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::regex_replace(line, prefix, ""));
    }
    return lines;
}

// The steps are public members; the object is a CAutoHP with the driver state the steps read.
class CStepAHP : public CAutoHP {
public:
    using CAutoHP::CAutoHP;
    // The band the driver would be at.
    void SetBand(int nBand) {
        m_nFreqIndex = nBand;
        m_mer.SetFreqIndex(nBand);
        m_resultData.SetFreqIndex(nBand);
        m_updater.SetFreqIndex(nBand);
    }
};

template <class TFixture = CAHPFixture, class TAHP = CStepAHP> struct CAHPStepObjectT {
    TFixture f;
    TAHP ahp;
    explicit CAHPStepObjectT(int nBand = CAHPFixture::kBand1000) {
        ClearAHPAbort();
        ahp.m_pModel = f.hybrid;
        ahp.m_strTarget = "C3";
        ahp.m_arrResultData = {f.resultPL, f.resultPR, f.resultC1};
        ahp.FREQ = {static_cast<UINT>(nBand)};
        if (!ahp.InitProcess()) throw std::runtime_error("the process cannot be prepared");
        ahp.SetBand(nBand);
    }
    ~CAHPStepObjectT() { ClearAHPAbort(); }

    // The process log so far, one entry per line without its CR LF, the columns before the
    // text removed.
    std::vector<std::string> Lines() {
        ahp.GetProcessLog()->Flush();
        return ReadMaskedLogLines(f.LogFiles("Output_").at(0));
    }
    // The lines written from the mark on.
    std::vector<std::string> LinesFrom(std::size_t nMark) {
        std::vector<std::string> all = Lines();
        return nMark < all.size() ? std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(nMark), all.end())
                                  : std::vector<std::string>{};
    }
    std::size_t Mark() { return Lines().size(); }
    double DClf(const char* a, const char* b, int nBand = -1) {
        return f.hybrid->GetDirectClf(a, b, nBand < 0 ? ahp.m_nFreqIndex : nBand);
    }
    double GClf(const char* a, const char* b) { return f.hybrid->GetGlobalClf(a, b, ahp.m_nFreqIndex, -1, nullptr); }
    // The model's loss-factor matrix, every band (to compare before and after a step).
    std::vector<double> Matrix() {
        std::vector<double> values;
        CHSEAMatrixFunction* M = f.hybrid->GetEtaMatrix(FALSE);
        for (UINT k = 0; M && k < M->GetFrequencyCount(); ++k)
            for (UINT r = 0; r < M->GetRowCount(); ++r)
                for (UINT c = 0; c < M->GetColCount(); ++c)
                    values.push_back(*M->GetValuePtr(static_cast<int>(k), static_cast<int>(r), static_cast<int>(c)));
        return values;
    }
    // A result of the source that keeps a negative modal energy of its first subsystem at the
    // bands given (all bands when none): its model is a copy of the hybrid one without a loss
    // matrix, so no recalculation changes it.
    CHSEAResultData* NegativeEnergyResult(const std::vector<int>& bands = {}, const char* source = "C1-") {
        CHSEAModelData* pModel = f.Build();
        if (CMElement* pMatrix = pModel->GetEtaMatrix(FALSE)) pModel->RemoveChild(pMatrix, TRUE);
        const int nCount = pModel->GetSubsystemTable()->GetCount();
        CHSEAResultData* pResult = f.Result(pModel, source, std::vector<double>(static_cast<std::size_t>(nCount), 1.0));
        CHSEAVectorFunction* e = pResult->GetModalEnergy(FALSE);
        for (int b = 0; b < f.GetBandCount(); ++b)
            if (bands.empty() || std::find(bands.begin(), bands.end(), b) != bands.end()) *e->GetValuePtr(b, 0) = -1.0;
        return pResult;
    }
    int UpdateCount() { return f.hybrid->GetUpdateLogCount(); }
};
using CAHPStepObject = CAHPStepObjectT<>;

// The text of a file.
inline std::string ReadStepFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A value as the process log prints it ("%e"), and whether the lines hold one exactly.
inline std::string StepLogE(double d) {
    CString s;
    s.Format("%e", d);
    return s.str();
}
inline bool StepLogHas(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace kvtest
