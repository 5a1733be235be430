"""The asset files' JSON: // line comments allowed outside strings. Shared by the tools that read
assets (generators, checks, the balance tool)."""
import json


def strip_comments(text):
    """The text without its // comments (a // inside a string stays)."""
    out = []
    for line in text.splitlines():
        in_string = False
        escaped = False
        for i, ch in enumerate(line):
            if escaped:
                escaped = False
            elif ch == "\\":
                escaped = in_string
            elif ch == '"':
                in_string = not in_string
            elif ch == "/" and not in_string and line[i + 1:i + 2] == "/":
                line = line[:i]
                break
        out.append(line)
    return "\n".join(out)


def loads(text):
    return json.loads(strip_comments(text))


def load(path):
    with open(path) as f:
        return loads(f.read())
