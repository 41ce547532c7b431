// CTvDataList: the ordered attribute list, the property bag of the project history and the
// older project format. Items keep their order and may share an ID.
//
// The list owns one reference on each entry: a value appended with Add passes its creation
// reference to the list, RemoveAt and ReleaseAll give the references back, and so does the
// destructor for whatever is still held. An archive that holds one value in two entries reads
// back with a reference for each entry.
#pragma once

#include "core/OleArray.h"

class CArchive;
class CTvData;

class CTvDataList : public COleArray<CTvData*, CTvData*> {
    DECLARE_SERIAL(CTvDataList)
public:
    CTvDataList();
    ~CTvDataList() override;

    // The first item at nStart or later with that ID; null (or -1) when none.
    CTvData* FindByID(int nID, int nStart = 0) const;
    int IndexOfID(int nID, int nStart = 0) const;
    // Appends every item with that ID to pOther, with a reference for pOther; returns pOther's
    // size.
    int CollectByID(int nID, CTvDataList* pOther) const;
    // Releases nCount items from nIndex on and closes the gap; returns the new size. A range
    // outside the list changes nothing.
    int RemoveAt(int nIndex, int nCount = 1);
    // Releases every item, frees the storage and leaves the list empty.
    void ReleaseAll();

    // BYTE 0, DWORD count, then each item as an archived object (null allowed).
    void Serialize(CArchive& ar) override;
};
