/*
 * Computes how vibration energy spreads through a set of coupled subsystems, band by band, from
 * modal densities and loss factors. The constructor checks that the sizes agree, takes over the
 * data and at once solves the power balance for 1 W put into each subsystem in turn. The results
 * stay in a table inside Impl, so the energy getters look values up and solve nothing. Subsystem
 * and band numbers are zero-based positions in the vectors given to the constructor.
 */
#include "support/VirtualStructure.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/SubsystemTable.h"
#include "solver/CGMSolver.h"

namespace kvtest {

namespace VirtualStructure_cpp {

constexpr double kPi = 3.14159265358979323846;

}  // namespace VirtualStructure_cpp

// bands, model and the outer level of energy share the band index; the vectors inside a model
// entry share the index of subsystems. Reordering one of them alone would pair values with the
// wrong band or subsystem.
struct CVirtualStructure::Impl {
    std::vector<VirtualSubsystem> subsystems;
    std::vector<VirtualBand> bands;
    std::vector<VirtualModelBand> model;
    VirtualSettings settings;
    // energy[b][i][k]: energy of k for 1 W into i.
    std::vector<std::vector<std::vector<double>>> energy;
    std::map<std::pair<int, int>, int> queued;  // records queued so far per excitation
    // Install.
    bool bInstalled = false;
    CSimBoxServer::Setup previous;
    std::vector<CSimBoxServer*> boxes;

