// CDlfMovingAveDB: the DLF moving-average database, a data set that keeps for each project, by
// name, one table of values per band and subsystem (the moving-average lengths of the DLF
// evaluation by decay rate). The measurement document keeps one, in the tree-item file
// "DlfMovingAveDB.hti" of the application's system folder.
#pragma once

#include "core/HSEAData.h"

class CDlfMovingAveDB : public CHSEAData {
    DECLARE_SERIAL(CDlfMovingAveDB)
public:
    static constexpr int kID = 63;
    static constexpr int kTableID = 44;

    // For loading: no name, parent or band set.
    CDlfMovingAveDB();
    CDlfMovingAveDB(CMElement* pParent, COctaveManager* pBands);

    // The child table named like the current project (case-insensitive, one level down), or
    // null.
    CHSEAVectorFunction* FindProjectTable();
    // That table, or a new zeroed one over the database's subsystem table and bands, added.
    CHSEAVectorFunction* GetProjectTable();
    // The name of the current project: the title of its file.
    static CString GetCurrentProjectName();

    // The data-set part, then the children.
    void Serialize(CArchive& ar) override;
};
