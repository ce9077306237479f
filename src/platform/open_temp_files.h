// The temporary files this process has open, so that SIGTERM and SIGINT (Ctrl-C) remove them
// before the program ends (on Windows: Ctrl-C, Ctrl-Break, closing the console, logging off or
// shutting down, through a console control handler). A fixed table of paths: the signal handler
// only reads the table and calls unlink() (DeleteFileW), which is safe inside a handler; noting and
// forgetting never allocate.
#pragma once

namespace lingban {

// Notes the temporary file at `path` (an absolute or relative path as given to open(); UTF-8). Returns
// its slot for forget_temp_file(), or -1 when the table is full or the path longer than the
// slot: such a file is then left to the next run's removal of stale temporary files.
int note_temp_file(const char* path);

// Forgets a slot once its file was renamed or removed. -1 is ignored.
void forget_temp_file(int slot);

// Removes every noted file now and forgets it, as the signal handler does. Returns how many
// files were removed.
int remove_noted_temp_files();

// Installs handlers for SIGTERM and SIGINT that remove the noted files and then end the process
// by the same signal, so the exit status is the usual one. A signal the process ignores (as under
// nohup) stays ignored. Also ignores SIGXFSZ and SIGPIPE, so a write past the file-size limit
// (ulimit -f) fails with EFBIG and is reported like a full disk, and a write into a pipe whose
// reader went away fails with EPIPE, each reported as a failure with its temporary files
// removed, instead of ending the program. Child processes start with both signals' usual
// actions again (platform/child_process.h). On Windows it installs a console control
// handler instead, which removes the noted files and lets Windows end the process as usual.
// Calling it again changes nothing.
void install_temp_file_cleanup();

}  // namespace lingban
