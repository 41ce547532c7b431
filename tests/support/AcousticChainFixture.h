// A chain of cavities and plates from the acoustic source C1 to the main target C3 for the tests
// of the acoustic corrections: C1, W1, C2, W2, C3, each coupled to the next (1e-3) with a safe
// maximum of ten times that, over the bands 800, 1000 and 1250 Hz. The layers of C1 are {W1},
// {C2}, {W2}, {C3}; the measured ratios from C1 put every subsystem 6 dB off at 1000 Hz (C2
// above its measurement, the others below), so an acoustic stage finds targets in the first and
// in the later layers. Also: the measured ratio that gives an MER error exactly.
#pragma once

#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "support/HybridFixture.h"
#include "update/AHPResultData.h"

namespace kvtest {

// Sets the measured ratio source->target so that the MER error of the target under the result
// that mer is bound to is exactly the value wanted (the error falls as the ratio grows): the
// ratio, or 0 when no ratio gives that error exactly.
inline double SetMeasuredError(CHybridFixture& f, CAHPMER& mer, const char* source, const char* target, double dWant) {
    auto err = [&](double er) {
        f.MeasuredEnergyRatio(source, target, er);
        return mer.GetMERError(target);
    };
    double lo = 1e-12, hi = 1e12;
    for (int i = 0; i < 400 && hi > lo; ++i) {
        const double mid = std::sqrt(lo * hi);
        const double e = err(mid);
        if (e == dWant) return mid;
        (e > dWant ? lo : hi) = mid;
    }
    double er = lo;
    for (int i = 0; i < 256 && err(er) != dWant; ++i) er = std::nextafter(er, err(er) > dWant ? 1e300 : 0.0);
    return err(er) == dWant ? er : 0.0;
}

class CAcousticChainFixture : public CAHPFixture {
public:
    CAcousticChainFixture() : CAHPFixture({800, 1000, 1250}, EmptyProject{}) {
        Cavity("C1", 0.5, 0.005).Plate("W1", 0.05, 0.01).Cavity("C2", 0.4, 0.005);
        Plate("W2", 0.03, 0.01).Cavity("C3", 0.3, 0.005);
        const std::vector<std::pair<const char*, const char*>> pairs = {
            {"C1", "W1"}, {"W1", "C2"}, {"C2", "W2"}, {"W2", "C3"}};
        for (const auto& [a, b] : pairs) Connect(a, b).Couple(a, b, 1e-3);
        model = Build();
        model->SetUpdateModelType(0);
        ConnectionsFromCouplings(model, GetProjectSubsystems());
        for (const auto& [a, b] : pairs) {
            SetMaxClf(model, FullName(a).c_str(), FullName(b).c_str(), 1e-2);
            SetMaxClf(model, FullName(b).c_str(), FullName(a).c_str(), 1e-2);
        }
        networks = {"C1", "W1", "C2", "W2", "C3"};
        inputs = {"C1"};
        targets = {"C3"};
        result = SolvedResult(model, "C1-");
        CAHPMER mer;
        mer.SetFreqIndex(kBand1000);
        mer.SetResultData(result);
        for (const auto& [name, err] : std::vector<std::pair<const char*, double>>{
                 {"W1", -6.0}, {"C2", 6.0}, {"W2", -6.0}, {"C3", -6.0}})
            if (SetMeasuredError(*this, mer, "C1", name, err) <= 0) throw std::runtime_error("no measured ratio found");
    }
    static std::string FullName(const char* name) { return std::string(name) + (name[0] == 'C' ? "-" : "-F"); }

    CHSEAModelData* model = nullptr;
    CHSEAResultData* result = nullptr;
};

}  // namespace kvtest
