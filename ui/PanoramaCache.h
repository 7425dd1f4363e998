#pragma once
// The panorama image cache: one file per image in a folder of its own, `panoramas/` in the
// app's persistent data folder (FolderIn), holding the downloaded bytes, named after the
// last segment of the image URL's path (query and fragment not included), unescaped and
// then URI-escaped again (a space stands as "%20"). There is no index, no expiry and no
// size limit. The cache writes, replaces and deletes files only in its folder, so no image
// URL can reach the app's other files there (the database backup, the share folder, the
// screenshot). Cache files of older versions, at the data folder's root, are not read.
//
// The URL is outside input, so the name is checked before it is used: a URL that is not
// absolute ("scheme://..."), and a last segment that is empty, "." or "..", or that holds
// a path separator or a NUL once unescaped, give no cache file. The path is joined as a
// file-system path and must lie directly inside the cache folder. Files are written under a
// temporary name and renamed into place, so a cache file is always whole; temporaries of a
// write that was cut off are removed by RemoveLeftovers, when nothing writes the cache.
//
// A point's image URL may also be relative to the web application ("panoramas/x.jpg"):
// ResolveImageUrl joins it to the web application's address before it is named or fetched.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace UI::PanoramaCache {

// The absolute URL a point's image URL names. An absolute URL ("scheme://...") stands as
// it is. A relative one is a path below the folder of `base` (its path up to the last "/"),
// optionally followed by a query and a fragment, and is joined to it: with the base
// "http://127.0.0.1:8080/app/index.html?x", "panoramas/a.jpg?v=2" gives
// "http://127.0.0.1:8080/app/panoramas/a.jpg?v=2". None (with `why` set) for an empty URL,
// a relative URL while `base` is no http or https address with a host, and a relative path
// that is not plainly below the base's folder: one that starts with "/" or "\", names a
// scheme ("name:..."), or has a segment that is empty, "." or "..", or holds a backslash, a
// NUL or another control character, all also when percent-escaped, or a malformed escape.
std::optional<std::string> ResolveImageUrl(std::string_view url, std::string_view base,
                                           std::string* why = nullptr);

// The URL's path's last segment, unescaped (%XX decoded); none when the URL is not
// absolute or its percent escapes are malformed.
std::optional<std::string> LastPathSegment(std::string_view url);

// Percent-escapes every byte but the unreserved ones, the sub-delimiters, ':' and '@'.
std::string EscapePathSegment(std::string_view segment);

// The cache file's name for the URL; none (with `why` set) when the URL gives none.
std::optional<std::string> FileNameFor(std::string_view url, std::string* why = nullptr);

// The cache folder in the data folder `dataFolder`.
std::filesystem::path FolderIn(const std::filesystem::path& dataFolder);

// Removes the temporaries that writes into the cache folder left when they were cut off (the
// app killed mid-write); returns how many. Call it when nothing writes the cache.
int RemoveLeftovers(const std::filesystem::path& folder);

// The cache file's path in `folder` (the cache folder); none (with `why` set) when the URL
// gives no name or the joined path would not lie directly inside the folder.
std::optional<std::filesystem::path> PathFor(const std::filesystem::path& folder,
                                             std::string_view url, std::string* why = nullptr);

}  // namespace UI::PanoramaCache
