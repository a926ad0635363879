#!/usr/bin/env bash
# Fails when a file includes a header it may not see:
# - a library includes one above it: kiln (engine/) <- foundation <- services
#   <- presentation <- devtools <- game <- app; actors sees only foundation and
#   the engine, and only game and app see actors;
# - tests/X includes a library above X, or the test helpers of a test folder
#   above X (tests/support is open to all; tests/e2e and tests/courses stand
#   where app does); no library includes anything from tests/;
# - an engine module's header includes another module's header beyond core,
#   runtime and the modules listed for it below (what each needs today; a new
#   edge is a design change, made here on purpose).
# bench/ and fuzz/ may include anything. Prints one line per offending include.
set -euo pipefail
cd "$(dirname "$0")/.."

find engine foundation services presentation devtools game actors app tests \
    \( -name '*.h' -o -name '*.hpp' -o -name '*.inl' -o -name '*.cpp' \) -print0 |
  xargs -0 grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
  awk '
BEGIN {
    split("engine foundation services presentation devtools game app", order, " ")
    for (i in order) level[order[i]] = i
    # Engine modules whose headers may include other modules than core and runtime.
    headerDeps["anim"] = ""
    headerDeps["audio"] = "anim"
    headerDeps["gui"] = "ui"
    headerDeps["input"] = ""
    headerDeps["nav"] = "scene"
    headerDeps["net"] = ""
    headerDeps["physics"] = "resources"
    headerDeps["platform"] = "resources"
    headerDeps["prefs"] = ""
    headerDeps["render"] = ""
    headerDeps["resources"] = "scene"
    headerDeps["scene"] = ""
    headerDeps["test"] = ""
    headerDeps["ui"] = "input"
    bad = 0
}
# The library (or test folder) a path belongs to: "game", "tests/game", ...
function owner(path,    parts) {
    split(path, parts, "/")
    if (parts[1] == "tests") return "tests/" parts[2]
    return parts[1]
}
# May code of library `from` include a header of library `to`?
function libraryMaySee(from, to) {
    if (from == to) return 1
    if (to == "actors") return level[from] >= level["game"]
    if (from == "actors") return to == "engine" || to == "foundation"
    if (!(from in level) || !(to in level)) return 0
    return level[to] <= level[from]
}
# The library a test folder tests; e2e and courses run the whole program.
function testedLibrary(folder) {
    sub(/^tests\//, "", folder)
    if (folder == "e2e" || folder == "courses") return "app"
    return folder
}
function complain(where, text) {
    print where ": " text
    bad = 1
}
{
    # grep -Hn: file:line:text
    colon = index($0, ":"); file = substr($0, 1, colon - 1)
    rest = substr($0, colon + 1); colon = index(rest, ":"); line = substr(rest, 1, colon - 1)
    text = substr(rest, colon + 1)
    if (!match(text, /"[^"]+"/)) next
    included = substr(text, RSTART + 1, RLENGTH - 2)
    to = owner(included)
    if (!(to in level) && to != "actors" && to !~ /^tests\//) next   # third-party or same-folder name
    from = owner(file)
    where = file ":" line

    if (from ~ /^tests\//) {
        lib = testedLibrary(from)
        if (to ~ /^tests\//) {
            if (to == from || to == "tests/support") next
            if (!libraryMaySee(lib, testedLibrary(to))) complain(where, from " may not include " included)
        } else if (!libraryMaySee(lib, to)) {
            complain(where, from " tests " lib " and may not include " included)
        }
        next
    }
    if (to ~ /^tests\//) { complain(where, from " may not include test code " included); next }
    if (!libraryMaySee(from, to)) { complain(where, from " may not include " included " (not a library below it)"); next }

    # Engine module headers.
    if (from == "engine" && to == "engine" && file ~ /\.(h|hpp|inl)$/) {
        split(file, f, "/"); split(included, t, "/")
        module = f[2]; target = t[2]
        if (target == module || target == "core" || target == "runtime") next
        if (!(module in headerDeps)) { complain(where, "engine module " module " is not listed in scripts/check_layers.sh"); next }
        n = split(headerDeps[module], allowed, " ")
        ok = 0
        for (i = 1; i <= n; ++i) if (allowed[i] == target) ok = 1
        if (!ok) complain(where, "a header of engine/" module " may not include " included " (engine/" module " sees core, runtime" (n ? ", " headerDeps[module] : "") ")")
    }
}
END {
    if (bad) print "check_layers: includes against the layering (see scripts/check_layers.sh)" > "/dev/stderr"
    exit bad
}'
