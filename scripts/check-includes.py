#!/usr/bin/env python3
"""Every translation unit opens only the headers its place in the library graph allows.

The compiler answers which headers a unit opens: each unit of the build's
compile_commands.json is preprocessed again with -H, which prints every header as it is
opened, indented under the file that opened it. So no way of writing an include (a comment
inside it, a continued line, a digraph, a macro, a header of any name or a link to one)
hides it. Each header in src/ is also preprocessed by itself, so that what it opens is seen
even where every unit that uses it opened the same header before (and where none uses it).

Refused, with the unit, the file that opened the header, the header and the rule:
  - a file of the core (src/<core library>, and the platform's interfaces in src/platform)
    opening a backend (any folder under src/platform), a header of Qt or X11, or any
    other header from outside the project but the C++ standard library's own;
  - a core unit that opened a backend, Qt or X11 header anywhere, through anything;
  - a project file opening a header of a folder its target does not reach: a library
    reaches its own folders and those of the libraries it links itself, a program or a
    test those of every library it links, through every link;
  - a header opened by a path with . or .. in it;
  - a unit that does not preprocess.
Only what a project file opens directly is held to the standard-library rule: the standard
library's own headers open libc's, and are not the core's doing.

The graph is the one CMake made (<build>/include-graph.tsv, cmake/IncludeGraph.cmake), and
it is refused when it has a cycle, when a core library links a project library its
jorv_core_library call does not declare (or misses one it does), or when a core unit is
compiled with the include root of a core library outside what its call declares.
Besides, from the tree: a source no target compiles, or a header in a folder no target
compiles from, so that a stray file cannot hide.

usage: check-includes.py [build folder]   (default: build)
"""

import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import time
from collections import defaultdict

HEADER = re.compile(r"\.(h|hh|hpp|hxx|inc|ipp|tpp)$")
# The C library's headers as the C++ standard names them ([support.c.headers]).
C_HEADERS = {
    f"{name}.h"
    for name in "assert complex ctype errno fenv float inttypes limits locale math setjmp "
    "signal stdalign stdarg stdbool stddef stdint stdio stdlib string tgmath time uchar "
    "wchar wctype".split()
}
CHECKED_FOLDERS = ("src", "webshell", "tests")


def outside_kind(path):
    if re.search(r"/qt[56]/|/Qt[A-Za-z]*/|/Qt[A-Za-z]*\.h$", path):
        return "a Qt header"
    if re.search(r"/(X11|xcb)/", path):
        return "an X11 header"
    return "a header of the OS or of another library"


