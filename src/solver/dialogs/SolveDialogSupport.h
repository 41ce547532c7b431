// What the solve dialogs and the result pickers share: the project's SEA models in a combo box
// and its input-power data sets in a checked list.
#pragma once

#include "platform/base/String.h"

class CComboBox;
class CHSEAProject;
class CListCtrl;
class CSEAModelData;

// Empties the combo box and adds the name of every SEA model among the project's children, in
// child order, setting each model's merge order to 0. Gives the model with the largest serial
// number (null when there is none or its number is 0).
CSEAModelData* FillSEAModelCombo(CComboBox* pCombo, CHSEAProject* pProject);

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
