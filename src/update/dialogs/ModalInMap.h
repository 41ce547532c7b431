// A modal dialog that its class's map of open dialogs holds under the null key while the wrapper
// lives, so that the look-ups a modeless dialog answers find the modal one as well.
#pragma once

#include <map>
#include <memory>

template <class TDialog, class TKey>
class CModalInMap {
public:
    // Takes the new dialog and enters it under the null key.
    CModalInMap(std::map<TKey, TDialog*>& dialogs, TDialog* pDialog) : m_dialogs(dialogs), m_pDialog(pDialog) {
        m_dialogs[nullptr] = pDialog;
    }
    // Removes the entry before the dialog is deleted.
    ~CModalInMap() { m_dialogs.erase(nullptr); }
    CModalInMap(const CModalInMap&) = delete;
    CModalInMap& operator=(const CModalInMap&) = delete;
    TDialog* GetDialog() { return m_pDialog.get(); }

private:
    std::map<TKey, TDialog*>& m_dialogs;
    std::unique_ptr<TDialog> m_pDialog;
};