class Check:
    def __init__(self, build):
        self.build = os.path.realpath(build)
        self.refusals = {}
        cache = os.path.join(self.build, "CMakeCache.txt")
        graph = os.path.join(self.build, "include-graph.tsv")
        commands = os.path.join(self.build, "compile_commands.json")
        for needed in (cache, graph, commands):
            if not os.path.isfile(needed):
                sys.exit(f"check-includes: no {needed}; configure the build first")
        with open(cache) as lines:
            for line in lines:
                if line.startswith("CMAKE_HOME_DIRECTORY:"):
                    self.tree = os.path.realpath(line.split("=", 1)[1].strip())
        self.read_graph(graph)
        with open(commands) as entries:
            self.read_units(json.load(entries))

    # ---- the graph --------------------------------------------------------------------

    def read_graph(self, path):
        self.type_of = {}
        self.links_of = defaultdict(list)
        self.sources_of = defaultdict(set)
        self.targets_of_file = defaultdict(set)
        self.core = {}  # target -> its place, bottom first
        self.declared = defaultdict(set)
        self.root_of = {}
        with open(path) as lines:
            for line in lines:
                target, kind, fact, value = line.rstrip("\n").split("\t")
                self.type_of[target] = kind
                if fact == "source":
                    self.sources_of[target].add(value)
                    self.targets_of_file[value].add(target)
                elif fact == "link":
                    self.links_of[target].append(value)
                elif fact == "core":
                    self.core[target] = int(value)
                elif fact == "declared":
                    self.declared[target].add(value)
                elif fact == "root":
                    self.root_of[target] = value
        self.base = min(self.core, key=self.core.get) if self.core else None

    def folders_of(self, target):
        return {os.path.dirname(source) for source in self.sources_of[target]}

    def reach(self, target):
        """The folders a file of the target may open headers from."""
        deep = self.type_of.get(target) == "EXECUTABLE"
        seen, folders = set(), set()

        def visit(name):
            if name in seen:
                return
            seen.add(name)
            folders.update(self.folders_of(name))
            for link in self.links_of[name]:
                if deep or self.type_of.get(link) == "INTERFACE_LIBRARY":
                    visit(link)
                else:
                    seen.add(link)
                    folders.update(self.folders_of(link))

        visit(target)
        return folders

    def check_graph(self):
        # A cycle anywhere among the project's targets.
        state = {}
        stack = []

        def visit(target):
            state[target] = "open"
            stack.append(target)
            for link in self.links_of[target]:
                if state.get(link) == "open":
                    cycle = stack[stack.index(link) :] + [link]
                    self.refuse(
                        "the library graph",
                        f"has a cycle: {' -> '.join(cycle)}; a library links only those below it",
                    )
                elif link not in state:
                    visit(link)
            stack.pop()
            state[target] = "done"

        for target in sorted(self.type_of):
            if target not in state:
                visit(target)
        # Each core library links the project libraries its call declares, no more, no less.
        for target in sorted(self.core, key=self.core.get):
            linked = set(self.links_of[target])
            for extra in sorted(linked - self.declared[target]):
                below = self.core.get(extra, len(self.core)) < self.core[target]
                order = "" if below else f", and {extra} is not below it in the declared order"
                self.refuse(
                    target,
                    f"links {extra}, which its jorv_core_library call does not declare{order}",
                )
            for missing in sorted(self.declared[target] - linked):
                self.refuse(target, f"does not link {missing}, which its call declares")

    def declared_closure(self, target):
        closure, todo = set(), [target]
        while todo:
            name = todo.pop()
            if name not in closure:
                closure.add(name)
                todo.extend(self.declared[name])
        return closure

    # ---- the units --------------------------------------------------------------------

    def relative(self, path):
        """The path inside the source tree (not its build folder), or None."""
        real = os.path.realpath(path)
        if real == self.build or real.startswith(self.build + os.sep):
            return None
        if real.startswith(self.tree + os.sep):
            return os.path.relpath(real, self.tree)
        return None

    def read_units(self, entries):
        self.units = []
        self.unit_targets_of_folder = defaultdict(set)
        self.compiled = set()
        for entry in entries:
            arguments = entry.get("arguments") or shlex.split(entry["command"])
            file = os.path.join(entry["directory"], entry["file"])
            name = self.relative(file)
            if name is None:
                continue  # generated by the build: moc's, the resources'
            output = arguments[arguments.index("-o") + 1]
            found = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
            target = found.group(1) if found else None
            if target not in self.type_of:
                self.refuse(name, f"is compiled by {target}, a target the graph does not hold")
                continue
            self.compiled.add(name)
            self.unit_targets_of_folder[os.path.dirname(name)].add(target)
            self.units.append((name, target, entry["directory"], arguments, file))

    def preprocess(self, directory, arguments, file, as_header=False):
        command = [arguments[0], "-E", "-H", "-o", os.devnull]
        skip = False
        for argument in arguments[1:]:
            if skip:
                skip = False
            elif argument in ("-o", "-MF", "-MT", "-MQ"):
                skip = True
            elif argument in ("-c", "-MD", "-MMD") or argument == file:
                continue
            else:
                command.append(argument)
        command += ["-x", "c++", file] if as_header else [file]
        done = subprocess.run(command, cwd=directory, capture_output=True, text=True)
        opened, errors = [], []
        for line in done.stderr.splitlines():
            found = re.match(r"^(\.+) (.*)$", line)
            if found:
                opened.append((len(found.group(1)), found.group(2)))
            elif ": error: " in line or ": fatal error: " in line:
                errors.append(line)
        return opened, (errors or ["the preprocessor failed"]) if done.returncode else []

    def owners(self, name, unit_file, unit_target):
        """The targets a project file is held to, and whether every one must reach."""
        if name == unit_file:
            return {unit_target}, True
        listed = self.targets_of_file.get(name)
        sibling = re.sub(r"\.[^./]+$", ".cpp", name)
        listed = listed or self.targets_of_file.get(sibling)
        if listed:
            return listed, True
        folder = os.path.dirname(name)
        return self.unit_targets_of_folder.get(folder, set()) | self.interface_owners(folder), False

    def interface_owners(self, folder):
        return {t for t in self.type_of if folder in self.folders_of(t)}

    def is_core_folder(self, folder):
        return folder in self.core_folders

    def is_backend(self, folder):
        return folder.startswith(self.backend_prefix)

    def standard(self, printed):
        path = os.path.normpath(printed)
        if any(path.startswith(d + os.sep) for d in self.cxx_dirs):
            return True
        return any(os.path.relpath(path, d) in C_HEADERS for d in self.system_dirs)

    def system_folders(self, compiler):
        done = subprocess.run(
            [compiler, "-xc++", "-E", "-v", os.devnull, "-o", os.devnull],
            capture_output=True,
            text=True,
        )
        listed = re.search(r"search starts here:\n(.*)End of search list", done.stderr, re.S)
        dirs = [os.path.normpath(d.strip()) for d in listed.group(1).splitlines() if d.startswith(" ")]
        self.system_dirs = dirs
        self.cxx_dirs = [d for d in dirs if "/c++/" in d + "/"]

    def examine(self, unit, target, opened, errors, header=None):
        """Refuses what one preprocessing opened against the rules."""
        core_unit = target in self.core
        where = f"{unit} [{target}]" if header is None else f"{header} by itself, as in {target}"
        start = header or unit
        chain = [(os.path.join(self.tree, start), start)]
        foreign = None
        for depth, printed in opened:
            del chain[depth:]
            opener_path, opener = chain[-1]
            name = self.relative(printed)
            chain.append((printed, name))
            if name is None and foreign is None and "of the OS" not in outside_kind(printed):
                foreign = (printed, opener or opener_path)
            if opener is None:
                if name and core_unit and self.is_backend(os.path.dirname(name)):
                    self.refuse(
                        name,
                        f"opened through {opener_path}, from outside the project, in a core "
                        "unit: the core reaches a backend only through the platform's interfaces",
                        where,
                    )
                continue
            folder = os.path.dirname(opener)
            if name is None:
                if self.is_core_folder(folder) and not self.standard(printed):
                    real = os.path.realpath(printed)
                    link = f" (a link to {real})" if real != os.path.normpath(printed) else ""
                    self.refuse(
                        opener,
                        f"opens {printed}{link}: {outside_kind(printed)}; the core includes "
                        "only the C++ standard library from outside the project",
                        where,
                    )
                continue
            parts = printed.split("/")
            if "." in parts or ".." in parts:
                self.refuse(
                    opener,
                    f"opens {name} as {printed}: it names a folder by . or ..; name it from "
                    "its root",
                    where,
                )
            into = os.path.dirname(name)
            if into == folder:
                continue
            if self.is_core_folder(folder) and self.is_backend(into):
                self.refuse(
                    opener,
                    f"opens {name}: the core and the interfaces it sees reach a backend only "
                    "through the platform's interfaces",
                    where,
                )
                continue
            if core_unit and self.is_backend(into):
                self.refuse(opener, f"opens {name}: a backend, in a core unit", where)
                continue
            owners, every = self.owners(opener, unit if header is None else None, target)
            if not owners:
                continue  # refused from the tree: no target compiles beside it
            missing = sorted(o for o in owners if into not in self.reaches[o])
            if missing and (every or len(missing) == len(owners)):
                self.refuse(
                    opener,
                    f"opens {name}: {into}/ is not in what {' '.join(missing)} links or "
                    "compiles; link its library in CMakeLists.txt",
                    where,
                )
        if core_unit and foreign:
            printed, opener = foreign
            self.refuse(
                unit,
                f"is a core unit and opens {printed}, {outside_kind(printed)} (through "
                f"{opener})",
                where,
            )
        for error in errors[:1]:
            self.refuse(start, f"does not preprocess: {error}", where)

    def check_roots(self, unit, target, arguments):
        """A core unit sees the include roots of its call's declared libraries only."""
        if target not in self.core:
            return
        allowed = {self.root_of[t] for t in self.declared_closure(target) if t in self.root_of}
        known = set(self.root_of.values())
        for index, argument in enumerate(arguments):
            path = None
            if argument in ("-I", "-isystem", "-iquote", "-idirafter") and index + 1 < len(arguments):
                path = arguments[index + 1]
            elif argument.startswith("-I") and len(argument) > 2:
                path = argument[2:]
            if path in known and path not in allowed:
                owner = next(t for t, r in self.root_of.items() if r == path)
                self.refuse(
                    target,
                    f"is compiled with the include root of {owner}, a library its "
                    "jorv_core_library call does not declare",
                    unit,
                )

    def check_tree(self):
        for top in CHECKED_FOLDERS:
            for folder, _, files in os.walk(os.path.join(self.tree, top)):
                for base in sorted(files):
                    name = os.path.relpath(os.path.join(folder, base), self.tree)
                    where = os.path.dirname(name)
                    if base.endswith(".cpp") and name not in self.compiled:
                        self.refuse(name, "no target compiles it; list it in its CMakeLists.txt")
                    elif HEADER.search(base) and not (
                        self.unit_targets_of_folder.get(where) or self.interface_owners(where)
                    ):
                        self.refuse(
                            name,
                            "no target compiles a file beside it; list its folder in a "
                            "CMakeLists.txt",
                        )

    def refuse(self, subject, rule, unit=None):
        units = self.refusals.setdefault((subject, rule), [])
        if unit and unit not in units:
            units.append(unit)

    def run(self):
        started = time.monotonic()
        self.check_graph()
        self.core_folders = set()
        for target in self.core:
            self.core_folders |= self.folders_of(target)
        base_folders = self.folders_of(self.base) if self.base else set()
        self.backend_prefix = (min(base_folders) + "/") if base_folders else "\0"
        self.reaches = {target: self.reach(target) for target in self.type_of}
        if not self.units:
            sys.exit("check-includes: the build compiles no unit of the tree")
        self.system_folders(self.units[0][3][0])
        self.check_tree()

        jobs = len(os.sched_getaffinity(0))
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            results = list(
                pool.map(lambda u: self.preprocess(u[2], u[3], u[4]), self.units)
            )
            # Each header of src/ (the core's and the platform's, that a unit opened or
            # not) by itself, with the flags of a unit of its folder, else of a unit that
            # opened it.
            headers = {}
            for (name, target, directory, arguments, file), (opened, _) in zip(self.units, results):
                self.check_roots(name, target, arguments)
                for _, printed in opened:
                    header = self.relative(printed)
                    if header and header.startswith("src/") and header not in self.compiled:
                        headers.setdefault(header, (target, directory, arguments, file))
            by_folder = {}
            for unit in self.units:
                by_folder.setdefault(os.path.dirname(unit[0]), unit)
            for folder, _, files in os.walk(os.path.join(self.tree, "src")):
                for base in files:
                    name = os.path.relpath(os.path.join(folder, base), self.tree)
                    if HEADER.search(base):
                        headers.setdefault(name, None)
            lone = []
            for header, first in sorted(headers.items()):
                unit = by_folder.get(os.path.dirname(header))
                if unit:
                    first = (unit[1], unit[2], unit[3], unit[4])
                if first:
                    lone.append((header, first))
            lone_results = list(pool.map(self.preprocess_header, lone))
        for (name, target, _, _, _), (opened, errors) in zip(self.units, results):
            self.examine(name, target, opened, errors)
        for (header, (target, _, _, _)), (opened, _) in zip(lone, lone_results):
            # A header by itself need not preprocess (it may rely on what its users
            # define first); what it opens is held to the rules all the same.
            self.examine(header, target, opened, [], header=header)

        seconds = time.monotonic() - started
        for (subject, rule), units in self.refusals.items():
            seen = ""
            if units:
                more = f", and {len(units) - 1} more units" if len(units) > 1 else ""
                seen = f" (in {units[0]}{more})"
            print(f"{subject}: {rule}{seen}", file=sys.stderr)
        if self.refusals:
            print(f"check-includes: {len(self.refusals)} refused", file=sys.stderr)
            return 1
        print(
            f"check-includes: {len(self.units)} units and {len(lone)} headers open only "
            f"along the library graph ({seconds:.1f} s)"
        )
        return 0

    def preprocess_header(self, item):
        header, (target, directory, arguments, file) = item
        swapped = [os.path.join(self.tree, header) if a == file else a for a in arguments]
        return self.preprocess(directory, swapped, os.path.join(self.tree, header), as_header=True)


if __name__ == "__main__":
    sys.exit(Check(sys.argv[1] if len(sys.argv) > 1 else "build").run())
