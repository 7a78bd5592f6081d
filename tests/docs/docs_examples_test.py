#!/usr/bin/env python3
"""docs_examples_test.py TRANSCRIPT README MANPAGE: every example that the
README's kubrel-map section and the kubrel-map manual page show is found in
the cram TRANSCRIPT, which runs it; so a document shows only what the program
does.

The rules, mechanical on purpose:
- README: in the sections from "## kubrel-map" to the next "## " heading,
  each line of a ```sh block (its "# comment" left out) is a command of the
  transcript; the lines of a ```text block appear, in a row, in the output
  of one command of the transcript ("..." alone on a line stands for any
  number of lines left out). Each inline `code` span there that holds ": "
  or " -> " is output, found inside one output line.
- Manual page: each .EX/.EE block is read as roff text; a line beginning
  with "kubrel-map " or "git " is a command, the other lines output as in a
  ```text block. The quoted first argument of .I and .IR is an example of
  output, found inside one output line.
A miss is printed as FILE:LINE with the text, and the test fails.
"""
import re
import sys


def read_transcript(path):
    """The transcript's commands, each with its output lines: [(command, [line])]."""
    runs = []
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if line.startswith("  $ "):
                runs.append([line[4:], []])
            elif line.startswith("  > ") and runs:
                runs[-1][0] += "\n" + line[4:]
            elif line.startswith("  ") and runs:
                runs[-1][1].append(line[2:])
            elif line == "" or not line.startswith(" "):
                pass
    return [(command, output) for command, output in runs]


def matches(doc_line, out_line):
    """Whether the document's line is the transcript's output line."""
    if out_line.endswith(" (re)"):
        return re.fullmatch(out_line[: -len(" (re)")], doc_line) is not None
    return doc_line == out_line


def in_order(doc_lines, output):
    """Whether doc_lines appear in a row in output, "..." standing for any lines."""
    def match_from(d, o):
        if d == len(doc_lines):
            return True
        if doc_lines[d].strip() == "...":
            return any(match_from(d + 1, k) for k in range(o, len(output) + 1))
        return o < len(output) and matches(doc_lines[d], output[o]) and match_from(d + 1, o + 1)
    return any(match_from(0, start) for start in range(len(output)))


def normal(command):
    return " ".join(command.split())


class Checker:
    def __init__(self, transcript):
        self.runs = read_transcript(transcript)
        self.commands = {normal(command) for command, _ in self.runs}
        self.failures = 0

    def fail(self, where, what, text):
        print(f"{where}: {what}: {text}")
        self.failures += 1

    def command(self, where, command):
        if normal(command) not in self.commands:
            self.fail(where, "command not run by the transcript", command)

    def output(self, where, lines):
        if lines and not any(in_order(lines, output) for _, output in self.runs):
            self.fail(where, "output not shown by the transcript", "\n    ".join(lines))

    def fragment(self, where, text):
        if not any(text in line for _, output in self.runs for line in output):
            self.fail(where, "output not shown by the transcript", text)


def check_spans(checker, where, paragraph):
    """Checks the output examples among the inline code spans of a paragraph."""
    for span in re.findall(r"`([^`]+)`", " ".join(paragraph)):
        span = " ".join(span.split())
        if ": " in span and len(span) > 6 or " -> " in span:
            checker.fragment(where, span)


def check_readme(checker, path):
    lines = open(path, encoding="utf-8").read().split("\n")
    inside = False
    block = None  # (kind, first line number, lines) while in a fenced block
    paragraph = []  # the lines of the paragraph so far, outside blocks
    for number, line in enumerate(lines, 1):
        if line.startswith("## "):
            inside = line.strip() == "## kubrel-map"
        if block is None and (not line.strip() or line.startswith("```")) and paragraph:
            check_spans(checker, f"{path}:{number - len(paragraph)}", paragraph)
            paragraph = []
        if not inside:
            continue
        if block is None and line.startswith("```"):
            block = (line[3:].strip(), number, [])
        elif block is not None and line.startswith("```"):
            kind, first, body = block
            if kind == "sh":
                for offset, text in enumerate(body, 1):
                    text = re.sub(r"\s+#\s.*$", "", text).strip()
                    if text:
                        checker.command(f"{path}:{first + offset}", text)
            else:
                checker.output(f"{path}:{first + 1}", body)
            block = None
        elif block is not None:
            block[2].append(line)
        elif line.strip():
            paragraph.append(line)


def unroff(text):
    """The text of a line of roff, as man shows it."""
    for escape, plain in ((r"\(dq", '"'), (r"\-", "-"), (r"\&", ""), (r"\:", ""), (r"\e", "\\")):
        text = text.replace(escape, plain)
    return text


def check_man_page(checker, path):
    lines = open(path, encoding="utf-8").read().split("\n")
    block = None
    for number, line in enumerate(lines, 1):
        where = f"{path}:{number}"
        if line.startswith(".EX"):
            block = (number, [])
        elif line.startswith(".EE") and block is not None:
            first, body = block
            outputs = []
            for offset, text in enumerate(body, 1):
                if text.startswith(("kubrel-map ", "git ")):
                    checker.command(f"{path}:{first + offset}", text)
                else:
                    outputs.append(text)
            checker.output(f"{path}:{first + 1}", outputs)
            block = None
        elif block is not None:
            block[1].append(unroff(line))
        else:
            example = re.match(r'\.IR? "([^"]+)"', line)
            if example:
                checker.fragment(where, unroff(example.group(1)))


def main():
    transcript, readme, man_page = sys.argv[1:4]
    checker = Checker(transcript)
    check_readme(checker, readme)
    check_man_page(checker, man_page)
    if checker.failures:
        print(f"{checker.failures} example(s) of the documents are not in {transcript}")
        return 1
    print("every example of the documents is in the transcript")
    return 0


if __name__ == "__main__":
    sys.exit(main())
