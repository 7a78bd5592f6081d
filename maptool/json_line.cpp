/*
 * Turns text into JSON for check --json. Utf8Length validates one UTF-8 sequence at a time, and
 * IsValidUtf8 applies it across a whole string. JsonString uses it to copy valid characters and
 * escape the quote, backslash, control and separator characters. It replaces each stray byte with
 * U+FFFD. Base64 gives the lossless form of a name that is not valid UTF-8, and CheckJsonLine puts
 * these pieces into one object per map.
 */
#include "json_line.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace kubrel {

namespace {

// The length of the valid UTF-8 sequence at text[i], or 0 when it is not one.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    std::size_t length = 0;
    // least is the smallest code point the length may encode; anything smaller is an overlong
    // form, e.g. C0 80 decodes to 0, below 0x80, and is refused.
    std::uint32_t least = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2, least = 0x80, code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, least = 0x800, code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, least = 0x10000, code = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is invalid; this also keeps byte() from reading
    // past the string.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // Surrogates are refused too: ED A0 80 decodes to (0xD << 12) | (0x20 << 6) = 0xD800.
    return code < least || code > 0x10FFFF || surrogate ? 0 : length;
}

// The code point of the character at text[i] (valid UTF-8, `length` bytes)
// when it must be written as \uXXXX so that no terminal or reader takes it
// for more than a character: C0 controls, DEL, C1 controls, the line and
// paragraph separators. Otherwise 0.
std::uint32_t Escaped(const std::string& text, std::size_t i, std::size_t length) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[i + k]); };
    if (length == 1) {
        return byte(0) < 0x20 || byte(0) == 0x7F ? byte(0) : 0;
    }
    // For C2 xx the second byte is the code point itself: C2 85 decodes to (0x02 << 6) | 0x05 =
    // 0x85.
    if (length == 2 && byte(0) == 0xC2 && byte(1) < 0xA0) {
        return byte(1); // U+0080 to U+009F
    }
    // E2 80 A8 decodes to 0x2000 + (0xA8 - 0x80) = U+2028, and E2 80 A9 to U+2029.
    if (length == 3 && byte(0) == 0xE2 && byte(1) == 0x80 && (byte(2) == 0xA8 || byte(2) == 0xA9)) {
        return 0x2000u + (byte(2) - 0x80u); // U+2028, U+2029
    }
    return 0;
}

} // namespace

bool IsValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        const auto c = static_cast<unsigned char>(text[i]);
        // Only one byte is skipped, so the next byte is checked afresh and each invalid byte costs
        // one U+FFFD.
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (const std::uint32_t code = Escaped(text, i, length); code != 0) {
            std::array<char, 8> escaped{};
            // At most U+2029: six characters and the terminator fit.
            static_cast<void>(std::snprintf(escaped.data(), escaped.size(), "\\u%04x",
                                            static_cast<unsigned>(code)));
            out += escaped.data();
        } else {
            // A valid character is copied whole, however many bytes it has.
            out.append(text, i, length);
        }
        i += length;
    }
    return out + "\"";
}

std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Each group of three bytes gives four digits; a missing byte counts as zero and its digit
        // becomes '=', so two bytes give three digits and one '='.
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) {
            group |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
        }
        if (i + 2 < bytes.size()) {
            group |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 2]));
        }
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
    }
    return out;
}

std::string CheckJsonLine(const std::string& path, const std::vector<MapProblem>& problems) {
    std::string line = "{\"file\":" + JsonString(path);
    // file_base64 is added only when JsonString had to replace bytes, so the exact name can still
    // be recovered.
    if (!IsValidUtf8(path)) {
        line += ",\"file_base64\":\"" + Base64(path) + "\"";
    }
    // ok is true exactly when the problem list is empty.
    line += problems.empty() ? ",\"ok\":true" : ",\"ok\":false";
    line += ",\"problems\":[";
    for (std::size_t i = 0; i < problems.size(); ++i) {
        line += i == 0 ? "" : ",";
        line += "{\"code\":" + JsonString(problems[i].code) +
                ",\"message\":" + JsonString(problems[i].words) + "}";
    }
    return line + "]}";
}

} // namespace kubrel
