#!/usr/bin/env python3
"""count_tests.py JUNIT BUILD-DIR [REQUIRED-LABEL]: counts what passed, failed
and was skipped in ctest's JUnit report (ctest --output-junit JUNIT), names
the failed and skipped tests, and, given REQUIRED-LABEL, counts as failed each
test with that label which skipped: CI is meant to run those. The last line
reads "counts PASSED FAILED SKIPPED"."""
import json
import subprocess
import sys
import xml.etree.ElementTree as ET


def labelled(build_dir, label):
    """The names of the tests of build_dir that carry label, from ctest itself."""
    listing = subprocess.run(["ctest", "--test-dir", build_dir, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    names = set()
    for test in json.loads(listing)["tests"]:
        for prop in test.get("properties", []):
            if prop["name"] == "LABELS" and label in prop["value"]:
                names.add(test["name"])
    return names


def main():
    junit, build_dir = sys.argv[1], sys.argv[2]
    required = labelled(build_dir, sys.argv[3]) if len(sys.argv) > 3 else set()
    passed, failed, skipped, required_skipped = [], [], [], []
    for case in ET.parse(junit).getroot().iter("testcase"):
        name, status = case.get("name"), case.get("status")
        if status == "run":
            passed.append(name)
        elif status in ("notrun", "disabled"):
            (required_skipped if name in required else skipped).append(name)
        else:
            failed.append(name)
    for title, names in (("failed", failed), ("skipped", skipped),
                         (f"skipped, but labelled {sys.argv[-1]}: counted as failed",
                          required_skipped)):
        if names:
            print(f"{title}:")
            for name in names:
                print(f"    {name}")
    print(f"counts {len(passed)} {len(failed) + len(required_skipped)} {len(skipped)}")


main()
