#pragma once

#include "state/list_file.h"

#include <QByteArrayView>

#include <optional>

namespace tolvane {

// Reads a list file's UTF-8 text straight into records, without a JSON document in between, for
// the usual case: well-formed JSON (RFC 8259) whose records all have the types the list file
// expects. Returns none for every other text, to be read by the general reader, which then also
// describes what is wrong: malformed JSON, ill-typed records, and the valid but unusual forms
// that are left to it (a key given twice, control characters unescaped inside a string, a number
// that is not a plain integer of up to 15 digits, nesting deeper than 256). Whatever it accepts
// reads exactly as the general reader would read it.
std::optional<ListFileContent> readWellFormedListFile(QByteArrayView text);

} // namespace tolvane
