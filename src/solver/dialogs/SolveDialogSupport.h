// What the solve dialogs and the result pickers share: the project's SEA models in a combo box
// and its input-power data sets in a checked list.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CComboBox;
class CHSEAGeneralData;
class CHSEAProject;
class CListCtrl;
class CSEAModelData;

// Empties the combo box and adds the name of every SEA model among the project's children, in
// child order, setting each model's merge order to 0. Gives the model with the largest serial
// number (null when there is none or its number is 0).
CSEAModelData* FillSEAModelCombo(CComboBox* pCombo, CHSEAProject* pProject);

// What the solve dialogs say when there is nothing to solve or nothing ticked, and what makes
// the thing that is missing.
inline constexpr UINT kMsgNoSEAModelToSolve = 9650;
inline constexpr UINT kMsgNoInputPowerToSolve = 9651;
inline constexpr UINT kMsgNoNetworkFor1W = 9652;
inline constexpr UINT kMsgTickInputPowerSet = 9653;
inline constexpr UINT kMsgTickSubsystemFor1W = 9654;
inline constexpr UINT kMsgNoSuchSEAModel = 9655;  // %s the name in the model box

// TRUE when the project holds an SEA model; otherwise message 9650 says how one comes.
BOOL HasSEAModelToSolve(CHSEAProject* pProject);
// The project's input-power data sets (to depth 1) that hold an input-power spectrum, in
// collection order: what the solve dialog can solve for.
std::vector<CHSEAGeneralData*> SolvableInputPowerSets(CHSEAProject* pProject);
// The SEA model of that name among the project's direct children; null, after message 9655,
// when there is none.
CSEAModelData* FindModelToSolve(CHSEAProject* pProject, const CString& strName);

// Empties the list and inserts at the top, checked and with the set as item data, every
// input-power data set of the project (to depth 1) that holds an input-power spectrum; the list
// then shows them in reverse order.
void FillInputPowerSetList(CListCtrl* pList, CHSEAProject* pProject);

// Gives the list check boxes and one column with an empty header, left aligned, 500 wide.
void SetUpCheckedList(CListCtrl* pList);
// Makes the list's column as wide as the list shows it (the client width, less room for a
// vertical scroll bar), or as its longest row needs when that is wider: a list of short names
// has no horizontal scroll bar.
void FitCheckedListColumn(CListCtrl* pList);
// Sets every row's check.
void CheckAllRows(CListCtrl* pList, BOOL bCheck);
