/*
 * Derives a Young's modulus per band for the base layer of each structural plate and stores it on
 * the diagonal of m_dValue. Calculate picks one of two routes, and both walk the plates through
 * ForEachPlate, turn a measurement into a bending stiffness D and hand it to ModulusFromStiffness,
 * which solves for the modulus by the number of layers. The energy route writes m_dValue directly.
 * The impedance route first fills a table per local point and lists the finished slots in
 * m_slotsByImpedance; averaging and logging read that list, so they have to run after the plate
 * loop.
 */
#include "expsea/SEATensileMod.h"

#include <algorithm>
#include <cmath>

#include "core/LogFile.h"
#include "core/SystemContext.h"
#include "expsea/SEAEnergy.h"
#include "expsea/SEAImpedance.h"
#include "expsea/SEAModalDensity.h"
#include "expsea/SEAProject.h"
#include "import/ModelFunction.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/settings/Registry.h"

IMPLEMENT_SERIAL(CSEATensileMod, CSEAParamElement, VERSIONABLE_SCHEMA | 1)

double LayerModulus(double D, double t1, double nu1, double t2, double E2, double nu2, double g) {
    // Inverts D = E t^3 / (12 (1 - nu^2)), the bending stiffness of a uniform plate. With t1 =
    // 0.001 and nu1 = 0.3 the factor is 1.092e10, so D = 19.23 gives about 2.1e11.
    const double L = (1.0 - nu1 * nu1) * 12.0 / (t1 * t1 * t1);
    // Here g acts as the ratio of the layered to the bare stiffness, so dividing by it leaves the
    // base layer's share. For g up to 1 the second layer's share is subtracted instead.
    if (g > 1.0) return L * D / g;
    return L * (D - (t1 + t2) * (t1 + t2) * t2 * E2 * 0.25 / (1.0 - nu2 * nu2));
}

CSEATensileMod::CSEATensileMod() = default;

// This constructor also copies the run setup, which the default constructor does not do.
CSEATensileMod::CSEATensileMod(CMElement* pParent) : CSEAParamElement("Tensile Modulus", pParent, kKindSEATensileMod) {
    CopyRunSetup();
}

CSEATensileMod::~CSEATensileMod() = default;

double CSEATensileMod::GetLPTensileModulus(int i, int k, int b) const {
    // The unsigned casts turn a negative index into a very large one, so a single comparison per
    // index rejects both ends.
    return static_cast<unsigned>(i) < kSlots && static_cast<unsigned>(k) < kMaxPoints &&
                   static_cast<unsigned>(b) < kBands
               ? m_dLPTensileModulus[i][k][b]
               : 0.0;
}

