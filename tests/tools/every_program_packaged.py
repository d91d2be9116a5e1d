#!/usr/bin/env python3
"""every_program_packaged.py SOURCE_DIR DEPS_SH [CMAKE_CACHE...]

Every program the tree calls by name comes from a Debian package that the
install step brings: one of DEPS_SH's package lists (QUARN_*_PACKAGES, the
test command's among them), a package those depend on, or one that every
Debian has (priority required, or essential). The programs are read from
the tree's files: the commands of its shell scripts and CMake files, what
find_program looks for, the compilers and emulators of the toolchain files,
the generators the presets and scripts name, what Python, JavaScript and the
C++ tests start by name, and the programs a CMake cache found. Each is looked
up on the PATH and its owner asked of dpkg. Prints one line per program;
exits 1 naming the program and its package when the package is in no list,
or when no Debian package owns the program, 77 without dpkg, 2 on misuse.
"""

import json
import os
import re
import subprocess
import sys

NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_.+-]*$")
BASH_WORDS = set(
    ". : [ alias bg bind break builtin caller cd command compgen complete compopt continue declare dirs "
    "disown echo enable eval exec exit export false fc fg getopts hash help history jobs kill let local "
    "logout mapfile popd printf pushd pwd read readarray readonly return set shift shopt source suspend "
    "test times trap true type typeset ulimit umask unalias unset wait "
    "if then else elif fi case esac for select while until do done in function time { } ! [[ ]] coproc".split())
SKIP_DIRS = {".git", "build", "node_modules"}


# ---------------------------------------------------------------- shell

class Shell:
    """The words of a shell text's simple commands, quotes and expansions
    followed as bash reads them (closely enough for scripts like ours): a
    word is kept only when it is unquoted and has no expansion in it."""

    def __init__(self, text):
        self.s = text
        self.i = 0
        self.commands = []  # (line, [words]); a word is None when not a plain name

    def line(self):
        return self.s.count("\n", 0, self.i) + 1

    def skip_heredocs(self, pending):
        # The bodies of here-documents that began on the line just ended.
        for delim in pending:
            while self.i < len(self.s):
                end = self.s.find("\n", self.i)
                end = len(self.s) if end < 0 else end
                body = self.s[self.i:end]
                self.i = end + 1
                if body.strip() == delim:
                    break

    def parse(self, until=None):
        words, plain, word, start = [], True, "", self.line()
        heredocs = []

        def end_word():
            nonlocal word, plain
            if word:
                words.append(word if plain and NAME.match(word) else (None if not plain else word))
            word, plain = "", True

        def end_command():
            nonlocal words, start
            end_word()
            if words:
                self.commands.append((start, words))
            words, start = [], self.line()

        while self.i < len(self.s):
            c = self.s[self.i]
            if until and c == until:
                self.i += 1
                end_command()
                return
            if c == "\\":
                word += self.s[self.i + 1:self.i + 2]
                plain = False
                self.i += 2
            elif c == "'":
                self.i = self.s.find("'", self.i + 1) + 1 or len(self.s)
                word += "q"
                plain = False
            elif c == '"':
                self.i += 1
                self.double_quoted()
                word += "q"
                plain = False
            elif c == "`":
                self.i += 1
                end_word()
                self.parse("`")
                plain = False
            elif c == "$":
                nxt = self.s[self.i + 1:self.i + 3]
                if nxt.startswith("(("):
                    self.i = self.skip_balanced(self.i + 3, "(", ")", 2)
                elif nxt.startswith("("):
                    self.i += 2
                    self.parse(")")
                elif nxt.startswith("{"):
                    self.i = self.skip_balanced(self.i + 2, "{", "}", 1)
                else:
                    self.i += 1
                word += "v"
                plain = False
            elif c == "#" and not word:
                end = self.s.find("\n", self.i)
                self.i = len(self.s) if end < 0 else end
            elif c == "\n":
                self.i += 1
                end_command()
                self.skip_heredocs(heredocs)
                heredocs = []
            elif c in ";&|":
                self.i += 1
                end_command()
            elif c == "(" and word.endswith("="):
                # An array's elements, not a subshell.
                self.i = self.skip_balanced(self.i + 1, "(", ")", 1)
                word += "a"
                plain = False
            elif c == "(":
                self.i += 1
                end_command()
                self.parse(")")
            elif c == ")":
                # A case pattern's end: the pattern is no command.
                self.i += 1
                end_word()
                words, start = [], self.line()
            elif c in "<>":
                m = re.match(r"<<-?\s*(['\"]?)([A-Za-z_]\w*)\1", self.s[self.i:])
                if m:
                    heredocs.append(m.group(2))
                    self.i += m.end()
                    continue
                end_word()
                # The redirection and its target are no command words.
                self.i += 1
                while self.i < len(self.s) and self.s[self.i] in "<>&0123456789":
                    self.i += 1
                while self.i < len(self.s) and self.s[self.i] in " \t":
                    self.i += 1
                m = re.match(r"""("[^"]*"|'[^']*'|[^\s;&|()<>]+)""", self.s[self.i:])
                if m:
                    self.i += m.end()
            elif c in " \t":
                self.i += 1
                end_word()
            else:
                word += c
                self.i += 1
        end_command()

    def double_quoted(self):
        while self.i < len(self.s):
            c = self.s[self.i]
            if c == "\\":
                self.i += 2
            elif c == '"':
                self.i += 1
                return
            elif c == "$" and self.s[self.i + 1:self.i + 3] == "((":
                self.i = self.skip_balanced(self.i + 3, "(", ")", 2)
            elif c == "$" and self.s[self.i + 1:self.i + 2] == "(":
                self.i += 2
                self.parse(")")
            elif c == "`":
                self.i += 1
                self.parse("`")
            else:
                self.i += 1

    def skip_balanced(self, i, open_, close, depth):
        while i < len(self.s) and depth > 0:
            if self.s[i] == open_:
                depth += 1
            elif self.s[i] == close:
                depth -= 1
            i += 1
        return i


