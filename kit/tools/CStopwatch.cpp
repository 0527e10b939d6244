/*
 * Subtracts a stored timeGetTime reading from the current one, in unsigned arithmetic.
 */
#include "CStopwatch.h"

#include "Platform.h"

CStopwatch::CStopwatch() : m_nStart(timeGetTime()) {}
void CStopwatch::Reset() { m_nStart = timeGetTime(); }
uint32_t CStopwatch::Elapsed() const { return timeGetTime() - m_nStart; }