// Any failure gives -1: no options path, a key that does not open, a missing value, or one that is
// not a four-byte DWORD.
int CSEATensileMod::ReadCalcEpByZ() {
    const CString strPath = GetSystemContext().GetOptionsKeyPath();
    HKEY hKey = nullptr;
    if (strPath.IsEmpty() || RegOpenKeyEx(HKEY_CURRENT_USER, strPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return -1;
    // cbData goes in as the size of the buffer, so a longer registry value makes the query fail
    // instead of overrunning dwData.
    DWORD dwType = 0, dwData = 0, cbData = sizeof dwData;
    const LONG nResult =
        RegQueryValueEx(hKey, "DAQ_CalcEpByZ", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwData), &cbData);
    // The key is closed before the result is judged, so the early return below cannot leave it
    // open.
    RegCloseKey(hKey);
    if (nResult != ERROR_SUCCESS || dwType != REG_DWORD || cbData != sizeof dwData) return -1;
    return static_cast<int>(dwData);
}

int CSEATensileMod::Calculate() {
    if (m_pLog) m_pLog->WriteString("\n#BEGIN CALC_TENSILE_MODULUS\n");
    const int nByZ = ReadCalcEpByZ();
    if (nByZ != -1 && nByZ != 0) CalcByImpedance();
    else CalcByEnergy();
    if (m_pLog) m_pLog->WriteString("#END CALC_TENSILE_MODULUS\n");
    return 1;
}

// Calls f once for each slot whose plate properties are found; a skipped slot keeps the values it
// had. HasBandRange is checked here because the callbacks loop from m_nFirstBand to m_nLastBand
// without checking again.
template <class F> void CSEATensileMod::ForEachPlate(F&& f) {
    CModelData* pModel = GetCurrentImportedModel();
    const CDAQExperiment* pExperiment = GetExperiment();
    const CExpProject* pProject = GetExpProject();
    if (!pModel || !pExperiment || !pProject || !HasBandRange()) return;
    // The count is limited to the size of the slot tables, and a negative count becomes 0 and runs
    // no loop.
    const int nSlots = std::clamp(pExperiment->GetStructureSubsystemCount(), 0, static_cast<int>(kSlots));
    CCalcPlateProps props(pModel);
    for (int i = 0; i < nSlots; i++) {
        // These are declared inside the loop so that neither layers nor a spectrum pointer carries
        // over from the previous plate.
        double dArea = 0.0, dAreaDensity = 0.0, g = 0.0;
        std::vector<tagLAYER> layers;
        CModelSpectrum* pEd = nullptr;
        if (!props.GetPlateProperties(pProject->GetSubsystemName(i), dArea, dAreaDensity, layers, g, pEd)) continue;
        f(i, dArea, dAreaDensity, layers, g, pEd);
    }
}

void CSEATensileMod::CalcByImpedance() {
    // Without clearing, a second calculation would average and log the slots of the previous one
    // again.
    m_slotsByImpedance.clear();
    ForEachPlate([this](int i, double, double dAreaDensity, const std::vector<tagLAYER>& layers, double g,
                        CModelSpectrum* pEd) { CalcSlotByImpedance(i, dAreaDensity, layers, g, pEd); });
    AverageOverLPs();
    LogPerLP();
}

void CSEATensileMod::CalcByEnergy() {
    ForEachPlate([this](int i, double dArea, double dAreaDensity, const std::vector<tagLAYER>& layers, double g,
                        CModelSpectrum* pEd) { CalcSlotByEnergy(i, dArea, dAreaDensity, layers, g, pEd); });
}

// Uses the point impedance of an infinite plate, Z = 8 sqrt(D m''), solved for D through the real
// part of the mobility 1/Z. For Z = 80 + 0i and m'' = 10, y is 0.0125 and D is 10, and 8 sqrt(10 x
// 10) gives 80 again.
double CSEATensileMod::BendingStiffnessFromImpedance(double reZ, double imZ, double dAreaDensity) {
    // Written as negated comparisons so that NaN is refused too. A positive reZ also makes y
    // positive, which keeps the division below away from zero.
    if (!(reZ > 0.0) || !(dAreaDensity > 0.0)) return 0.0;
    const double y = (1.0 / std::complex<double>(reZ, imZ)).real();
    return 1.0 / 64.0 / dAreaDensity / (y * y);
}

void CSEATensileMod::CalcSlotByImpedance(int i, double dAreaDensity, const std::vector<tagLAYER>& layers, double g,
                                         CModelSpectrum* pEd) {
    CSEAProject* pProject = GetProject();
    CSEAImpedance* pImpedance = pProject ? pProject->GetImpedance() : nullptr;
    if (!pImpedance) return;
    const int nPoints = GetSlotLPCount(i);
    if (nPoints > kMaxPoints) {
        // The table holds sixty local points: the slot stays uncalculated.
        ReportTooManyPoints(i, nPoints);
        return;
    }
    for (int k = 0; k < nPoints; k++) {
        for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
            const std::complex<double> z = pImpedance->GetLPImpedance(i, k, b);
            const double D = BendingStiffnessFromImpedance(z.real(), z.imag(), dAreaDensity);
            // A zero marks a band without a usable stiffness. FillGaps runs on the row only after
            // all its bands are written.
            m_dLPTensileModulus[i][k][b] = D > 0.0 ? ModulusFromStiffness(b, dAreaDensity, D, layers, g, pEd) : 0.0;
        }
        CSEAModalDensity::FillGaps(m_dLPTensileModulus[i][k], m_nFirstBand, m_nLastBand);
    }
    // Only a slot that got this far is listed. One refused above keeps its m_dValue and flag,
    // since AverageOverLPs visits listed slots only.
    m_slotsByImpedance.push_back(i);
}