# Options that take a value, for the commands that run another command.
WRAPPER_VALUES = {
    "env": {"-u", "-C", "-S"},
    "timeout": {"-s", "-k", "--signal", "--kill-after"},
    "xargs": {"-I", "-n", "-P", "-d", "-a", "-L", "-s", "-E"},
    "nice": {"-n"},
    "exec": {"-a"},
    "nohup": set(),
    "stdbuf": {"-i", "-o", "-e"},
}


def shell_programs(text, functions):
    """(line, name) of every program a shell text runs by name."""
    parser = Shell(text)
    parser.parse()
    found = []
    for line, words in parser.commands:
        i = 0
        while i < len(words):
            w = words[i]
            if w is None:
                break
            if w in ("for", "case", "select", "function", "[[", "["):
                break
            if w in ("if", "then", "else", "elif", "do", "while", "until", "!", "{", "}", "time", "coproc") or re.match(r"^[A-Za-z_]\w*=", w):
                i += 1
                continue
            if w in ("command", "type", "hash"):
                # `command -v NAME`: the script looks the program up to run it.
                rest = [x for x in words[i + 1:] if x is not None]
                if rest and rest[0] in ("-v", "-V", "-P", "-p") or w != "command":
                    found += [(line, x) for x in rest if NAME.match(x) and x not in BASH_WORDS]
                    break
                i += 1
                continue
            if w in WRAPPER_VALUES:
                if w not in BASH_WORDS:
                    found.append((line, w))
                i += 1
                while i < len(words) and words[i] is not None and (
                        words[i].startswith("-") or (w == "env" and "=" in words[i])):
                    i += 2 if words[i] in WRAPPER_VALUES[w] else 1
                if w == "timeout" and i < len(words) and words[i] and re.match(r"^[0-9.]+[smhd]?$", words[i]):
                    i += 1
                continue
            if NAME.match(w) and w not in BASH_WORDS and w not in functions:
                found.append((line, w))
            break
    return found


def shell_functions(text):
    return set(re.findall(r"^\s*(?:function\s+)?([A-Za-z_][\w-]*)\s*\(\)", text, re.M))


# ---------------------------------------------------------------- other files

