// COrvaneCntrItem: the item of a container window's document, the embedded document of a
// container element (a file kept beside the container file and opened with the desktop's
// handler). It stores itself as the platform's client item does.
#pragma once

#include "platform/ui/OleDocument.h"

class COrvaneCntrItem : public COleDocObjectItem {
    DECLARE_SERIAL(COrvaneCntrItem)
public:
    // Joins the container document when one is given.
    explicit COrvaneCntrItem(COleDocument* pContainer = nullptr);
    ~COrvaneCntrItem() override;

    // The item's document changed: its views are updated with hint 0.
    void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam) override;
    // An object drawn inside out is hidden when its user interface goes.
    void OnDeactivateUI(BOOL bUndoable) override;
    // Nothing: the item is not activated in place.
    void OnActivate() override;
    BOOL OnChangeItemPosition(const CRect& rectPos) override;
    void Serialize(CArchive& ar) override;
};
