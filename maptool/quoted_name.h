#pragma once

#include <string>

namespace kubrel {

// A file name as kubrel-map prints it at the start of a line, so that no name
// can forge a line or a verdict of its own.
//
// A plain name is returned as it is. A name that holds a control character
// (C0, DEL, or C1 written in UTF-8), a character that shows nothing or turns
// the text around it (Unicode's format characters such as the bidirectional
// controls U+202E and U+2066 and the zero-width U+200B, the line and paragraph
// separators, blank fillers), a byte that is not part of valid UTF-8, a
// backslash, a double quote or the ": " that parts a name from its verdict,
// and the empty name, is returned in double quotes with C escapes,
// as `ls --quoting-style=c` writes it: \n \t \r \a \b \f \v \\ \" and any other
// such byte as three octal digits (\033). Other UTF-8 text is kept as it is.
std::string QuoteFileName(const std::string& name);

// A piece of text from outside (an argument, a word of a map's text form) as a
// message quotes it: in single quotes when QuoteFileName keeps it as it is,
// otherwise as QuoteFileName writes it, so no byte of it can act on the
// terminal or forge a line.
std::string QuoteText(const std::string& text);

} // namespace kubrel
