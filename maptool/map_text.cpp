#include "map_text.h"

#include "level_names.h"
#include "quoted_name.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>

namespace kubrel {

namespace {

constexpr std::size_t kLabelWidth = 8;
constexpr std::size_t kValueWidth = 3;
constexpr const char* kStartLabel = "start";
constexpr const char* kEndLabel = "end";
constexpr std::string_view kTilesHeading = "tiles";
constexpr std::string_view kShownBlack = "(shown black)";
constexpr std::string_view kNotPlaced = "not placed";
constexpr std::string_view kOffBoard = "outside 0-15";
constexpr std::string_view kSpaces = " \t\r";

// What follows a colour index: its name, or the note for 8-255.
std::string_view ColorNote(std::uint8_t index) {
    const std::string_view name = ColorName(index);
    return name.empty() ? kShownBlack : name;
}

// The index of a colour's name, "Black" to "White" as dump writes them.
std::optional<std::uint8_t> ColorByName(std::string_view name) {
    for (int index = 0; index < kColorCount; ++index) {
        if (ColorName(index) == name) {
            return static_cast<std::uint8_t>(index);
        }
    }
    return std::nullopt;
}

// What follows a marker's position; empty for a marker on the board.
std::string_view MarkerNote(std::uint8_t x, std::uint8_t y) {
    if (!IsPlaced(x)) {
        return kNotPlaced;
    }
    return IsOnMap(x, y) ? std::string_view() : kOffBoard;
}

// text, then spaces up to width, or text alone when it is as wide.
void PutLeft(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    out.append(width - std::min(width, text.size()), ' ');
}

// Spaces up to width, then text, or text alone when it is as wide.
void PutRight(std::string& out, std::string_view text, std::size_t width) {
    out.append(width - std::min(width, text.size()), ' ');
    out += text;
}

// Made with appends to one string rather than a stream: a stream's number
// formatting costs more than the rest of a dump together.
void PutTiles(std::string& out, const TileMap& map) {
    out += kTilesHeading;
    out += '\n';
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            if (x != 0) {
                out += ' ';
            }
            PutRight(out, std::to_string(map(x, y)), kValueWidth);
        }
        out += '\n';
    }
}

// The text up to the first space.
std::string_view FirstItem(std::string_view text) {
    return text.substr(0, text.find_first_of(kSpaces));
}

// Whether text holds the words of note, each run of spaces and tabs between
// them taken for one space: "(shown \tblack)" is the note "(shown black)".
bool SameWords(std::string_view text, std::string_view note) {
    for (;;) {
        text.remove_prefix(std::min(text.size(), text.find_first_not_of(kSpaces)));
        note.remove_prefix(std::min(note.size(), note.find_first_not_of(' ')));
        const std::string_view word = FirstItem(text);
        const std::string_view expected = note.substr(0, note.find(' '));
        if (word != expected) {
            return false;
        }
        if (word.empty()) {
            return true;
        }
        text.remove_prefix(word.size());
        note.remove_prefix(expected.size());
    }
}

// One line of the text, taken item by item from the left. Every read skips
// the spaces and tabs before its item.
class LineReader {
public:
    explicit LineReader(std::string_view line) : rest_(line) {}

    bool Word(std::string_view word) {
        SkipSpace();
        if (!rest_.starts_with(word)) {
            return false;
        }
        rest_.remove_prefix(word.size());
        return true;
    }

    bool Char(char c) { return Word(std::string_view(&c, 1)); }

    // A decimal number from 0 to 255, digits only.
    std::optional<std::uint8_t> Byte() {
        SkipSpace();
        if (rest_.empty() || !IsDigit(rest_.front())) {
            return std::nullopt;
        }
        unsigned value = 0;
        const char* first = rest_.data();
        const auto [end, ec] = std::from_chars(first, first + rest_.size(), value);
        if (ec != std::errc() || value > 255) {
            return std::nullopt;
        }
        rest_.remove_prefix(static_cast<std::size_t>(end - first));
        return static_cast<std::uint8_t>(value);
    }

    // A colour: its index 0-255, or a colour's name alone (then nothing of
    // it is left for a note).
    std::optional<std::uint8_t> Color() {
        if (const auto index = Byte()) {
            return index;
        }
        const std::string_view name = FirstItem(Rest());
        const auto index = ColorByName(name);
        if (index) {
            SkipSpace();
            rest_.remove_prefix(name.size());
        }
        return index;
    }

