// The band helpers of the result tests, out of line so that the tests do not depend on the
// band manager's header.
#include "ResultTestUtil.h"

#include "core/ElementKinds.h"
#include "core/OctaveManager.h"

namespace result_test {

CSEAModelData* NewThirdOctaveModel(const char* pszName, CMElement* pParent, const std::vector<double>& centres) {
    COctaveManager bands;
    for (double f : centres) bands.AddBand(f, f / 1.122462048309373, f * 1.122462048309373);
    bands.SetDomainType(0);
    return new CSEAModelData(pszName, pParent, kKindHybridModel, &bands);
}

double BandCentre(CSEAModelData* pModel, int nBand) { return pModel->GetOctaveManager()->GetFrequency(nBand); }

}  // namespace result_test
