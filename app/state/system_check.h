#pragma once

#include <QString>

namespace tolvane {

// How one check of the system check came out. A warning does not fail the whole.
enum class CheckOutcome { Passed, Warning, Failed };

// What a failed check offers to mend, run only when the user asks for it.
enum class CheckRepair {
    None,
    ResetSources, // winget source reset --force
};

// One check of the system check ("בדיקת מערכת", `tolvanectl doctor`): a value, the same for
// the window and the command line.
struct SystemCheck
{
    QString id;    // stable, for scripts: "elevation", "winget", "sources", …
    QString title; // Hebrew, what was checked
    CheckOutcome outcome = CheckOutcome::Failed;
    QString verdict;  // Hebrew, one line: what was found
    QString detail;   // what it was found at (a path), left to right; may be empty
    QString nextStep; // Hebrew, what to do next; empty when nothing is to be done
    CheckRepair repair = CheckRepair::None;
};

} // namespace tolvane