    // Whatever is left, without the spaces around it.
    std::string_view Rest() const {
        const std::size_t first = rest_.find_first_not_of(kSpaces);
        if (first == std::string_view::npos) {
            return {};
        }
        return rest_.substr(first, rest_.find_last_not_of(kSpaces) - first + 1);
    }

    // Whether the item read last ends where it stopped: a space or the end of
    // the line follows, so "12x" is not taken for 12.
    bool AtSpaceOrEnd() const {
        return rest_.empty() || kSpaces.find(rest_.front()) != kSpaces.npos;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    void SkipSpace() {
        const std::size_t first = rest_.find_first_not_of(kSpaces);
        rest_.remove_prefix(first == std::string_view::npos ? rest_.size() : first);
    }

    std::string_view rest_;
};

// The text's lines, one at a time, with their numbers.
class TextLines {
public:
    explicit TextLines(std::string_view text) : rest_(text) {}

    // The next line, without its newline; nothing at the end of the text.
    std::optional<std::string_view> Next() {
        if (rest_.empty()) {
            return std::nullopt;
        }
        ++number_;
        const std::size_t end = rest_.find('\n');
        const std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return line;
    }

    // The number of the line Next returned last, or of the missing line after
    // the end of the text.
    int Number() const { return number_; }
    void PassEnd() { ++number_; }

private:
    std::string_view rest_;
    int number_ = 0;
};

// Reads the level line by line, stopping at the first fault.
class LevelTextParser {
public:
    explicit LevelTextParser(std::string_view text) : lines_(text) {}

    // The first fault, or nothing after filling `parsed` with the text's level.
    std::optional<TextFault> Parse(Level& parsed) {
        Level level = StartupLevel();
        for (int face = 0; face < kFaceCount; ++face) {
            if (!ReadFace(face, level.CubeColor[static_cast<std::size_t>(face)])) {
                return fault_;
            }
        }
        if (ReadMarker(kStartLabel, level.StartX, level.StartY) &&
            ReadMarker(kEndLabel, level.EndX, level.EndY) && ReadTilesHeading()) {
            for (int y = 0; y < kMapSize; ++y) {
                if (!ReadRow(y, level.Map)) {
                    return fault_;
                }
            }
            if (ReadEnd()) {
                parsed = level;
                return std::nullopt;
            }
        }
        return fault_;
    }

private:
    bool Fail(std::string expected) {
        fault_ = TextFault{lines_.Number(), "expected " + std::move(expected)};
        return false;
    }

    // The next line that holds anything but a comment, its comment left out;
    // when the text has ended, fails with what it should hold.
    std::optional<std::string_view> NextLine(const std::string& what) {
        while (const auto line = lines_.Next()) {
            const std::string_view content = WithoutComment(*line);
            if (!LineReader(content).Rest().empty()) {
                return content;
            }
        }
        lines_.PassEnd();
        Fail(what + ", found the end of the text");
        return std::nullopt;
    }

    // The line up to its comment, which runs from a '#' to the end of the line.
    static std::string_view WithoutComment(std::string_view line) {
        return line.substr(0, line.find('#'));
    }

    bool ReadFace(int face, std::uint8_t& color) {
        const std::string what = "\"" + std::string(FaceName(face)) +
                                 "\" and a colour index from 0 to 255 or a colour's name";
        const auto line = NextLine(what);
        if (!line) {
            return false;
        }
        LineReader reader(*line);
        if (!reader.Word(FaceName(face)) || !reader.AtSpaceOrEnd()) {
            return Fail(what);
        }
        const auto index = reader.Color();
        if (!index || !reader.AtSpaceOrEnd()) {
            return Fail(what);
        }
        const std::string_view note = ColorNote(*index);
        if (!reader.Rest().empty() && !SameWords(reader.Rest(), note)) {
            return Fail("\"" + std::string(note) + "\" or nothing after the colour index " +
                        std::to_string(*index));
        }
        color = *index;
        return true;
    }

    bool ReadMarker(const char* label, std::uint8_t& x, std::uint8_t& y) {
        const std::string what = std::string("\"") + label + " (x, y)\" with x and y from 0 to 255";
        const auto line = NextLine(what);
        if (!line) {
            return false;
        }
        LineReader reader(*line);
        if (!reader.Word(label) || !reader.AtSpaceOrEnd() || !reader.Char('(')) {
            return Fail(what);
        }
        const auto column = reader.Byte();
        const bool comma = column && reader.Char(',');
        const auto row = comma ? reader.Byte() : std::nullopt;
        if (!row || !reader.Char(')')) {
            return Fail(what);
        }
        const std::string_view note = MarkerNote(*column, *row);
        if (!reader.Rest().empty() && !SameWords(reader.Rest(), note)) {
            const std::string position =
                "(" + std::to_string(*column) + ", " + std::to_string(*row) + ")";
            return Fail(note.empty()
                            ? "nothing after " + position
                            : "\"" + std::string(note) + "\" or nothing after " + position);
        }
        x = *column;
        y = *row;
        return true;
    }

