// The procedures of the dialogs the menu opens.
#pragma once
#include <cstdint>

#include "CDialog.h"

intptr_t VersionDlgProc(kit::CDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t SystemOptionDlgProc(kit::CDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Fills the options dialog's drive list and selects the saved drive.
void FillDriveCombo(kit::CDialog* dialog);
