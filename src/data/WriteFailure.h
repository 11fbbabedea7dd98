#pragma once

#include <QString>

namespace tarvelo {

// Why a change could not be written, as a phrase for the user, from SQLite's extended result
// code and the system's error number of the failing call (0 when none). Fits after "保存失败：".
QString writeFailureReason(int extendedCode, int systemError);

// The message after a failed save of work still shown in the window: what failed, why, and
// that the work is still there. work names it ("饮食和运动记录", "日记"); reason may be empty.
QString unsavedWorkMessage(const QString& failed, const QString& reason, const QString& work);

// A failed action and why: "记录失败：磁盘空间不足。"; the action alone when the reason is empty.
QString failedBecause(const QString& failed, const QString& reason);

// A write past the file-size limit of the process (ulimit -f) ends the program with SIGXFSZ
// unless that signal is ignored; ignored, the write fails with EFBIG and is told as any other
// write failure. For the whole process, once, before the first write to a file.
void failWritesPastTheSizeLimit();

}  // namespace tarvelo
