#!/usr/bin/env bash
# Files read over HTTP and from an S3-compatible store, from the range
# server on 127.0.0.1: every command prints for the location exactly what
# it prints for the local file, and each way a server can fail gives one
# message naming the location (never its credentials) and exit code 1.
#   check_remote.sh VANTREL_CLI SEGY_FILE LIST_BESIDE
set -uo pipefail
cli=$1
file=$2
list_beside=$3
here=$(cd "$(dirname "$0")" && pwd)
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
command -v python3 >/dev/null || { echo "python3 is missing (./scripts/setup.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
files=$work/files
mkdir -p "$files/bucket/a dir"
cp "$file" "$files/line.sgy"
cp "$file" "$files/50%.sgy"
cp "$file" "$files/bucket/a dir/line 1.sgy"
for name in "line 2.SGY" "line 3.sgy" "notes.txt" "sub/line 4.sgy"; do
    mkdir -p "$(dirname "$files/bucket/a dir/$name")"
    cp "$file" "$files/bucket/a dir/$name"
done
# The line's traces four times over: larger than what the open reads at once.
{
    cat "$file"
    for _ in 1 2 3; do tail -c +3601 "$file"; done
} >"$files/lines.sgy"
# Three traces of 300,000 IEEE samples: a header scan over the network asks
# for the headers' own ranges, not the 1.2 MB of samples between them.
python3 - "$files/long.sgy" <<'PY'
import math, struct, sys
samples = 300000
with open(sys.argv[1], "wb") as f:
    f.write(b"\x40" * 3200)
    binary = bytearray(400)
    struct.pack_into(">hhh", binary, 16, 1000, 0, 0)
    struct.pack_into(">h", binary, 24, 5)
    struct.pack_into(">i", binary, 68, samples)
    struct.pack_into(">H", binary, 300, 0x0200)
    f.write(binary)
    for t in range(3):
        header = bytearray(240)
        struct.pack_into(">ii", header, 0, t + 1, 100 + 7 * t)
        f.write(header)
        f.write(struct.pack(">%df" % samples, *(math.sin(k * 0.01 + t) for k in range(samples))))
PY
# 600 traces of 16,200 one-byte samples, whose headers count, step and
# cycle: a scan asks for the headers alone, many ranges a request.
python3 - "$files/spans.sgy" <<'PY'
import struct, sys
samples = 16200
with open(sys.argv[1], "wb") as f:
    f.write(b"\x40" * 3200)
    binary = bytearray(400)
    struct.pack_into(">hhh", binary, 16, 2000, 0, samples)
    struct.pack_into(">h", binary, 24, 8)
    f.write(binary)
    for t in range(600):
        header = bytearray(240)
        struct.pack_into(">iii", header, 0, t + 1, 1000 - t, t // 7)
        struct.pack_into(">i", header, 20, 3 * (t % 11))
        struct.pack_into(">h", header, 114, samples)
        f.write(header)
        f.write(bytes([t % 256]) * samples)
PY
servers=()
trap 'kill "${servers[@]}" 2>/dev/null; rm -rf "$work"' EXIT
# Starts a range server on the folder with the options given, NAME naming
# its port's file; once it listens, its address is in $served.
serve() { # NAME, then the server's options
    local name=$1
    shift
    python3 "$here/range_server.py" "$files" "$@" >"$work/$name-port" 2>>"$work/server.log" &
    servers+=($!)
    for _ in $(seq 50); do [ -s "$work/$name-port" ] && break; sleep 0.1; done
    served=http://127.0.0.1:$(cat "$work/$name-port")
}
serve main
port=${served##*:}
[ -n "$port" ] || { echo "the range server did not start: $(cat "$work/server.log")" >&2; exit 1; }
url=http://127.0.0.1:$port

same() { # what to compare, then the command's arguments with @ for FILE
    local name=$1
    shift
    local local_args=() remote_args=()
    for a in "$@"; do
        local_args+=("${a/@/$files/line.sgy}")
        remote_args+=("${a/@/$url/line.sgy}")
    done
    "$cli" "${local_args[@]}" >"$work/local" 2>&1
    "$cli" "${remote_args[@]}" >"$work/remote" 2>&1
    cmp -s "$work/local" "$work/remote" || fail "$name differs over HTTP"
}
same info info @
same "info --json" info --json @
same "scan --json" scan --json @
same list list --trace 3 @
same headers headers @ --fields 1,5,cdp,cdp_x
"$cli" scan --json "$files/long.sgy" >"$work/local" 2>&1
"$cli" scan --json "$url/long.sgy" >"$work/remote" 2>&1
cmp -s "$work/local" "$work/remote" || fail "scan of long traces differs over HTTP"
# Short traces over several of the remote source's blocks: streamed.
"$cli" scan --json "$files/lines.sgy" >"$work/local" 2>&1
"$cli" scan --json "$url/lines.sgy" >"$work/remote" 2>&1
cmp -s "$work/local" "$work/remote" || fail "scan of a streamed file differs over HTTP"
"$cli" list --trace 2 "$files/long.sgy" | tail -n 3 >"$work/local"
"$cli" list --trace 2 "$url/long.sgy" | tail -n 3 >"$work/remote"
cmp -s "$work/local" "$work/remote" || fail "the listing of a long trace differs over HTTP"
"$cli" render "$files/line.sgy" --output "$work/local.png" &&
    "$cli" render "$url/line.sgy" --output "$work/remote.png" &&
    cmp -s "$work/local.png" "$work/remote.png" || fail "render differs over HTTP"
"$cli" export "$url/line.sgy" --output "$work/remote.dbg" >/dev/null &&
    "$cli" export "$files/line.sgy" --output "$work/local.dbg" >/dev/null &&
    cmp -s "$work/local.dbg" "$work/remote.dbg" || fail "export differs over HTTP"

# An address as a user pastes it: the scheme in capitals, a space left
# unencoded in the path.
"$cli" info "$files/bucket/a dir/line 1.sgy" >"$work/local" 2>&1
"$cli" info "HTTP://127.0.0.1:$port/bucket/a dir/line 1.sgy" >"$work/remote" 2>&1
cmp -s "$work/local" "$work/remote" || fail "a pasted address: $(head -c 300 "$work/remote")"
"$cli" info "$url/50%.sgy" >"$work/remote" 2>&1
cmp -s "$work/local" "$work/remote" || fail "a % in a name: $(head -c 300 "$work/remote")"

# Headers alone, from a server that takes many ranges a request, one that
# takes 200 at most, and one that sends the first range only.
"$cli" scan --json "$files/spans.sgy" >"$work/local" 2>&1
for where in "" few/ single/; do
    "$cli" scan --json "$url/${where}spans.sgy" >"$work/remote" 2>&1
    cmp -s "$work/local" "$work/remote" || fail "scan of spans.sgy differs over HTTP (/$where)"
done

# S3 by path on a compatible store's address: anonymous, and signed.
"$cli" info "$files/line.sgy" >"$work/local"
AWS_ENDPOINT_URL=$url AWS_REGION=eu-north-1 "$cli" info "s3://bucket/a dir/line 1.sgy" \
    >"$work/s3" 2>&1
cmp -s "$work/local" "$work/s3" || fail "an anonymous S3 read differs: $(head -c 300 "$work/s3")"
AWS_ENDPOINT_URL=$url AWS_ACCESS_KEY_ID=AKIDEXAMPLE AWS_SECRET_ACCESS_KEY=topsecret \
    "$cli" info "s3://auth/line.sgy" >"$work/s3" 2>&1
cmp -s "$work/local" "$work/s3" || fail "a signed S3 read differs: $(head -c 300 "$work/s3")"
# A signed scan, which opens with a request for the whole object.
"$cli" scan --json "$files/lines.sgy" >"$work/scan-local" 2>&1
AWS_ENDPOINT_URL=$url AWS_ACCESS_KEY_ID=AKIDEXAMPLE AWS_SECRET_ACCESS_KEY=topsecret \
    "$cli" scan --json "s3://auth/lines.sgy" >"$work/s3" 2>&1
cmp -s "$work/scan-local" "$work/s3" || fail "a signed S3 scan differs: $(head -c 300 "$work/s3")"

# The window's file list beside an S3 object: the objects of its extension
# directly under its prefix, over pages of the listing.
listed=$(AWS_ENDPOINT_URL=$url "$list_beside" "s3://bucket/a dir/line 1.sgy" 2>&1)
[ "$listed" = "line 1.sgy
line 2.SGY
line 3.sgy" ] || fail "the listing beside an S3 object: $listed"
[ "$("$list_beside" "$url/line.sgy")" = line.sgy ] || fail "the listing beside an http address"

# A store too busy for the first three requests: asked again after a wait.
serve busy --busy 3
"$cli" info "$files/line.sgy" >"$work/local" 2>&1
"$cli" info "$served/line.sgy" >"$work/remote" 2>&1
cmp -s "$work/local" "$work/remote" || fail "a busy server: $(head -c 300 "$work/remote")"
# One whose first two answers are an internal error, as a store's in passing.
serve failing --busy 2 --busy-status 500
"$cli" info "$served/line.sgy" >"$work/remote" 2>&1
cmp -s "$work/local" "$work/remote" || fail "a passing server error: $(head -c 300 "$work/remote")"

# A server that serves two connections of a client at a time, or one: the
# fetching threads it refuses leave their requests to the ones it serves,
# and the opening request does not keep its connection.
"$cli" scan --json "$files/spans.sgy" >"$work/scanned" 2>&1
"$cli" render "$files/spans.sgy" --output "$work/local.png"
for connections in 2 1; do
    serve "few$connections" --max-connections "$connections"
    "$cli" scan --json "$served/spans.sgy" >"$work/remote" 2>&1
    cmp -s "$work/scanned" "$work/remote" ||
        fail "a scan from a server of $connections connections: $(head -c 300 "$work/remote")"
    "$cli" render "$served/spans.sgy" --output "$work/remote.png" &&
        cmp -s "$work/local.png" "$work/remote.png" ||
        fail "render from a server of $connections connections differs"
done

refused() { # expected words, then the command's arguments
    local words=$1
    shift
    local out code
    out=$("$@" 2>&1)
    code=$?
    [ "$code" -eq 1 ] || fail "$* exits $code, not 1"
    grep -qF -- "$words" <<<"$out" || fail "$* says: $out"
    grep -q topsecret <<<"$out" && fail "$* shows the secret: $out"
    [ "$(wc -l <<<"$out")" -le 2 ] || fail "$* says too much: $out"
}
# https from a server whose certificate no authority signed.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout "$work/key.pem" \
    -out "$work/cert.pem" >/dev/null 2>&1 || fail "openssl could not make a certificate"
serve tls --tls "$work/cert.pem" "$work/key.pem"
refused "certificate could not be verified" "$cli" info "${served/http:/https:}/line.sgy"
refused "HTTP 404" "$cli" info "$url/missing.sgy"
refused "byte ranges" "$cli" info "$url/whole/line.sgy"
# A scan of every trace opens with a request for the whole file; a server
# that answers it with the whole file (200) is asked for the first block.
"$cli" scan --json "$url/fullrange/lines.sgy" >"$work/remote" 2>&1
"$cli" scan --json "$files/lines.sgy" 2>&1 | cmp -s - "$work/remote" ||
    fail "a scan from a server that answers the whole file's range with 200 differs"
refused "HTTP 404" "$cli" scan "$url/missing.sgy"
refused "byte ranges" "$cli" scan "$url/whole/line.sgy"
refused "certificate could not be verified" "$cli" scan "${served/http:/https:}/line.sgy"
: >"$files/empty.sgy"
"$cli" scan "$files/empty.sgy" >"$work/empty-local" 2>&1
"$cli" scan "$url/empty.sgy" >"$work/empty-remote" 2>&1
cmp -s "$work/empty-local" "$work/empty-remote" ||
    fail "a scan of an empty file: $(head -c 300 "$work/empty-remote")"
refused "Couldn't connect" "$cli" info "http://127.0.0.1:1/line.sgy"
refused "changed on the server" "$cli" scan --mode last "$url/growing/lines.sgy"
refused "\"http://127.0.0.1:$port/missing.sgy\"" "$cli" list "http://me:topsecret@127.0.0.1:$port/missing.sgy"
# A redirected address is followed, a loop of redirections is not.
"$cli" info "$url/moved/line.sgy" >"$work/remote" 2>&1
cmp -s "$work/local" "$work/remote" || fail "a redirected address: $(head -c 300 "$work/remote")"
refused "redirected the request more than 10 times" "$cli" info "$url/loop/line.sgy"
# A presigned address opens as its path does and is named without its signature.
"$cli" info "$url/line.sgy?X-Amz-Signature=topsecret" >"$work/remote" 2>&1
cmp -s "$work/local" "$work/remote" || fail "a presigned address: $(head -c 300 "$work/remote")"
refused "?X-Amz-Signature=***\"" "$cli" info "$url/missing.sgy?X-Amz-Signature=topsecret"
refused "HTTP 403" env AWS_ENDPOINT_URL="$url" AWS_ACCESS_KEY_ID=OTHER AWS_SECRET_ACCESS_KEY=topsecret \
    "$cli" info "s3://auth/line.sgy"
refused "s3://BUCKET/KEY" "$cli" info "s3://bucket-only"
# A trace the file does not hold is named with the location, never its password.
refused "holds no trace 9999999" "$cli" list "http://me:topsecret@127.0.0.1:$port/line.sgy" --trace 9999999
refused "holds no trace 9999999" "$cli" headers "http://me:topsecret@127.0.0.1:$port/line.sgy" \
    --fields cdp --traces 9999999:

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) of remote files failed" >&2
    exit 1
fi
echo "Remote files passed every check."
