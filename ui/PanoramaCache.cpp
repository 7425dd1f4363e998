/*
 * Turns a panorama's image URL into an address to load and a file path to cache it under.
 * ResolveImageUrl passes absolute URLs through and joins relative ones to the folder of a base
 * address. PathFor builds on FileNameFor, which takes the decoded last path segment and escapes it
 * again as a file name. The functions that take a why pointer return no value on refusal and put
 * the reason there.
 */
#include "ui/PanoramaCache.h"

#include <cctype>

#include "platform/core/Files.h"
#include "platform/core/Text.h"

namespace UI::PanoramaCache {

namespace {

using Engine::Text::HexValue;

// scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), then "://".
std::size_t SchemeEnd(std::string_view url) {
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return 0;
    std::size_t i = 1;
    while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '+' ||
                              url[i] == '-' || url[i] == '.'))
        ++i;
    if (url.substr(i, 3) != "://") return 0;
    return i + 3;
}

void SetWhy(std::string* why, std::string text) {
    // A null pointer means the caller wants no reason.
    if (why) *why = std::move(text);
}

bool IsControl(unsigned char c) {
    // Bytes from 0x80 up are not counted, so UTF-8 text passes.
    return c < 0x20 || c == 0x7F;
}

// `segment` with its percent escapes decoded; none when an escape is malformed.
std::optional<std::string> Unescape(std::string_view segment) {
    std::string out;
    out.reserve(segment.size());
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] != '%') {
            out.push_back(segment[i]);
            continue;
        }
        // Both digits must exist: in "a%4" the escape starts at 1 and 1 + 2 reaches the size 3, so
        // it is refused.
        if (i + 2 >= segment.size()) return std::nullopt;
        const int hi = HexValue(segment[i + 1]);
        const int lo = HexValue(segment[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
        // Skipping the two digits means one round of decoding: "%2541" becomes "%41", not "A".
        i += 2;
    }
    return out;
}

// "http" or "https" in any case, a host, and the path up to its last "/" (query and
// fragment dropped; "/" when there is no path): the folder a relative URL is joined to.
std::optional<std::string> BaseFolder(std::string_view base) {
    const std::size_t authorityStart = SchemeEnd(base);
    if (authorityStart == 0) return std::nullopt;
    const std::string scheme = Engine::Text::ToLowerAscii(base.substr(0, authorityStart - 3));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    std::string_view rest = base.substr(authorityStart);
    // The query and fragment go first, so a "/" inside them is not taken for the start of the
    // path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    const std::size_t pathStart = rest.find('/');
    const std::string_view authority = rest.substr(0, pathStart);
    const std::size_t at = authority.rfind('@');
    const std::string_view host = authority.substr(at == std::string_view::npos ? 0 : at + 1);
    if (host.empty() || host.front() == ':') return std::nullopt;
    for (char c : authority) {
        if (IsControl(static_cast<unsigned char>(c)) || c == ' ' || c == '\\') return std::nullopt;
    }
    std::string folder(base.substr(0, authorityStart));
    folder += authority;
    if (pathStart == std::string_view::npos) {
        folder += '/';
    } else {
        const std::string_view path = rest.substr(pathStart);
        folder += path.substr(0, path.rfind('/') + 1);
    }
    return folder;
}

}  // namespace

std::optional<std::string> LastPathSegment(std::string_view url) {
    const std::size_t authorityStart = SchemeEnd(url);
    if (authorityStart == 0) return std::nullopt;
    std::string_view rest = url.substr(authorityStart);
    rest = rest.substr(0, rest.find_first_of("?#"));
    const std::size_t pathStart = rest.find('/');
    std::string_view path = pathStart == std::string_view::npos ? "" : rest.substr(pathStart);
    const std::size_t lastSlash = path.rfind('/');
    std::string_view segment =
        lastSlash == std::string_view::npos ? "" : path.substr(lastSlash + 1);
    // The path is split before decoding, so "%2F" stays inside the segment as a "/" for the caller
    // to judge. A URL without a path gives an empty string, not a failure.
    return Unescape(segment);
}

