/*
 * Scans the saved scores and stops at the first lower one, so they need no sorting.
 */
#include "QualifiesForRanking.h"

#include "CAppMain.h"

bool QualifiesForRanking(const CAppMain& app) {
    if (app.m_bDebug) return false;
    for (int32_t score : app.m_SaveData.m_anScore) {
        if (score < app.m_nScore) return true;
    }
    return false;
}
