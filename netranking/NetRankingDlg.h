// The net-ranking dialog: uploads the ranking and links to the results page.
#pragma once
#include <cstdint>

#include "CDialog.h"

intptr_t NetRankingDlgProc(kit::CDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The results-page link's own procedure: blue underlined text and the hand cursor.
intptr_t LinkStaticProc(kit::Control* control, uint32_t message, uintptr_t wParam, intptr_t lParam);