// Averages the product of absolute impedance and band response over the local points of slot i.
// The result stands for the driving force in BendingStiffnessFromEnergy.
double CSEATensileMod::MeanImpedanceResponse(int i, int b) {
    CSEAProject* pProject = GetProject();
    CSEAImpedance* pImpedance = pProject ? pProject->GetImpedance() : nullptr;
    if (!pImpedance) return 0.0;
    int nFirstLine = 0, nLineCount = 0;
    GetBandLines(b, nFirstLine, nLineCount);
    // With averaging method 0 the response is scaled by the root of twice the line count: 8 lines
    // give a factor of 4.
    const double dScale = GetBandAveMethod() == 0 ? std::sqrt(2.0 * nLineCount) : 1.0;
    const int nPoints = std::min<int>(kMaxPoints, GetSlotLPCount(i));
    double dSum = 0.0;
    int n = 0;
    for (int e = 0; e < nPoints; e++) {
        const CExcitation* pExc = FindExcitation(i, e);
        // A point without an excitation is left out of the divisor as well: products 4 and 6 from
        // two of three points average to 5.
        if (!pExc) continue;
        // GetBandValue takes the band relative to the first one, while the impedance takes the
        // absolute band: band 12 with first band 10 is passed as 2.
        const double v = pExc->GetBandValue(i, e, b - m_nFirstBand, nFirstLine, nLineCount, 0) * dScale;
        dSum += pImpedance->GetLPAbsImpedance(i, e, b) * v;
        n++;
    }
    return n > 0 ? dSum / n : 0.0;
}

void CSEATensileMod::BendingStiffnessFromEnergy(int i, double dArea, double dAreaDensity, double* pD) {
    // pD must have room for kBands values. All are cleared first, so bands outside the range or
    // skipped below read as no stiffness.
    for (int b = 0; b < kBands; b++) pD[b] = 0.0;
    CSEAProject* pProject = GetProject();
    CSEAParamElement* pEnergy = pProject ? pProject->GetEnergy() : nullptr;
    if (!pEnergy) return;
    const double M = GetSlotMassVolume(i);
    const double r = 2.0 * 1.21 * 343.0;
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        const double w = kTwoPi * m_dCentre[b];
        const double k = w / 343.0;
        const double t = MeanImpedanceResponse(i, b);
        const double E = pEnergy->GetValue(i, i, b);
        // A band without a positive energy, mass or area gives no stiffness.
        if (!(E > 0.0) || !(M > 0.0) || !(dArea > 0.0) || !(w > 0.0)) continue;
        // E / M is the squared velocity that belongs to energy E in mass M, so the first term is a
        // squared impedance per area. Taking away r * r leaves the squared reactive part. With t =
        // 100, E / M = 0.01 and area 1, v = 1000000 - 688999.6 = 311000.4.
        const double v = t * t / (E / M) / (dArea * dArea) - r * r;
        // Solves sqrt(v) = D k^4 / (3 w) - m'' w for D. A negative v is raised to 0 to keep the
        // root real, and D then rests on the mass term alone.
        pD[b] = (dAreaDensity * w + std::sqrt(std::max(v, 0.0))) / (k * k * k * k / w * 0.3333333333333333);
    }
}

void CSEATensileMod::CalcSlotByEnergy(int i, double dArea, double dAreaDensity, const std::vector<tagLAYER>& layers,
                                      double g, CModelSpectrum* pEd) {
    double D[kBands] = {};
    BendingStiffnessFromEnergy(i, dArea, dAreaDensity, D);
    for (int b = m_nFirstBand; b <= m_nLastBand; b++)
        m_dValue[i][i][b] = D[b] > 0.0 ? ModulusFromStiffness(b, dAreaDensity, D[b], layers, g, pEd) : 0.0;
    CSEAModalDensity::FillGaps(m_dValue[i][i], m_nFirstBand, m_nLastBand);
    // This route sets the flag itself; on the impedance route it comes from AveragePointTable.
    m_nCalcFlag[i][i] = 1;
}

