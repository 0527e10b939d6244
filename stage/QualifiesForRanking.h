// Whether the score of the running game enters the saved ranking.
#pragma once

class CAppMain;

// True when the score beats at least one stored score (strictly) and debug
// mode is off.
bool QualifiesForRanking(const CAppMain& app);
