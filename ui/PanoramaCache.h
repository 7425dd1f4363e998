#pragma once
// The panorama image cache: one file per image in the app's persistent data folder,
// holding the downloaded bytes, named after the last segment of the image URL's path
// (query and fragment not included), unescaped and then URI-escaped again (a space
// stands as "%20"). There is no index, no expiry and no size limit.
//
// The URL is outside input, so the name is checked before it is used: a URL that is not
// absolute ("scheme://..."), and a last segment that is empty, "." or "..", or that holds
// a path separator or a NUL once unescaped, give no cache file. The path is joined as a
// file-system path and must lie directly inside the data folder. Files are written under a
// temporary name and renamed into place, so a cache file is always whole.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace UI::PanoramaCache {

// The URL's path's last segment, unescaped (%XX decoded); none when the URL is not
// absolute or its percent escapes are malformed.
std::optional<std::string> LastPathSegment(std::string_view url);

// Percent-escapes every byte but the unreserved ones, the sub-delimiters, ':' and '@'.
std::string EscapePathSegment(std::string_view segment);

// The cache file's name for the URL; none (with `why` set) when the URL gives none.
std::optional<std::string> FileNameFor(std::string_view url, std::string* why = nullptr);

// The cache file's path in `folder`; none (with `why` set) when the URL gives no name or
// the joined path would not lie directly inside the folder.
std::optional<std::filesystem::path> PathFor(const std::filesystem::path& folder,
                                             std::string_view url, std::string* why = nullptr);

}  // namespace UI::PanoramaCache