std::optional<std::string> ResolveImageUrl(std::string_view url, std::string_view base,
                                           std::string* why) {
    if (url.empty()) {
        SetWhy(why, "the point names no image");
        return std::nullopt;
    }
    // An absolute URL of any scheme is returned as it is; the checks below apply to relative ones.
    if (SchemeEnd(url) != 0) return std::string(url);

    const std::string_view path = url.substr(0, url.find_first_of("?#"));
    if (path.empty()) {
        SetWhy(why, "the relative image URL names no file");
        return std::nullopt;
    }
    if (path.front() == '/' || path.front() == '\\') {
        SetWhy(why, "a relative image URL must not start with a separator");
        return std::nullopt;
    }
    // A colon before the first "/" would read as a scheme: "data:x" is refused, while "a/b:c"
    // passes this check.
    const std::size_t colon = path.find(':');
    if (colon != std::string_view::npos &&
        path.substr(0, colon).find('/') == std::string_view::npos) {
        SetWhy(why, "the image URL names a scheme without \"://\"");
        return std::nullopt;
    }
    // The "<=" lets a trailing "/" produce one last, empty segment: for "a/" the second round
    // starts at 2, the size, and is refused.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        // Segments are tested in decoded form, so "%2e%2e" counts as ".." and "%2F" as a
        // separator.
        const std::optional<std::string> segment = Unescape(path.substr(start, end - start));
        if (!segment) {
            SetWhy(why, "the relative image URL holds a malformed percent escape");
            return std::nullopt;
        }
        if (segment->empty() || *segment == "." || *segment == "..") {
            SetWhy(why, "the relative image URL has an empty, \".\" or \"..\" segment");
            return std::nullopt;
        }
        for (char ch : *segment) {
            const auto c = static_cast<unsigned char>(ch);
            if (ch == '/' || ch == '\\' || IsControl(c)) {
                SetWhy(why,
                       "the relative image URL holds a separator, a NUL or a control character");
                return std::nullopt;
            }
        }
        start = end + 1;
    }
    // The loop above saw just the path; this one also covers the query and fragment.
    for (char ch : url) {
        if (IsControl(static_cast<unsigned char>(ch))) {
            SetWhy(why, "the relative image URL holds a control character");
            return std::nullopt;
        }
    }

    const std::optional<std::string> folder = BaseFolder(base);
    if (!folder) {
        SetWhy(why,
               "a relative image URL and no web application address (http or https) to "
               "resolve it against");
        return std::nullopt;
    }
    return *folder + std::string(url);
}

std::string EscapePathSegment(std::string_view segment) {
    std::string out;
    for (char ch : segment) {
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
                          c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' ||
                          c == '*' || c == '+' || c == ',' || c == ';' || c == '=' || c == ':' ||
                          c == '@';
        // The range test keeps bytes that a locale's isalnum might accept beyond ASCII from
        // passing unescaped. "%" is not in the kept set, so it is escaped as well.
        if (keep && c < 0x80) {
            out.push_back(ch);
        } else {
            Engine::Text::AppendPercentEscaped(out, c);
        }
    }
    return out;
}

std::optional<std::string> FileNameFor(std::string_view url, std::string* why) {
    const std::optional<std::string> segment = LastPathSegment(url);
    if (!segment) {
        SetWhy(why, "not an absolute URL with a well-formed path");
        return std::nullopt;
    }
    if (segment->empty() || *segment == "." || *segment == "..") {
        SetWhy(why, "the URL's path ends in no file name");
        return std::nullopt;
    }
    // The explicit length 3 is needed because the NUL would otherwise end the literal after two
    // characters.
    if (segment->find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
        SetWhy(why, "the URL's file name holds a path separator or a NUL");
        return std::nullopt;
    }
    // Decoding and escaping again gives one spelling per name: "%61.jpg" and "a.jpg" both become
    // "a.jpg".
    return EscapePathSegment(*segment);
}

std::filesystem::path FolderIn(const std::filesystem::path& dataFolder) {
    return dataFolder / "panoramas";
}

int RemoveLeftovers(const std::filesystem::path& folder) {
    return Engine::Files::RemoveLeftoverTemporariesIn(folder);
}

std::optional<std::filesystem::path> PathFor(const std::filesystem::path& folder,
                                             std::string_view url, std::string* why) {
    const std::optional<std::string> name = FileNameFor(url, why);
    if (!name) return std::nullopt;
    const std::filesystem::path base = folder.lexically_normal();
    const std::filesystem::path joined = (base / *name).lexically_normal();
    const std::filesystem::path relative = joined.lexically_relative(base);
    // The result must be a single component directly below the folder. The comparison is purely
    // lexical and does not touch the disk.
    if (relative.empty() || relative.has_parent_path() || relative == "." || relative == "..") {
        SetWhy(why, "the cache path would leave the cache folder");
        return std::nullopt;
    }
    return joined;
}

}  // namespace UI::PanoramaCache
