#include "quoted_name.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kubrel {

namespace {

// How one stretch of the name is written inside quotes.
enum class Kind {
    Plain,  // copied as it is
    Quote,  // a backslash or double quote: backslash and the character
    Escape, // every byte as a C escape
};

struct Piece {
    std::size_t length;
    Kind kind;
};

// Length of the well-formed UTF-8 sequence at the start of text and its code
// point, or 0 when the bytes there are not one.
std::size_t DecodeUtf8(std::string_view text, char32_t& code) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) {
        return 0;
    }
    code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
    const bool fits = code >= kSmallest[length] && code <= 0x10FFFF;
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return fits && !surrogate ? length : 0;
}

// Characters that show nothing, or change how the text around them shows:
// Unicode's format characters (category Cf: bidirectional controls, zero-width
// spaces and joiners, the byte order mark, tags), the line and paragraph
// separators (Zl, Zp), and the fillers that fonts draw as blank. Shown raw,
// one name could read as another.
bool IsInvisible(char32_t code) {
    struct Range {
        char32_t first;
        char32_t last;
    };
    static constexpr std::array<Range, 27> kInvisible{{
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
        {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x115F, 0x1160},
        {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},
        {0x2066, 0x206F},   {0x3164, 0x3164},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},
        {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F},
        {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
        {0x034F, 0x034F},   {0x17B4, 0x17B5},   {0x2800, 0x2800},
    }};
    return std::any_of(kInvisible.begin(), kInvisible.end(),
                       [code](const Range& r) { return code >= r.first && code <= r.last; });
}

Piece NextPiece(std::string_view text) {
    const auto byte = static_cast<std::uint8_t>(text[0]);
    if (byte == '\\' || byte == '"') {
        return {1, Kind::Quote};
    }
    if (byte < 0x20 || byte == 0x7F) {
        return {1, Kind::Escape};
    }
    if (byte < 0x80) {
        return {1, Kind::Plain};
    }
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(text, code);
    if (length == 0) {
        return {1, Kind::Escape};
    }
    const bool control = code <= 0x9F;
    return {length, control || IsInvisible(code) ? Kind::Escape : Kind::Plain};
}

void AppendEscaped(std::string& out, std::uint8_t byte) {
    switch (byte) {
    case '\a':
        out += "\\a";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\v':
        out += "\\v";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\r':
        out += "\\r";
        return;
    default:
        break;
    }
    out += '\\';
    out += static_cast<char>('0' + ((byte >> 6) & 7));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

} // namespace

std::string QuoteFileName(const std::string& name) {
    std::string quoted = "\"";
    bool needed = name.empty() || name.find(": ") != std::string::npos;
    for (std::string_view rest = name; !rest.empty();) {
        const Piece piece = NextPiece(rest);
        const std::string_view bytes = rest.substr(0, piece.length);
        rest.remove_prefix(piece.length);
        needed = needed || piece.kind != Kind::Plain;
        if (piece.kind == Kind::Plain) {
            quoted += bytes;
        } else if (piece.kind == Kind::Quote) {
            quoted += '\\';
            quoted += bytes;
        } else {
            for (const char c : bytes) {
                AppendEscaped(quoted, static_cast<std::uint8_t>(c));
            }
        }
    }
    return needed ? quoted + '"' : name;
}

std::string QuoteText(const std::string& text) {
    std::string quoted = QuoteFileName(text);
    return quoted == text ? "'" + text + "'" : quoted;
}

} // namespace kubrel