def cmake_programs(text, targets):
    found = []
    values = dict(re.findall(r"^\s*set\((\w+)\s+([\w.+-]+)\s*\)", text, re.M))

    def expand(word):
        return re.sub(r"\$\{(\w+)\}", lambda m: values.get(m.group(1), m.group(0)), word)

    def at(pos):
        return text.count("\n", 0, pos) + 1

    # find_program(VAR name... | NAMES name...): any one of the names.
    for m in re.finditer(r"find_program\(\s*\w+\s+([^)]*)\)", text):
        args = m.group(1).split()
        names = args[1:] if args and args[0] == "NAMES" else args[:1]
        names = [n for n in names if NAME.match(n)]
        for n in names[:1]:
            found.append((at(m.start()), n, tuple(names)))
    for m in re.finditer(r"\bCOMMAND\s+([A-Za-z_][\w.+-]*)(?=[\s)])", text):
        if m.group(1) not in targets:
            found.append((at(m.start()), m.group(1), ()))
    for m in re.finditer(r"set\(\s*CMAKE_(?:C|CXX|ASM|CROSSCOMPILING)_(?:COMPILER|EMULATOR)\s+([^\s)]+)", text):
        name = expand(m.group(1))
        if NAME.match(name):
            found.append((at(m.start()), name, ()))
    return found


def generator_programs(text):
    found = []
    for m in re.finditer(r"Unix Makefiles|-G\s+Ninja\b", text):
        found.append((text.count("\n", 0, m.start()) + 1, "make" if "Makefiles" in m.group(0) else "ninja", ()))
    return found


def preset_programs(text):
    """The generators, compilers and emulators the presets name, and the
    toolchain files they take from a package."""
    try:
        presets = json.loads(text).get("configurePresets", [])
    except ValueError as e:
        sys.exit(f"every_program_packaged: CMakePresets.json is not JSON: {e}")
    found = []
    for preset in presets:
        where = preset.get("name", "?")
        generator = preset.get("generator", "")
        if generator:
            found.append((where, "make" if "Makefiles" in generator else generator.lower(), (), None))
        toolchain = preset.get("toolchainFile", "")
        if toolchain.startswith("/"):
            found.append((where, os.path.basename(toolchain), (), toolchain))
        for key, value in preset.get("cacheVariables", {}).items():
            if re.match(r"^CMAKE_\w*(COMPILER|EMULATOR)$", key) and isinstance(value, str):
                name = value.split(";")[0]
                if NAME.match(name):
                    found.append((where, name, (), None))
    return found


def python_programs(text):
    pat = r"(?:subprocess\.\w+|Popen|shutil\.which)\(\s*\[?\s*([\"'])([A-Za-z_][\w.+-]*)\1"
    return [(text.count("\n", 0, m.start()) + 1, m.group(2), ()) for m in re.finditer(pat, text)]


def js_programs(text):
    found = []
    pat = r"\b(?:spawn|spawnSync|execFile|execFileSync|exec|execSync)\(\s*([\"'])([A-Za-z_][\w.+-]*)[\"' ]"
    for m in re.finditer(pat, text):
        found.append((text.count("\n", 0, m.start()) + 1, m.group(2), ()))
    # A loop over names looked up on the PATH: any one of them.
    for m in re.finditer(r"for \(const \w+ of \[([^\]]*)\]\)[^\n]*\n[^\n]*PATH|"
                         r"PATH[^\n]*\n[^\n]*for \(const \w+ of \[([^\]]*)\]\)", text):
        names = re.findall(r"[\"']([A-Za-z_][\w.+-]*)[\"']", m.group(1) or m.group(2))
        if names:
            found.append((text.count("\n", 0, m.start()) + 1, names[0], tuple(names)))
    return found


def cpp_programs(text):
    pat = r"\b(?:cmd|command)\w*\s*\+?=\s*(?:std::string\()?\"([A-Za-z_][\w.+-]*)[ \"]"
    return [(text.count("\n", 0, m.start()) + 1, m.group(1), ()) for m in re.finditer(pat, text)]