double CSEATensileMod::ModulusFromStiffness(int b, double dAreaDensity, double D, const std::vector<tagLAYER>& layers,
                                            double g, CModelSpectrum* pEd) const {
    switch (layers.size()) {
        case 1:
            // With a zero second layer and g = 0 the subtracted term vanishes, leaving the plain
            // single-plate formula.
            return LayerModulus(D, layers[0].dThickness, layers[0].dPoisson, 0.0, 0.0, 0.0, 0.0);
        case 2:
            return LayerModulus(D, layers[0].dThickness, layers[0].dPoisson, layers[1].dThickness, layers[1].dTensileMod,
                                layers[1].dPoisson, g);
        case 3: {
            double Ed = layers[1].dTensileMod;
            // The spectrum replaces the middle layer's fixed modulus only in bands it covers; a
            // shorter or absent spectrum falls back to the layer's value.
            if (pEd && static_cast<std::size_t>(b) < pEd->GetValues().size()) Ed = pEd->GetValues()[static_cast<std::size_t>(b)];
            const double E1 = ConstrainedLayerModulus(b, layers[0].dTensileMod, D, dAreaDensity, Ed, layers);
            // The formula needs the modulus it is solving for, so the first pass starts from the
            // model's value and a second refines it. A result that is not positive is returned at
            // once, as it cannot serve as a start value.
            return E1 > 0.0 ? ConstrainedLayerModulus(b, E1, D, dAreaDensity, Ed, layers) : E1;
        }
        default:
            // No layers, or more than three, give 0, the same mark as a band without stiffness.
            return 0.0;
    }
}

double CSEATensileMod::ConstrainedLayerModulus(int b, double E0, double D, double dAreaDensity, double Ed,
                                               const std::vector<tagLAYER>& layers) const {
    if (layers.size() < 3) return 0.0;
    const double w = kTwoPi * (static_cast<unsigned>(b) < kBands ? m_dCentre[b] : 0.0);
    const double t0 = layers[0].dThickness, nu0 = layers[0].dPoisson;
    const double t1 = layers[1].dThickness, nu1 = layers[1].dPoisson;
    const double t2 = layers[2].dThickness, E2 = layers[2].dTensileMod, nu2 = layers[2].dPoisson;
    // 0.08333 stands for 1/12, so D0 and D2 are the outer layers' own bending stiffnesses.
    const double D0 = t0 * t0 * t0 * E0 * 0.08333 / (1.0 - nu0 * nu0);
    const double D2 = E2 * t2 * t2 * t2 * 0.08333 / (1.0 - nu2 * nu2);
    // This is the square of the bending wavenumber, taken with the two outer layers uncoupled.
    const double kappa = w * std::sqrt(dAreaDensity / (D0 + D2));
    const double G1 = Ed * 0.5 / (nu1 + 1.0);
    // The distance between the mid-planes of the outer layers.
    const double B = (t0 + t2) * 0.5 + t1;
    // Adds three compliances in series: shear of the middle layer and stretching of each outer
    // one. B * B / S is then the stiffness gained by coupling, and a softer middle layer lowers
    // it.
    const double S = t1 * kappa / G1 + 1.0 / (E2 * t2) + 1.0 / (E0 * t0);
    // Taking the third layer and the coupling from D leaves the base layer's own stiffness, which
    // is inverted as in LayerModulus.
    const double E = (1.0 - nu0 * nu0) * (D - D2 - B * B / S) * 12.0 / (t0 * t0 * t0);
    // Layers without stiffness give no finite modulus.
    return std::isfinite(E) ? E : 0.0;
}

void CSEATensileMod::AverageOverLPs() {
    for (int i : m_slotsByImpedance)
        m_nCalcFlag[i][i] = CSEAModalDensity::AveragePointTable(m_dLPTensileModulus[i], GetSlotLPCount(i), m_nFirstBand,
                                                                m_nLastBand, m_dValue[i][i]);
}

// Prints the point table after FillGaps has run on it, so the log shows the rows that were
// averaged.
void CSEATensileMod::LogPerLP() {
    if (!m_pLog) return;
    for (int i : m_slotsByImpedance) {
        const CExpProject* pProject = GetExpProject();
        CString t;
        t.Format("\nLocal Point Tensile Modulus: %s\n", pProject ? pProject->GetSubsystemName(i).GetString() : "");
        LogPointTable(t, std::min<int>(kMaxPoints, GetSlotLPCount(i)), "\tLP#%d", "\t%13.5e", [this, i](LPCTSTR f, int k, int b) {
            CString c;
            c.Format(f, m_dLPTensileModulus[i][k][b]);
            return c;
        });
    }
}
