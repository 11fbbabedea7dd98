#!/usr/bin/env bash
# Installs the program into a scratch prefix and starts the installed copy there, headless, as
# an ordinary user with an empty home folder, to see which database file it opens:
#   1. a program folder the user cannot write, no file beside it: the user's data folder,
#      where the first start makes the file with the shipped catalogue; a registration saved
#      there is found again by the next start;
#   2. a writable folder with mcm.db beside the program: that file, and no data folder;
#   3. mcm.db beside the program in a folder the user cannot write: the user's data folder;
#   4. a settings file in the user's configuration folder naming a file by a relative path:
#      that file, counted from the settings file's folder.
# Run as root (as CI does), the program runs as nobody; run as anyone else, as that user.
#   install_test.sh <build folder> <tarvelo_driver>
set -euo pipefail
build=$1
driver=$2

scratch=$(mktemp -d /tmp/tarvelo-install.XXXXXX)
cleanup() {
    chmod -R u+w "$scratch" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
chmod 755 "$scratch"  # the user must reach the program and the homes

if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    own() { chown -R nobody:nogroup "$@"; }
else
    as_user=()
    own() { :; }
fi

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
program="$scratch/prefix/bin/tarvelo"
[ -x "$program" ] || fail "no program installed at $program"
# The manual in English and, where man looks for a Chinese reader's, in Chinese.
for page in man/man1/tarvelo.1.gz man/zh_CN/man1/tarvelo.1.gz; do
    [ -s "$scratch/prefix/share/$page" ] || fail "no manual page share/$page"
done
zcat "$scratch/prefix/share/man/zh_CN/man1/tarvelo.1.gz" | grep -q '快捷键' ||
    fail "the Chinese manual page is not Chinese"
# The driver, where the user can run it (the build folder may be closed to them).
cp "$driver" "$scratch/driver"
chmod 755 "$scratch/driver"

# An empty home folder of the user's own.
new_home() {
    local home="$scratch/$1"
    mkdir -p "$home"
    own "$home"
    echo "$home"
}

# What a headless start as the user needs, and nothing else of this environment: env, then
# setpriv, then the program replace each other, so a process started so keeps its id.
user_env() {  # user_env <home>: prints the env arguments, one a line
    printf '%s\n' -i "HOME=$1" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen
    [ -z "${ASAN_OPTIONS:-}" ] || printf '%s\n' "ASAN_OPTIONS=$ASAN_OPTIONS"
    [ -z "${UBSAN_OPTIONS:-}" ] || printf '%s\n' "UBSAN_OPTIONS=$UBSAN_OPTIONS"
}
run_as_user() {  # run_as_user <home> <command...>
    local home=$1
    shift
    local vars
    mapfile -t vars < <(user_env "$home")
    env "${vars[@]}" "${as_user[@]}" "$@"
}

# Starts the installed program (or a copy) as the user; once it has a database file open and
# has come into its event loop (it then catches SIGTERM), prints the file and ends it with
# SIGTERM, as a logout does. The program must end by itself, with exit code 0.
opened_file() {  # opened_file <home> <program>
    local home=$1 exe=$2 log="$scratch/program.log" vars
    mapfile -t vars < <(user_env "$home")
    env "${vars[@]}" "${as_user[@]}" "$exe" >"$log" 2>&1 &
    local pid=$! file="" waited=0
    while :; do
        if ! kill -0 "$pid" 2>/dev/null; then
            cat "$log" >&2
            fail "the program ended by itself"
        fi
        if [ -z "$file" ]; then
            file=$(find /proc/"$pid"/fd -lname '*.db' -printf '%l\n' 2>/dev/null | head -n 1)
        fi
        # SigCgt bit 15: the program's own SIGTERM handler is in place.
        local caught=0 line
        while read -r line; do
            case "$line" in SigCgt:*) caught=${line#SigCgt:} ;; esac
        done </proc/"$pid"/status
        caught=${caught//[[:space:]]/}
        if [ -n "$file" ] && (((0x$caught >> 14) & 1)); then break; fi
        # Not a measure of speed: only a start that never comes to its window stops here.
        waited=$((waited + 1))
        if [ "$waited" -gt 600 ]; then
            kill -KILL "$pid"
            cat "$log" >&2
            fail "the program opened no database within 120 s (file: '$file')"
        fi
        sleep 0.2
    done
    kill -TERM "$pid"
    local rc=0
    wait "$pid" || rc=$?
    if [ "$rc" -ne 0 ]; then
        cat "$log" >&2
        fail "the program ended with code $rc after SIGTERM"
    fi
    echo "$file"
}

count() {  # count <file> <table>
    sqlite3 "$1" "SELECT count(*) FROM \"$2\""
}

expect_file() {  # expect_file <what> <expected> <opened>
    [ "$2" = "$3" ] || fail "$1: expected the program to open $2, it opened $3"
    echo "ok: $1: $3"
}

# 1. A program folder the user cannot write, with no file beside it.
chmod 555 "$scratch/prefix/bin"
home1=$(new_home home1)
data1="$home1/.local/share/tarvelo/mcm.db"
expect_file "read-only program folder" "$data1" "$(opened_file "$home1" "$program")"
[ -f "$data1" ] || fail "no database file in the data folder"
[ "$(stat -c %a "$(dirname "$data1")")" = 700 ] || fail "the data folder is open to other users"
[ ! -e "$scratch/prefix/bin/mcm.db" ] || fail "a file was made beside the program"
[ "$(count "$data1" 食物)" -gt 1000 ] || fail "the new file lacks the shipped foods"
[ "$(count "$data1" 运动)" -gt 100 ] || fail "the new file lacks the shipped exercises"
[ "$(count "$data1" 用户信息)" -eq 0 ] || fail "the new file already has users"

# A registration, saved through the window as a user does, in the file the program made.
said=$(run_as_user "$home1" "$scratch/driver" open "$data1")
grep -q '^message: 保存成功$' <<<"$said" || fail "registering said: $said"
[ "$(sqlite3 "$data1" "SELECT count(*) FROM 用户信息 WHERE 名字 = '新用户'")" -eq 1 ] ||
    fail "the registration is not in $data1"
before=$(stat -c %i "$data1")
expect_file "the next start" "$data1" "$(opened_file "$home1" "$program")"
[ "$(stat -c %i "$data1")" = "$before" ] || fail "the file was made again"
[ "$(sqlite3 "$data1" "SELECT count(*) FROM 用户信息 WHERE 名字 = '新用户'")" -eq 1 ] ||
    fail "the registration is gone after the next start"
echo "ok: the registration is kept in the data folder"

# 2. A folder the user may write, holding mcm.db beside the program: that file is kept.
mkdir "$scratch/own"
cp -r "$scratch/prefix/." "$scratch/own/"
chmod -R u+w "$scratch/own"
cp "$data1" "$scratch/own/bin/mcm.db"
own "$scratch/own"
home2=$(new_home home2)
expect_file "a writable mcm.db beside the program" "$scratch/own/bin/mcm.db" \
    "$(opened_file "$home2" "$scratch/own/bin/tarvelo")"
[ ! -e "$home2/.local/share/tarvelo" ] || fail "a data folder was made beside a usable file"

# 3. The same file in a folder the user cannot write: SQLite could not keep its journal
#    there, so the data folder serves.
chmod 555 "$scratch/own/bin"
expect_file "mcm.db beside a read-only program" "$home2/.local/share/tarvelo/mcm.db" \
    "$(opened_file "$home2" "$scratch/own/bin/tarvelo")"

# 4. A settings file in the user's configuration folder, naming a file by a relative path.
home3=$(new_home home3)
mkdir -p "$home3/.config/tarvelo"
printf '[database]\npath=日记/我的.db\n' >"$home3/.config/tarvelo/tarvelo.ini"
mkdir -p "$home3/.config/tarvelo/日记"
cp "$data1" "$home3/.config/tarvelo/日记/我的.db"
own "$home3"
expect_file "the file named in the user's settings" "$home3/.config/tarvelo/日记/我的.db" \
    "$(opened_file "$home3" "$program")"
[ ! -e "$home3/.local/share/tarvelo" ] || fail "a data folder was made beside a named file"

echo "all install cases passed"
