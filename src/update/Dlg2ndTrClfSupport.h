// Helpers shared by the two files of the secondary transmission CLFs (Dlg2ndTrClf.cpp,
// Dlg2ndTrClfProcess.cpp).
#pragma once

#include <functional>
#include <vector>

#include "platform/base/String.h"

class CHSEAClfFunction;
class CHSEAGeneralData;
class CHSEASubsystemTable;
class CSEAModelData;

namespace tr2nd {

// The acoustic form of a plain cavity name: the name followed by "-".
CString Acoustic(LPCTSTR lpszName);
// The direction of the spectrum that runs out of the subsystem: 1 when it is the spectrum's
// receiver, else 0.
int Direction(CHSEAClfFunction* F, LPCTSTR lpszSource);
double& ValueFrom(CHSEAClfFunction* F, LPCTSTR lpszSource, int nBand);
// The CLF out of the source at the band and the reverse by reciprocity; both 0 when the value
// is not positive, not finite or the receiver's modal density is not above 0.
void WritePair(CHSEAClfFunction* F, LPCTSTR lpszSource, int nBand, double dValue, double nSource, double nReceiver);
// The spectrum's band count, at most nMax.
int BandCount(CHSEAClfFunction* F, int nMax);
// Runs fn on the user-interface thread, at once when the caller is that thread.
void RunWhereTheTreeIs(const std::function<void()>& fn);
// Per band the sum over the plates p of CLF(a -> p) CLF(p -> b) / TDLF(p); a plate adds nothing
// where a read-out fails or its TDLF is not above 0.
std::vector<double> PlateSum(CSEAModelData* pModel, LPCTSTR lpszA, LPCTSTR lpszB, const CHSEASubsystemTable& plates,
                             int nBands);
// The CLF spectrum of the pair in the data set: by its name, else by the names of its pair;
// unless bExact also the one stored for the reversed pair.
CHSEAClfFunction* FindPairFunction(CHSEAGeneralData* pData, const CString& strSource, const CString& strReceiver,
                                   BOOL bExact);
bool AllPositive(const std::vector<double>& values, int n);

}  // namespace tr2nd
