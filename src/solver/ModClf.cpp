/*
 * Copies and archives the modifier records, and gives records and lists their stream operators.
 * Storing and loading both go through Serialize, whose two branches have to keep the same field
 * order and widths.
 */
#include "solver/ModClf.h"

CModClf::CModClf(LPCTSTR lpszName0, LPCTSTR lpszName1, LPCTSTR lpszName2, int nKey1, int nKey2)
    : CDataSet2<3>(CModClfKey{{lpszName0, lpszName1, lpszName2}, nKey1, nKey2, {}}) {}

std::unique_ptr<CModClf> CModClf::Clone() const {
    auto p = std::make_unique<CModClf>();
    p->Copy(*this);
    return p;
}

void CModClf::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(0) << m_strNames[0] << m_strNames[1] << m_strNames[2] << static_cast<LONG>(m_nKey1)
           << static_cast<LONG>(m_nKey2);
    } else {
        BYTE nVersion = 0;
        // The keys are stored as LONG, so they are read into LONG variables before the conversion
        // to int.
        LONG nKey1 = 0, nKey2 = 0;
        ar >> nVersion >> m_strNames[0] >> m_strNames[1] >> m_strNames[2] >> nKey1 >> nKey2;
        m_nKey1 = static_cast<int>(nKey1);
        m_nKey2 = static_cast<int>(nKey2);
    }
}

CArchive& operator<<(CArchive& ar, const CModClf& record) {
    // Serialize also loads and so is not const; its storing branch leaves the record unchanged.
    const_cast<CModClf&>(record).Serialize(ar);
    return ar;
}

CArchive& operator<<(CArchive& ar, const CModClfList& list) {
    const_cast<CModClfList&>(list).Serialize(ar);
    return ar;
}

CArchive& operator>>(CArchive& ar, std::unique_ptr<CModClf>& pRecord) {
    auto p = std::make_unique<CModClf>();
    p->Serialize(ar);
    // Assigned only after a complete read, so an exception leaves the caller's old record in
    // place.
    pRecord = std::move(p);
    return ar;
}

CArchive& operator>>(CArchive& ar, std::unique_ptr<CModClfList>& pList) {
    auto p = std::make_unique<CModClfList>();
    p->Serialize(ar);
    pList = std::move(p);
    return ar;
}
