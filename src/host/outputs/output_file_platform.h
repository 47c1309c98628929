// SPDX-License-Identifier: MIT
#pragma once
#include <cstdio>
#include <string>

// What the outputs need of the system, one source a platform (output_file_posix.cpp,
// output_file_windows.cpp); the rest of output_file is the same everywhere (output_file.cpp).
namespace host {

// A written file's last blocks on the disk: 0, or the errno of their failure.
int sync_to_disk(FILE* stream);

// `from` put under the name `to`, replacing what was there, both in `folder` where that is held
// open (else -1, and the paths are taken as they are): 0, or the errno of the failure.
int move_over(int folder, const std::string& from, const std::string& to);

// Lets a folder held open go (-1: none).
void close_folder(int folder);

// Removes a file at once, in `folder` where that is held open: safe in a signal handler, and in
// Windows' console control handler.
void remove_now(int folder, const char* path);

// The temporary files not yet put under their names or removed (with the folder held open, or
// -1), for remove_unfinished_outputs.
void remember_unfinished(const std::string& path, const std::string& named, int folder);
void forget_unfinished(const std::string& path);

}  // namespace host