def cache_programs(path):
    """The executables a configure found (find_program, compilers, tools)."""
    found = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError as e:
        sys.exit(f"every_program_packaged: cannot read {path}: {e.strerror}")
    for n, line in enumerate(lines, 1):
        m = re.match(r"^([\w.-]+):FILEPATH=(/.+)$", line)
        if m and os.path.isfile(m.group(2)) and os.access(m.group(2), os.X_OK) and ".so" not in m.group(2):
            found.append((n, os.path.basename(m.group(2)), (), m.group(2)))
    return found


def tree_files(source):
    for top, dirs, files in os.walk(source):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS)
        for f in sorted(files):
            yield os.path.join(top, f)


def collect(source, caches):
    """{name: [(where, alternatives, found_path)]}"""
    targets, functions, scripts, texts = set(), set(), set(), {}
    for path in tree_files(source):
        rel = os.path.relpath(path, source)
        base = os.path.basename(path)
        kind = None
        if base.endswith(".sh") or rel == os.path.join(".ci", "run"):
            kind = "sh"
        elif base == "CMakeLists.txt" or base.endswith(".cmake"):
            kind = "cmake"
        elif base == "CMakePresets.json":
            kind = "presets"
        elif base.endswith(".py"):
            kind = "py"
        elif base.endswith((".js", ".mjs", ".cjs")):
            kind = "js"
        elif base.endswith(".cpp") and rel.startswith("tests" + os.sep):
            kind = "cpp"
        if kind is None:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        texts[rel] = (kind, text)
        if kind == "cmake":
            targets.update(re.findall(r"add_(?:executable|library|custom_target)\(\s*([\w.+-]+)", text))
        if kind == "sh":
            functions.update(shell_functions(text))
        scripts.add(base)
    uses = {}

    def use(name, where, alternatives=(), path=None):
        if name in targets or name in scripts:
            return
        uses.setdefault(name, []).append((where, alternatives or (name,), path))

    for rel, (kind, text) in sorted(texts.items()):
        if kind == "sh":
            for line, name in shell_programs(text, functions):
                use(name, f"{rel}:{line}")
            found = generator_programs(text)
        elif kind == "cmake":
            found = cmake_programs(text, targets) + generator_programs(text)
        elif kind == "presets":
            for preset, name, alternatives, path in preset_programs(text):
                use(name, f"{rel} (preset {preset})", alternatives, path)
            found = []
        elif kind == "py":
            found = python_programs(text)
        elif kind == "js":
            found = js_programs(text)
        else:
            found = cpp_programs(text)
        for line, name, alternatives in found:
            use(name, f"{rel}:{line}", alternatives)
    for cache in caches:
        for line, name, alternatives, path in cache_programs(cache):
            use(name, f"{cache}:{line}", alternatives, path)
    return uses


# ---------------------------------------------------------------- Debian

def package_lists(deps):
    script = ('. "$1" || exit 1; for n in $(compgen -A arrayvar | grep -E "^QUARN_[A-Z_]*PACKAGES$"); do '
              'eval "printf \\"%s\\\\n\\" \\"\\${$n[@]}\\""; done')
    p = subprocess.run(["bash", "-c", script, "every_program_packaged", deps], capture_output=True, text=True,
                       stdin=subprocess.DEVNULL)
    names = set(p.stdout.split())
    if p.returncode != 0 or not names:
        sys.exit(f"every_program_packaged: no package lists in {deps}: {p.stderr.strip()}")
    return names


def installed_packages():
    fmt = "${Package}\\t${Status}\\t${Priority}\\t${Essential}\\t${Depends}, ${Pre-Depends}\\t${Provides}\\n"
    p = subprocess.run(["dpkg-query", "-W", "-f", fmt], capture_output=True, text=True)
    packages, providers = {}, {}
    for line in p.stdout.splitlines():
        fields = line.split("\t")
        if len(fields) != 6 or not fields[1].endswith(" installed"):
            continue
        name, _, priority, essential, depends, provides = fields
        alternatives = []
        for group in depends.split(","):
            names = [re.sub(r"[:\s(].*", "", a.strip()) for a in group.split("|")]
            names = [n for n in names if n]
            if names:
                alternatives.append(names)
        packages[name] = (priority, essential == "yes", alternatives)
        for prov in provides.split(","):
            prov = re.sub(r"[:\s(].*", "", prov.strip())
            if prov:
                providers.setdefault(prov, set()).add(name)
    return packages, providers


