/*
 * Wraps the acquisition dialogs in plain functions and hands their addresses to the application as
 * one set. The connection and confirmation dialogs are modal and block until closed; the status
 * window is modeless, so it also needs functions to query and close it.
 */
#include "daq/dialogs/DaqDialogs.h"

#include "app/OrvaneApp.h"
#include "daq/dialogs/DlgQBXConnection.h"
#include "daq/dialogs/DlgQtuStatus.h"

namespace {

void RunConnectionDialog_DaqDialogs(CMultiQBXInterface* pInterface, CWnd* pParent) {
    CDlgQBXConnection dialog(pInterface, pParent);
    dialog.DoModal();
}

int RunConfirmInitHardware_DaqDialogs(CWnd* pParent) {
    CDlgConfirmInitHardware dialog(pParent);
    return static_cast<int>(dialog.DoModal());
}

void ShowQtuStatus_DaqDialogs(CMultiQBXInterface* pInterface, CWnd* pParent) { CDlgQtuStatus::ShowModeless(pInterface, pParent); }

BOOL IsQtuStatusOpen_DaqDialogs() { return CDlgQtuStatus::GetModeless() != nullptr; }

void CloseQtuStatus_DaqDialogs() { CDlgQtuStatus::CloseModeless(); }

// Its initialiser does the installing during static initialisation, so linking this code in is
// enough and no explicit call is needed.
const bool g_bDaqDialogsInstalled = [] {
    InstallDaqDialogs();
    return true;
}();

}  // namespace

void InstallDaqDialogs() {
    COrvaneApp::CDaqWindows windows;
    windows.pConnectionDialog = &RunConnectionDialog_DaqDialogs;
    windows.pConfirmInitHardware = &RunConfirmInitHardware_DaqDialogs;
    windows.pShowQtuStatus = &ShowQtuStatus_DaqDialogs;
    windows.pIsQtuStatusOpen = &IsQtuStatusOpen_DaqDialogs;
    windows.pCloseQtuStatus = &CloseQtuStatus_DaqDialogs;
    COrvaneApp::SetDaqWindows(windows);
}
