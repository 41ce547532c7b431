// CModClf and CModClfList: the CLF modifier list of an SEA model, the subsystem pairs whose
// direct (kind 0) or global (kind 1) CLF the updating tools may change. A record of the data-set
// family (solver/SubsystemSet.h) with three names (source, receiver, an unused third), key 1
// (-1 in every modifier record) and key 2 (the CLF kind). A key's null name and negative int
// match anything.
#pragma once

#include <memory>

#include "solver/SubsystemSet.h"

using CModClfKey = CDataSetKey<3>;

class CModClf : public CDataSet2<3> {
public:
    CModClf() = default;
    // Null names give empty names.
    CModClf(LPCTSTR lpszName0, LPCTSTR lpszName1, LPCTSTR lpszName2, int nKey1, int nKey2);
    explicit CModClf(const CModClfKey& key) : CDataSet2<3>(key) {}

    std::unique_ptr<CModClf> Clone() const;

    // The record of the modifier list in place of the levels' own layout: BYTE 0 (ignored when
    // loaded), the three names, int32 key 1, int32 key 2.
    void Serialize(CArchive& ar) override;
};

// Find, FindAll and CopyFrom (Copy) as the family's list; the archive record is BYTE 0 (ignored
// when loaded), int32 count and the records.
class CModClfList : public CDataSetList<CModClf, 3> {};

// Storing writes the record or list; loading into a pointer replaces what it points to by a
// new object read from the archive.
CArchive& operator<<(CArchive& ar, const CModClf& record);
CArchive& operator<<(CArchive& ar, const CModClfList& list);
CArchive& operator>>(CArchive& ar, std::unique_ptr<CModClf>& pRecord);
CArchive& operator>>(CArchive& ar, std::unique_ptr<CModClfList>& pList);
