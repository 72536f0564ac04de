/*
 * Loads a configuration document from a file or an http(s) address and turns its JSON object into
 * string-based values. FetchConfigDocument picks the reader and reports each failure it catches as
 * a document with ok false and an error text; ParseConfigDocument then takes the text of a good
 * one. Error texts name the source through RedactedLocation, which drops credentials and the
 * query.
 */
#include "platform/services/remote_config_source.h"

#include <httplib.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/io/input_file.h"
#include "platform/io/json_text.h"

namespace dinosim {

namespace {

// A remote document larger than this is not a configuration.
constexpr std::size_t kMaxDocumentBytes = 1 << 20;

struct Url {
    std::string scheme;  // "http" or "https"
    std::string user;
    std::string password;
    std::string hostPort;
    std::string target = "/";  // path and query
};

std::optional<Url> ParseUrl(const std::string& location) {
    Url url;
    const std::size_t schemeEnd = location.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;
    url.scheme = location.substr(0, schemeEnd);
    std::string rest = location.substr(schemeEnd + 3);
    const std::size_t pathStart = rest.find_first_of("/?");
    std::string authority = rest.substr(0, pathStart);
    if (pathStart != std::string::npos) {
        url.target = rest.substr(pathStart);
        // A request target must start with a slash, so "host:81?v=2" gives the host part "host:81"
        // and the target "/?v=2".
        if (url.target[0] == '?') url.target = "/" + url.target;
    }
    // Splitting at the last @ and then at the first colon lets a password contain both:
    // "name:p@q:r@host" gives the user "name", the password "p@q:r" and the host "host".
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos) {
        const std::string info = authority.substr(0, at);
        authority = authority.substr(at + 1);
        const std::size_t colon = info.find(':');
        url.user = info.substr(0, colon);
        if (colon != std::string::npos) url.password = info.substr(colon + 1);
    }
    if (authority.empty()) return std::nullopt;
    url.hostPort = authority;
    return url;
}

FetchedDocument ReadFile(const std::string& path) {
    // Regular files only, and no bigger than a data file: a FIFO or a device never stalls the
    // worker.
    FetchedDocument doc;
    doc.ok = ReadInputFile(path, InputKind::Data, doc.text, doc.error);
    return doc;
}

FetchedDocument FetchHttp(const std::string& location, double timeoutSeconds) {
    const std::string shown = RedactedLocation(location);
    const std::optional<Url> url = ParseUrl(location);
    if (!url || (url->scheme != "http" && url->scheme != "https")) {
        return {false, {}, "'" + shown + "' is not an http(s) address"};
    }
    httplib::Client client(url->scheme + "://" + url->hostPort);
    if (!client.is_valid()) return {false, {}, "cannot use the address '" + shown + "'"};
    const auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double>(timeoutSeconds));
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    // Only the one address given is ever contacted.
    client.set_follow_location(false);
    if (!url->user.empty()) client.set_basic_auth(url->user.c_str(), url->password.c_str());

    std::string body;
    bool tooLarge = false;
    httplib::Result result =
        client.Get(url->target.c_str(), httplib::Headers{{"Accept", "application/json"}},
                   [&](const char* data, std::size_t length) {
                       // Checked before appending, so the body stays within 1,048,576 bytes. With
                       // 1,048,000 held, a chunk of 1,000 would make 1,049,000, so it is refused;
                       // returning false cancels the transfer.
                       if (body.size() + length > kMaxDocumentBytes) {
                           tooLarge = true;
                           return false;
                       }
                       body.append(data, length);
                       return true;
                   });
    // Tested before the result, because a cancelled transfer is also a failed result and its
    // general error would hide the real reason.
    if (tooLarge) return {false, {}, "'" + shown + "' sent more than 1 MiB"};
    if (!result) {
        return {false, {}, "cannot fetch '" + shown + "': " + httplib::to_string(result.error())};
    }
    // Redirects are not followed, so a 301 or 302 ends here as a failure like any other status but
    // 200.
    if (result->status != 200) {
        return {false, {}, "'" + shown + "' answered HTTP " + std::to_string(result->status)};
    }
    return {true, std::move(body), {}};
}

}  // namespace

bool IsHttpLocation(const std::string& location) {
    return location.rfind("http://", 0) == 0 || location.rfind("https://", 0) == 0;
}

FetchedDocument FetchConfigDocument(const std::string& location, double timeoutSeconds) {
    // This runs on the configuration client's worker thread, where an escaping exception would end
    // the program. It becomes an ordinary failed fetch instead.
    try {
        return IsHttpLocation(location) ? FetchHttp(location, timeoutSeconds) : ReadFile(location);
    } catch (const std::exception& e) {
        return {false, {}, "cannot fetch '" + RedactedLocation(location) + "': " + e.what()};
    }
}

std::optional<ConfigValues> ParseConfigDocument(const std::string& text, std::string& error) {
    nlohmann::json doc;
    if (!ParseJsonText(text, "the document", doc, error)) return std::nullopt;
    if (!doc.is_object()) {
        error = "not a JSON object of keys and values";
        return std::nullopt;
    }
    ConfigValues values;
    for (const auto& [key, value] : doc.items()) {
        // A null entry counts as an absent key, so a key that turns null is reported by the client
        // as changed, in the same way as a removed one.
        if (value.is_null()) continue;
        // Strings are stored without their quotes and other types as JSON text: "on" becomes on,
        // true becomes true, and [1, 2] becomes [1,2].
        values[key] = ConfigValue(value.is_string() ? value.get<std::string>() : value.dump());
    }
    return values;
}

std::string RedactedLocation(const std::string& location) {
    if (!IsHttpLocation(location)) return location;
    const std::optional<Url> url = ParseUrl(location);
    if (!url) return "(an address)";
    // With no question mark, find returns npos and substr keeps the whole target.
    std::string path = url->target.substr(0, url->target.find('?'));
    // ParseUrl has already moved any user and password out of hostPort, so this rebuilt form
    // leaves them out.
    return url->scheme + "://" + url->hostPort + path;
}

}  // namespace dinosim
