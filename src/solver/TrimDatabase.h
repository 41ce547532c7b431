// CTrimDatabase ("Trim Database", kind 45): the trims on both faces of every shell that an area
// junction of the imported model joins to an acoustic cavity, one CTrimMapSet per such junction.
// An SEA model keeps the database of the trims its loss factors reflect as a child; a copy edited
// in the trim dialog is the set of new trims that the model turns into CLF and DLF changes.
#pragma once

#include "core/MElement.h"

class CModelData;
class CTrimMap;
class CTrimMapSet;

class CTrimDatabase : public CMElement {
    DECLARE_SERIAL(CTrimDatabase)
public:
    static constexpr int kID = 45;
    static const char* const kName;  // "Trim Database"

    CTrimDatabase();  // for loading
    explicit CTrimDatabase(CMElement* pOwner);

    // Replaces every set by the sets of the model's area junctions. A junction counts when it
    // joins a shell (the last one it names) and at least one cavity (the first two it names); the
    // side of the first cavity decides which map names which cavity. Without a junction set
    // (reported) the database stays empty. FALSE for a null model or without a junction set.
    BOOL Build(CModelData* pModel);

    // The set of the shell (names compared without regard to case); null when none.
    CTrimMapSet* FindTrimMapSet(LPCTSTR lpszShell) const;
    // The set at the index; null out of range or for a child of another class.
    CTrimMapSet* GetTrimMapSet(int nIndex) const;
    // The map of that side of the set; null when the set is missing or the side is not 0 or 1.
    CTrimMap* GetTrimMap(LPCTSTR lpszShell, int nSide) const;
    CTrimMap* GetTrimMap(int nIndex, int nSide) const;

    // The element part, then the sets.
    void Serialize(CArchive& ar) override;
};