def brought_by(lists, packages, providers):
    """The installed packages that installing the lists brings: the lists
    and what they depend on, each alternative that is installed."""
    seen, todo = set(), [n for n in lists if n in packages]
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        for group in packages[name][2]:
            for alt in group:
                for real in {alt} | providers.get(alt, set()):
                    if real in packages and real not in seen:
                        todo.append(real)
    return seen


def link_chain(path):
    """The path, each symbolic link it goes through, and their /bin twins
    (merged /usr: dpkg knows a file by the name its package ships)."""
    chain, seen = [], set()
    while path and path not in seen and len(seen) < 20:
        seen.add(path)
        chain.append(path)
        if not os.path.islink(path):
            break
        path = os.path.normpath(os.path.join(os.path.dirname(path), os.readlink(path)))
    out = []
    for p in chain:
        out.append(p)
        if p.startswith("/usr/"):
            out.append(p[4:])
        elif p.startswith(("/bin/", "/sbin/", "/lib")):
            out.append("/usr" + p)
    return out


def owners(paths):
    p = subprocess.run(["dpkg-query", "-S", *paths], capture_output=True, text=True)
    owned = {}
    for line in p.stdout.splitlines():
        m = re.match(r"^([^:\s]+(?::[\w-]+)?(?:, [^:\s]+(?::[\w-]+)?)*): (/.*)$", line)
        if m and not line.startswith("diversion "):
            owned[m.group(2)] = [re.sub(r":.*", "", n) for n in m.group(1).split(", ")]
    return owned


def main(argv):
    if len(argv) >= 1 and argv[0] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if len(argv) < 2:
        print("usage: every_program_packaged.py SOURCE_DIR DEPS_SH [CMAKE_CACHE...]", file=sys.stderr)
        return 2
    source, deps, caches = argv[0], argv[1], argv[2:]
    if not os.path.isdir(source) or not os.path.isfile(deps):
        print(f"every_program_packaged: no tree at {source} or no {deps}", file=sys.stderr)
        return 2
    try:
        subprocess.run(["dpkg-query", "--version"], capture_output=True, check=True)
    except (OSError, subprocess.CalledProcessError):
        print("every_program_packaged: no dpkg here (not Debian): skipped")
        return 77
    lists = package_lists(deps)
    packages, providers = installed_packages()
    brought = brought_by(lists, packages, providers)
    uses = collect(source, caches)

    path_dirs = [d for d in os.environ.get("PATH", "").split(":") if d]
    candidates = {}
    for name, places in uses.items():
        cands = []
        for _, alternatives, found_path in places:
            if found_path:
                cands += link_chain(found_path)
            for alt in alternatives:
                for d in path_dirs:
                    p = os.path.join(d, alt)
                    if os.path.isfile(p) and os.access(p, os.X_OK):
                        cands += link_chain(p)
        candidates[name] = cands
    owned = owners(sorted({p for c in candidates.values() for p in c})) if candidates else {}

    failed = 0
    for name in sorted(uses):
        where = uses[name][0][0]
        pkgs = next((owned[p] for p in candidates[name] if p in owned), None)
        if pkgs is None:
            seen = next((p for p in candidates[name]), None)
            why = f"found at {seen}, which no Debian package owns" if seen else "not on the PATH"
            print(f"FAIL: {name} ({where}): {why}")
            failed = 1
            continue

        def how(pkg):
            priority, essential, _ = packages.get(pkg, ("", False, []))
            if priority == "required" or essential:
                return "on every Debian"
            if pkg in lists:
                return "listed"
            return "brought by the lists" if pkg in brought else None

        good = [(p, how(p)) for p in pkgs if how(p)]
        if good:
            print(f"{name}: {good[0][0]} ({good[0][1]})")
        else:
            print(f"FAIL: {name} ({where}) is in the Debian package {pkgs[0]}, "
                  f"which none of the lists of {deps} names")
            failed = 1
    if not failed:
        print(f"every program: {len(uses)} programs, each from a package the install step brings")
    return failed


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
