#pragma once

#include <QString>

#include <chrono>

namespace tolvane {

// A time limit in Hebrew words, as the timeout texts name it: whole minutes as minutes ("20
// דקות", "דקה אחת"), else seconds ("90 שניות", "שנייה אחת", "1.5 שניות" for the short limits of
// tests).
QString durationText(std::chrono::milliseconds duration);

} // namespace tolvane
