/*
 * Turns arbitrary bytes into text fit for a message, in one pass from left to right. Printable
 * deals with ASCII itself and asks Utf8SequenceLength about bytes from 0x80 up, then either copies
 * the whole sequence or has AppendEscape spell it out. A backslash already in the text is copied
 * as it is, so the result is for reading, not for decoding back.
 */
#include "platform/io/printable.h"

#include <cstdio>

namespace dinosim {

namespace {

void AppendEscape(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case 0x1b:
            out += "\\e";
            return;
        default:
            break;
    }
    // Room for the backslash, the x, two digits and the terminator: 0x07 gives \x07.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    out += hex;
}

// Length of the valid UTF-8 sequence starting at `at` (0 when it is not one). Overlong forms,
// surrogates and code points past U+10FFFF are not valid.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t minimum = 0;
    // Leads 0xc0 and 0xc1 could only begin overlong forms, so they fall through to 0, as stray
    // continuation bytes do.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end of a cut-off sequence.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: c3 a9 gives 0x03, then 0xe9.
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3f);
    }
    // Catches what the lead byte alone lets through: e0 80 80 decodes to 0, below 0x800, and f4 90
    // 80 80 to 0x110000.
    if (codePoint < minimum || codePoint > 0x10ffff) return 0;
    if (codePoint >= 0xd800 && codePoint <= 0xdfff) return 0;
    return length;
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7f) {
                AppendEscape(out, byte);
            } else {
                out += static_cast<char>(byte);
            }
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = Utf8SequenceLength(text, i, codePoint);
        if (length == 0) {
            // Only one byte is given up, so a good character after it survives: c3 41 becomes \xc3
            // followed by A.
            AppendEscape(out, byte);
            ++i;
        } else if (codePoint <= 0x9f) {
            // The C1 controls (U+0080 to U+009F) include a one-character escape sequence start.
            for (std::size_t k = 0; k < length; ++k) {
                AppendEscape(out, static_cast<unsigned char>(text[i + k]));
            }
            i += length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string Quoted(std::string_view text) {
    return "'" + Printable(text) + "'";
}

}  // namespace dinosim
