#!/usr/bin/env bash
# Installs the Debian packages the project needs (only the missing ones), builds, and then
# runs the program or the tests.
#   tools/dev.sh run    build and start the program (its database: see "Where the data lives"
#                       in README.md)
#   tools/dev.sh test   build and run the whole test suite headless
#   tools/dev.sh ci     as test, with warnings as errors, then again under ASan/UBSan with
#                       leak checking, then a short run of every fuzzer
#   tools/dev.sh fuzz [seconds]  build the fuzzers with clang and run each for that long
#                       (default 15), starting from its seeds in fuzz/corpus
#   tools/dev.sh package  Release build in build-package and the Debian package made from
#                       it (build-package/tarvelo_<version>_<arch>.deb)
#   tools/dev.sh screens FOLDER  screenshots of every view under Xvfb into FOLDER
#   tools/dev.sh bench [YARDSTICK]  Release build in build-bench, the benchmarks, a large
#                       database (build-bench/big.db, made once), every user action on it, and,
#                       given a yardstick folder (startup.sh and the floor program in floor/),
#                       start-up against that floor program on the new and the large database
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build pkg-config python3 qt6-base-dev qt6-base-dev-tools
          libqt6opengl6-dev qt6-charts-dev qt6-svg-dev qt6-image-formats-plugins libsqlite3-dev
          sqlite3 libgtest-dev
          libbenchmark-dev fonts-noto-cjk qt6-translations-l10n opencc unicode-data xvfb xauth clang
          libclang-rt-14-dev desktop-file-utils appstream dpkg-dev poppler-utils
          fonts-droid-fallback dbus at-spi2-core python3-pyatspi)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build() {  # build <dir> [cmake options...]
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" --parallel "$(nproc)"
}

# Builds the libFuzzer programs and runs each for the given seconds on a scratch copy of its
# seeds; any crash or broken property fails the run. Prints the executions per target.
fuzz() {  # fuzz <seconds>
    local seconds=$1
    cmake -S . -B build-fuzz -G Ninja -DTARVELO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build-fuzz --target fuzzers --parallel "$(nproc)"
    local scratch
    scratch=$(mktemp -d)
    local summary=()
    for seeds in fuzz/corpus/*/; do
        local name
        name=$(basename "$seeds")
        mkdir -p "$scratch/$name"
        if ! "build-fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="$scratch/" "$scratch/$name" "$seeds" >"$scratch/$name.log" 2>&1; then
            tail -n 40 "$scratch/$name.log"
            echo "fuzz: $name failed; the input is in $scratch" >&2
            return 1
        fi
        summary+=("$name: $(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$name.log") executions, no crash")
    done
    echo "fuzz, $seconds s per target:"
    printf '  %s\n' "${summary[@]}"
    rm -rf "$scratch"
}

mode=${1:-test}
install_missing
case "$mode" in
    run)
        build build
        exec build/src/tarvelo
        ;;
    test)
        build build
        QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$(nproc)"
        ;;
    ci)
        build build-ci -DTARVELO_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
        QT_QPA_PLATFORM=offscreen ctest --test-dir build-ci --output-on-failure --parallel "$(nproc)"
        build build-asan -DTARVELO_WERROR=ON -DTARVELO_SANITIZE=ON -DTARVELO_BENCHMARKS=OFF \
            -DCMAKE_BUILD_TYPE=Debug
        # LeakSanitizer is on: memory still unreachable when a test program ends fails it.
        QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"
        fuzz 15
        ;;
    fuzz)
        fuzz "${2:-15}"
        ;;
    package)
        build build-package -DCMAKE_BUILD_TYPE=Release -DTARVELO_BENCHMARKS=OFF
        (cd build-package && cpack -G DEB)
        ls build-package/*.deb
        ;;
    screens)
        build build
        QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
            build/tests/tarvelo_screens "${2:?name a folder for the screenshots}"
        ;;
    bench)
        # The program, the benchmarks and the generator; not the tests.
        cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
        targets=(tarvelo tarvelo_makedb)
        grep -q '^build bench/tarvelo_bench:' build-bench/build.ninja && targets+=(tarvelo_bench)
        cmake --build build-bench --parallel "$(nproc)" --target "${targets[@]}"
        [ -f build-bench/big.db ] || build-bench/bench/tarvelo_makedb --seed 1 --out build-bench/big.db
        if [ -x build-bench/bench/tarvelo_bench ]; then
            build-bench/bench/tarvelo_bench
            echo "Every user action in the window on the large database:"
            # On an X server, as a user's window is drawn: the offscreen platform repaints
            # some views more often than a screen does.
            if command -v xvfb-run >/dev/null; then
                QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
                    build-bench/bench/tarvelo_bench --database build-bench/big.db
            else
                build-bench/bench/tarvelo_bench --database build-bench/big.db
            fi
        else
            echo "No benchmarks: Google Benchmark was not found."
        fi
        # Start-up is measured only against a yardstick folder named on the command line: a
        # startup.sh and the floor program's sources in floor/.
        perf=${2:-}
        if [ -z "$perf" ] || [ ! -x "$perf/startup.sh" ]; then
            echo "Start-up not measured: name a folder holding startup.sh and floor/ after 'bench'."
            exit 0
        fi
        # startup.sh builds its window watcher against Xlib.
        packages=(libx11-dev)
        install_missing
        cmake -S "$perf/floor" -B build-bench/floor -G Ninja -DCMAKE_BUILD_TYPE=Release
        cmake --build build-bench/floor
        # Whole paths: startup.sh runs the programs from a folder of its own.
        here=$(pwd)
        echo "The database a first start creates:"
        "$perf/startup.sh" "$here/build-bench/src/tarvelo" "$here/build-bench/floor/floor" "" 15
        echo "The large database (build-bench/big.db):"
        "$perf/startup.sh" "$here/build-bench/src/tarvelo" "$here/build-bench/floor/floor" \
            "$here/build-bench/big.db" 15
        ;;
    *)
        echo "usage: $0 run|test|ci|fuzz [seconds]|package|screens FOLDER|bench" >&2
        exit 2
        ;;
esac
