// The band helpers of the spectra tests, out of line so that the tests do not depend on the
// band manager's header.
#include "SpectraTestUtil.h"

#include "core/OctaveManager.h"

namespace spectra_test {

COctaveManager* Bands(int nDomain, std::initializer_list<double> centres) {
    auto* p = new COctaveManager;
    std::vector<double> c(centres), none;
    p->SetBands(nDomain, c, none, none);
    return p;
}

void SetProjectBandDomain(CHSEAProject* pProject, int nDomain) { pProject->GetOctaveManager()->SetDomainType(nDomain); }

}  // namespace spectra_test