    void Solve();
};

// Fills energy from bands and model with one linear solve per driven subsystem, covering all bands
// together. It indexes without bounds checks and so depends on the size checks in the constructor.
void CVirtualStructure::Impl::Solve() {
    using namespace VirtualStructure_cpp;
    const int n = static_cast<int>(subsystems.size());
    const int nBands = static_cast<int>(bands.size());
    // Sized before the early return, so an empty structure still has a valid, empty table.
    energy.assign(static_cast<size_t>(nBands), std::vector<std::vector<double>>(n, std::vector<double>(n, 0.0)));
    if (n == 0 || nBands == 0) return;
    auto* table = new CHSEASubsystemTable;
    for (int i = 0; i < n; i++) {
        CString s;
        // The solver's table gets names made from the index (V0-F, V1-F, ...), so equal or unusual
        // names in subsystems have no effect on the solve.
        s.Format("V%d-F", i);
        table->Add(s);
    }
    {
        // The model's loss-factor matrix: n_i eta_i on the diagonal, -n_c eta_cr off it.
        CHSEAMatrixFunction matrix("Loss factors", table, table, static_cast<UINT>(nBands), nullptr, 2);
        for (int b = 0; b < nBands; b++) {
            *matrix.GetFrequencyPtr(static_cast<UINT>(b)) = bands[static_cast<size_t>(b)].dCentre;
            // Row r is the power balance of subsystem r, and clf[c][r] is the loss from c into r:
            // with two subsystems, row 0, column 1 holds -n_1 * clf[1][0]. The diagonal takes
            // totalDlf as given, without adding the clf values, so totalDlf must already include
            // the coupling losses out of r.
            const VirtualModelBand& m = model[static_cast<size_t>(b)];
            for (int r = 0; r < n; r++)
                for (int c = 0; c < n; c++)
                    *matrix.GetValuePtr(b, r, c) = r == c ? m.modalDensity[static_cast<size_t>(r)] * m.totalDlf[static_cast<size_t>(r)]
                                                          : -m.modalDensity[static_cast<size_t>(c)] * m.clf[static_cast<size_t>(c)][static_cast<size_t>(r)];
        }
        for (int s = 0; s < n; s++) {
            // A new pair for each source, so that the 1 W of the previous source does not stay in
            // the input.
            CHSEAVectorFunction input("P", table, static_cast<UINT>(nBands), nullptr, 3);
            CHSEAVectorFunction output("E", table, static_cast<UINT>(nBands), nullptr, 52);
            for (int b = 0; b < nBands; b++) {
                *input.GetFrequencyPtr(static_cast<UINT>(b)) = *output.GetFrequencyPtr(static_cast<UINT>(b)) = bands[static_cast<size_t>(b)].dCentre;
                *input.GetValuePtr(b, s) = 1.0;
            }
            CCGMSolver solver(&matrix, &input, &output, FALSE);
            solver.SetTolerance(1e-14);
            solver.SetProgressOptions(0, 0, nullptr);
            solver.Solve();
            // The solver's modal energies x of M x = P; the energy is n x / omega.
            for (int b = 0; b < nBands; b++) {
                // Centre frequencies are in Hz. For a lone subsystem with n = 0.5 and eta = 0.01
                // at 1000 Hz, M = 0.005 gives x = 200, and 200 * 0.5 / 6283.2 = 0.0159 J, which
                // equals 1 / (omega * eta).
                const double w = 2.0 * kPi * bands[static_cast<size_t>(b)].dCentre;
                for (int k = 0; k < n; k++)
                    energy[static_cast<size_t>(b)][static_cast<size_t>(s)][static_cast<size_t>(k)] =
                        *output.GetValuePtr(b, k) * model[static_cast<size_t>(b)].modalDensity[static_cast<size_t>(k)] / w;
            }
        }
    }
    // Comes after the inner block, whose end destroys the matrix that was built on this table.
    table->ExternalRelease();
}

CVirtualStructure::CVirtualStructure(std::vector<VirtualSubsystem> subsystems, std::vector<VirtualBand> bands,
                                     std::vector<VirtualModelBand> model, VirtualSettings settings)
    : m_p(std::make_unique<Impl>()) {
    const size_t n = subsystems.size();
    // These checks throw before Solve can index past the end of a short vector. Zero bands with an
    // empty model pass.
    if (model.size() != bands.size()) throw std::invalid_argument("one model entry per band");
    for (const VirtualModelBand& m : model) {
        if (m.modalDensity.size() != n || m.totalDlf.size() != n || m.clf.size() != n)
            throw std::invalid_argument("one model value per subsystem");
        for (const auto& row : m.clf)
            if (row.size() != n) throw std::invalid_argument("one coupling loss factor per pair");
    }
    // The arguments are moved from here on, so checks that read them belong above; Solve comes
    // last because it reads the stored members.
    m_p->subsystems = std::move(subsystems);
    m_p->bands = std::move(bands);
    m_p->model = std::move(model);
    m_p->settings = settings;
    m_p->Solve();
}

CVirtualStructure::~CVirtualStructure() { Uninstall(); }

std::unique_ptr<CVirtualStructure> CVirtualStructure::FromModel(CSEAModelData*, CModelData*, const char*, std::string* pError) {
    if (pError) *pError = "not built yet";
    return nullptr;
}

int CVirtualStructure::GetSubsystemCount() const { return static_cast<int>(m_p->subsystems.size()); }
// at() throws std::out_of_range for a bad index, including the -1 that FindSubsystem gives for an
// unknown name.
const VirtualSubsystem& CVirtualStructure::GetSubsystem(int i) const { return m_p->subsystems.at(static_cast<size_t>(i)); }
// Ignores case; when several subsystems share a name, the first one is found.
int CVirtualStructure::FindSubsystem(const char* lpszName) const {
    for (int i = 0; i < GetSubsystemCount(); i++)
        if (CString(m_p->subsystems[static_cast<size_t>(i)].strName.c_str()).CompareNoCase(lpszName) == 0) return i;
    return -1;
}
int CVirtualStructure::GetBandCount() const { return static_cast<int>(m_p->bands.size()); }
const VirtualBand& CVirtualStructure::GetBand(int b) const { return m_p->bands.at(static_cast<size_t>(b)); }
double CVirtualStructure::GetModalDensity(int i, int b) const {
    return m_p->model.at(static_cast<size_t>(b)).modalDensity.at(static_cast<size_t>(i));
}
double CVirtualStructure::GetModeCount(int i, int b) const {
    const VirtualBand& band = GetBand(b);
    // Modal density is per Hz: 0.05 over a band from 900 to 1100 Hz gives 10 modes. The result is
    // not rounded.
    return GetModalDensity(i, b) * (band.dUpper - band.dLower);
}
double CVirtualStructure::GetTotalDlf(int i, int b) const {
    return m_p->model.at(static_cast<size_t>(b)).totalDlf.at(static_cast<size_t>(i));
}
double CVirtualStructure::GetClf(int i, int j, int b) const {
    return m_p->model.at(static_cast<size_t>(b)).clf.at(static_cast<size_t>(i)).at(static_cast<size_t>(j));
}
double CVirtualStructure::GetEnergy(int i, int k, int b) const {
    return m_p->energy.at(static_cast<size_t>(b)).at(static_cast<size_t>(i)).at(static_cast<size_t>(k));
}
double CVirtualStructure::GetEnergyRatio(int i, int k, int b) const {
    const double Ei = GetEnergy(i, i, b);
    // Energy of k relative to the driven subsystem i, so i against itself gives 1. If i holds no
    // energy the ratio is 0 instead of a division by zero.
    return Ei > 0.0 ? GetEnergy(i, k, b) / Ei : 0.0;
}
double CVirtualStructure::GetDrivePointReal(int, int) const { return 0.0; }
double CVirtualStructure::GetInputPower(int, int) const { return 0.0; }

const VirtualSettings& CVirtualStructure::GetSettings() const { return m_p->settings; }
// Needs no new solve, since Solve does not read the settings.
void CVirtualStructure::SetSettings(const VirtualSettings& settings) { m_p->settings = settings; }

std::vector<std::vector<float>> CVirtualStructure::MakeRecord(int, int, const std::vector<VirtualChannel>& channels, int) const {
    return std::vector<std::vector<float>>(channels.size(), std::vector<float>(static_cast<size_t>(m_p->settings.nSamples), 0.0f));
}

BOOL CVirtualStructure::QueueExcitation(CSimBoxServer&, const std::vector<VirtualChannel>&, int, int, int) { return FALSE; }

void CVirtualStructure::Install(std::vector<VirtualChannel>, std::vector<VirtualExcitation>) {}
int CVirtualStructure::QueueInstalled(int, int, int) { return 0; }
void CVirtualStructure::Uninstall() {}
BOOL CVirtualStructure::IsInstalled() const { return m_p->bInstalled; }

}  // namespace kvtest
