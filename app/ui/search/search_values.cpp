/*
 * Holds the process's single SearchValues as a function-local static, built on the first call.
 */
#include "ui/search/search_values.h"

namespace tolvane {

SearchValues &searchValues()
{
    static SearchValues values;
    return values;
}

} // namespace tolvane
