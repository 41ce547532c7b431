#include "expsea/HSEADaqData.h"

IMPLEMENT_DYNAMIC(CHSEADaqData, CHSEAData)

CHSEADaqData::CHSEADaqData(CMElement* pProject, COctaveManager* pBands)
    : CHSEAData("Experimental SEA Data", kID, pProject, pBands) {}

CHSEADaqData::~CHSEADaqData() = default;

int CHSEADaqData::GetEnergyRatio(LPCTSTR, LPCTSTR, double*, int, BOOL, int) { return 0; }
