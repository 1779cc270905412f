#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tolvane {

// What a whole-file write could not do, in the order of the steps.
struct FileWriteFailure
{
    enum class Step {
        create,  // the temporary file beside the target
        write,   // the text into it (a full disk fails here)
        sync,    // the text onto the disk
        close,   // closing it (a network file's last error may come here)
        replace, // renaming it over the target, and making the rename durable
    };
    Step step = Step::create;
    QString systemError; // the system's own text ("No space left on device")

    // The step and the system's text, in English: "cannot write the temporary file: No space
    // left on device". Logged after the target's path.
    QString text() const;
};

// Writes `bytes` as the whole new text of `path`, so that the file holds either its earlier text
// or the new one at every moment, even across a crash: into a temporary file of its own beside
// `path` (two writers never share one; an existing target's permissions are kept), checking
// every step's result — each write, the sync to the disk, the close — then renamed over `path`
// and the rename made durable (file_replace.h). A replace that Windows refuses while another
// process holds the file briefly is tried again for about a second.
//
// None when `path` holds `bytes` now. On failure `path` is untouched and no temporary file is
// left. Qt 6.4's QSaveFile::commit() can report success after its final flush failed, which
// emptied files on a full disk: every file Tolvane writes goes through here instead. Blocking;
// any thread.
std::optional<FileWriteFailure> writeWholeFile(const QString &path, QByteArrayView bytes);

} // namespace tolvane
