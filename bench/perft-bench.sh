#!/usr/bin/env bash
# Measures quorvel-perft against Stockfish's own perft on the six standard positions.
# The two programs run in turn, RUNS times each (default 3); the fastest run of each
# counts. Stockfish's start-up (process start and network load, measured as a
# "go perft 1" run) is subtracted from its times; quorvel-perft's start-up is not.
# Prints per position the nodes per second of both and their ratio, then the geometric
# mean of the ratios as the last line.
#
#   bench/perft-bench.sh [path/to/quorvel-perft] [path/to/stockfish]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
perft=${1:-$root/build/tools/quorvel-perft}
stockfish=${2:-/usr/games/stockfish}
runs=${RUNS:-3}

for program in "$perft" "$stockfish"; do
    if [ ! -x "$program" ]; then
        echo "perft-bench: $program is not an executable (build quorvel-perft, install stockfish)" >&2
        exit 2
    fi
done

positions=(
    "start|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1|6|119060324"
    "Kiwipete|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1|5|193690690"
    "position 3|8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1|7|178633661"
    "position 4|r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1|6|706045033"
    "position 5|rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8|5|89941194"
    "position 6|r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10|5|164075551"
)

now() { date +%s%N; }

# Runs a command with its output in $out; sets $elapsed to the wall time in nanoseconds.
timed() {
    local start end
    start=$(now)
    out=$("$@")
    end=$(now)
    elapsed=$((end - start))
}

stockfish_perft() {
    printf 'position fen %s\ngo perft %s\nquit\n' "$1" "$2" | "$stockfish"
}

nodes_of() { awk '/^Nodes searched:/ { n = $3 } END { print n }' <<<"$out"; }

best() { # the smaller of two times, the first may be empty
    if [ -z "$1" ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi
}

startup=""
for ((i = 0; i < runs + 2; i++)); do
    timed stockfish_perft "${positions[0]#*|}" 1
    startup=$(best "$startup" "$elapsed")
done

printf '%-11s %11s %16s %16s %7s\n' position nodes "quorvel Mn/s" "stockfish Mn/s" ratio
results=()
for entry in "${positions[@]}"; do
    IFS='|' read -r name fen depth expected <<<"$entry"
    ours="" theirs=""
    for ((i = 0; i < runs; i++)); do
        timed "$perft" "$depth" "$fen"
        if [ "$(nodes_of)" != "$expected" ]; then
            echo "perft-bench: quorvel-perft counted $(nodes_of) nodes for $name, not $expected" >&2
            exit 1
        fi
        ours=$(best "$ours" "$elapsed")
        timed stockfish_perft "$fen" "$depth"
        if [ "$(nodes_of)" != "$expected" ]; then
            echo "perft-bench: stockfish counted $(nodes_of) nodes for $name, not $expected" >&2
            exit 1
        fi
        theirs=$(best "$theirs" "$elapsed")
    done
    line=$(awk -v n="$expected" -v q="$ours" -v s="$theirs" -v st="$startup" -v name="$name" 'BEGIN {
        sf = s - st; if (sf < 1) sf = 1
        qn = n / q * 1000; sn = n / sf * 1000
        printf "%-11s %11d %16.1f %16.1f %7.2f", name, n, qn, sn, qn / sn
    }')
    echo "$line"
    results+=("$(awk '{ print $NF }' <<<"$line")")
done

printf '%s\n' "${results[@]}" | awk '
    { sum += log($1); if (min == "" || $1 < min) min = $1; n++ }
    END { printf "lowest ratio %.2f; geometric mean of the ratios: %.2f\n", min, exp(sum / n) }'
