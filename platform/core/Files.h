#pragma once
// Whole-file helpers. Text is UTF-8; paths are filesystem paths.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Files {

// True when a regular file (or a link to one) is at the path; false for folders.
bool Exists(const std::filesystem::path& path);
// The file's bytes, or nullopt when it cannot be read.
std::optional<std::string> ReadAll(const std::filesystem::path& path);
// Writes (creating or truncating) the file; false on any failure.
bool WriteAll(const std::filesystem::path& path, std::string_view bytes);
// Replaces the file as a whole: writes a temporary file in the same folder,
// flushes it to disk, then renames it over the target. On failure the previous
// file is left untouched, the temporary is removed and `error` (if given) says why.
bool ReplaceAtomically(const std::filesystem::path& path, std::string_view bytes,
                       std::string* error = nullptr);
// The same with the file's bytes given in pieces, written one after the other (so a
// prefix needs no joined copy of a large text).
bool ReplaceAtomically(const std::filesystem::path& path,
                       std::initializer_list<std::string_view> pieces,
                       std::string* error = nullptr);
bool CreateDirectories(const std::filesystem::path& path);
// Removes the temporary files that ReplaceAtomically left beside `path` when a write was cut
// off (the process killed mid-write); returns how many it removed. Call it when nothing is
// writing `path`, e.g. at start-up.
int RemoveLeftoverTemporaries(const std::filesystem::path& path);
// The same for a writer of its own whose temporaries are named `path`'s file name, `mark`
// and something more (e.g. ".part-" and a number): removes those regular files.
int RemoveLeftoverTemporaries(const std::filesystem::path& path, std::string_view mark);
// The same for every file of `folder`: removes each temporary that ReplaceAtomically left
// there, whatever file it was for (a folder that holds only files written that way).
int RemoveLeftoverTemporariesIn(const std::filesystem::path& folder);

}  // namespace Engine::Files
