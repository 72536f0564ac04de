#pragma once
// Where remote values come from on the desktop: a JSON file, or an http:// or https:// address
// fetched with cpp-httplib (a timeout, no redirects followed, a size cap, no shell). The
// document is one JSON object from key to value; a value of any JSON type is kept as text
// ("true", "70", "1.5", or the string itself).

#include <optional>
#include <string>

#include "platform/services/remote_config_client.h"

namespace dinosim {

struct FetchedDocument {
    bool ok = false;
    std::string text;   // when ok
    std::string error;  // when not: what failed, naming the source without its secrets
};

bool IsHttpLocation(const std::string& location);

// Reads the file or fetches the address; never throws, never blocks longer than about the
// timeout (per connection phase).
FetchedDocument FetchConfigDocument(const std::string& location, double timeoutSeconds);

// The values of a document, or nothing with `error` set when it is not one JSON object.
std::optional<ConfigValues> ParseConfigDocument(const std::string& text, std::string& error);

// The location for logs and messages: an address loses its user name, password and query
// (which may carry access tokens).
std::string RedactedLocation(const std::string& location);

}  // namespace dinosim