    bool ReadTilesHeading() {
        const std::string what = "\"" + std::string(kTilesHeading) + "\"";
        const auto line = NextLine(what);
        if (!line) {
            return false;
        }
        LineReader reader(*line);
        return (reader.Word(kTilesHeading) && reader.Rest().empty()) || Fail(what);
    }

    bool ReadRow(int y, TileMap& map) {
        const auto tile = [y](int x) {
            return "tile (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        };
        const auto line = NextLine("the 16 tile colours of row " + std::to_string(y));
        if (!line) {
            return false;
        }
        LineReader reader(*line);
        for (int x = 0; x < kMapSize; ++x) {
            const std::string_view item = FirstItem(reader.Rest());
            const auto value = reader.Color();
            if (!value || !reader.AtSpaceOrEnd()) {
                return Fail("a colour from 0 to 255 or a colour's name for " + tile(x) +
                            (item.empty() ? ", found the end of the line"
                                          : ", not " + QuoteText(std::string(item))));
            }
            map(x, y) = *value;
        }
        return reader.Rest().empty() || Fail("the end of the line after " + tile(kMapSize - 1));
    }

    bool ReadEnd() {
        while (const auto line = lines_.Next()) {
            if (!LineReader(WithoutComment(*line)).Rest().empty()) {
                return Fail("the end of the text after the last row of tiles");
            }
        }
        return true;
    }

    TextLines lines_;
    std::optional<TextFault> fault_;
};

} // namespace

std::string ColorText(std::uint8_t index) {
    std::string text = std::to_string(index);
    text += ' ';
    text += ColorNote(index);
    return text;
}

std::string MarkerText(std::uint8_t x, std::uint8_t y) {
    const std::string_view note = MarkerNote(x, y);
    std::string text = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return note.empty() ? text : text + " " + std::string(note);
}

std::string DumpLevel(const Level& level) {
    std::string out;
    for (int face = 0; face < kFaceCount; ++face) {
        PutLeft(out, FaceName(face), kLabelWidth);
        out += ColorText(level.CubeColor[static_cast<std::size_t>(face)]);
        out += '\n';
    }
    PutLeft(out, kStartLabel, kLabelWidth);
    out += MarkerText(level.StartX, level.StartY);
    out += '\n';
    PutLeft(out, kEndLabel, kLabelWidth);
    out += MarkerText(level.EndX, level.EndY);
    out += '\n';
    PutTiles(out, level.Map);
    return out;
}

std::string BlankLevelText() {
    Level level = StartupLevel();
    level.StartX = 0;
    level.StartY = 0;
    level.EndX = kMapSize - 1;
    level.EndY = kMapSize - 1;
    const std::string dumped = DumpLevel(level);
    std::string out = "# A Kubrel level: kubrel-map build THIS-FILE LEVEL.map makes its map.\n"
                      "# Blank lines and everything after a # are left out. A colour is its\n"
                      "# number, its name or both: 0 Black, 1 Red, 2 Green, 3 Blue, 4 Yellow,\n"
                      "# 5 Magenta, 6 Cyan, 7 White.\n"
                      "#\n"
                      "# The six faces of the cube:\n";
    std::size_t line_start = 0;
    int line = 0;
    int row = 0;
    while (line_start < dumped.size()) {
        const std::size_t end = dumped.find('\n', line_start);
        out.append(dumped, line_start, end - line_start);
        ++line;
        if (line == kFaceCount) {
            out += "\n# The start and end tiles, (column, row), each 0 to 15:";
        } else if (line == kFaceCount + 2) {
            out += "\n# The tiles, top row first, each row from left to right:";
        } else if (line > kFaceCount + 3) {
            out += "  # row " + std::to_string(row++);
        }
        out += '\n';
        line_start = end + 1;
    }
    return out;
}

std::optional<TextFault> ParseLevelText(std::string_view text, Level& level) {
    return LevelTextParser(text).Parse(level);
}

} // namespace kubrel
