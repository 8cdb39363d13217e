#!/bin/sh
# A Firebird server instance of its own in one folder: configuration, security database, lock and
# temporary folders, and a port of its own, listening on 127.0.0.1 only. It never reads or writes the
# system server's configuration or security database, so it can run beside a system server in use.
#
#   firebird-instance.sh prepare DIR [PORT]   makes the instance; reads its SYSDBA password as the
#                                             first line of standard input; PORT defaults to a free one
#   firebird-instance.sh run DIR              runs the server in the foreground (exec: the caller's
#                                             child is the server itself)
#   firebird-instance.sh start DIR            runs it in the background and waits until it answers
#   firebird-instance.sh stop DIR             stops a server started with start
#   firebird-instance.sh port DIR             prints the instance's port
#   firebird-instance.sh system-state          prints what an instance must never change of the
#                                             system's server, to compare before and after
#
# The engine reads its root folder from FIREBIRD and its lock folder from FIREBIRD_LOCK; the root
# holds the instance's firebird.conf and databases.conf and links to the system's messages, plugins
# and character sets, which the instance only reads.
set -eu

FIREBIRD_SERVER=${FIREBIRD_SERVER:-/usr/sbin/firebird}

die() {
    echo "firebird-instance: $*" >&2
    exit 1
}

# The system's Firebird root: where firebird.msg lies beside the plugins.
system_root() {
    if [ -n "${FIREBIRD_SYSTEM_ROOT:-}" ]; then
        echo "$FIREBIRD_SYSTEM_ROOT"
        return
    fi
    for dir in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0 /usr/lib/firebird /opt/firebird; do
        if [ -f "$dir/firebird.msg" ] && [ -d "$dir/plugins" ]; then
            echo "$dir"
            return
        fi
    done
    die "no Firebird 3 installation found (package firebird3.0-server)"
}

free_port() {
    /usr/bin/python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}

# The engine's folders for this instance, for this shell and what it starts.
use_instance() {
    FIREBIRD=$1/root
    FIREBIRD_LOCK=$1/lock
    FIREBIRD_TMP=$1/tmp
    export FIREBIRD FIREBIRD_LOCK FIREBIRD_TMP
}

prepare() {
    dir=$1
    port=${2:-}
    [ -e "$dir/root/firebird.conf" ] && die "$dir already holds an instance"
    command -v isql-fb >/dev/null || die "isql-fb is missing (package firebird3.0-utils)"
    [ -x "$FIREBIRD_SERVER" ] || die "$FIREBIRD_SERVER is missing (package firebird3.0-server)"
    IFS= read -r password || die "no SYSDBA password on standard input"
    [ -n "$password" ] || die "the SYSDBA password is empty"
    [ -n "$port" ] || port=$(free_port)

    sys=$(system_root)
    umask 077
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    mkdir -p "$dir/root" "$dir/lock" "$dir/tmp" "$dir/data"
    for entry in "$sys"/*; do
        case $(basename "$entry") in
        *.conf) ;; # the instance's own, below
        *) ln -s "$entry" "$dir/root/$(basename "$entry")" ;;
        esac
    done
    [ -f "$sys/plugins.conf" ] && cp "$sys/plugins.conf" "$dir/root/plugins.conf"
    # An IPv4 address given as IPv6 keeps the server on the loopback interface without the log
    # line (in the system's log folder) that binding an IPv4 address costs.
    cat >"$dir/root/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = ::ffff:127.0.0.1
SecurityDatabase = $dir/security3.fdb
TempDirectories = $dir/tmp
IpcName = trelvani_$port
UdfAccess = None
EOF
    cat >"$dir/root/databases.conf" <<EOF
security.db = $dir/security3.fdb
EOF
    # The security database is made through the embedded engine under the instance's settings:
    # the password goes through standard input, never on a command line.
    quoted=$(printf '%s' "$password" | sed "s/'/''/g")
    output=$(
        use_instance "$dir"
        printf "create database '%s' user 'SYSDBA';\ncreate user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
            "$dir/security3.fdb" "$quoted" | isql-fb -q 2>&1
    ) || die "the security database cannot be made: $output"
    [ -z "$output" ] || die "the security database cannot be made: $output"
    echo "$port" >"$dir/port"
}

run() {
    dir=$(cd "$1" && pwd)
    [ -f "$dir/root/firebird.conf" ] || die "$dir holds no instance"
    use_instance "$dir"
    exec "$FIREBIRD_SERVER"
}

answers() {
    /usr/bin/python3 -c 'import socket, sys
s = socket.socket()
s.settimeout(1)
sys.exit(s.connect_ex(("127.0.0.1", int(sys.argv[1]))))' "$1"
}

start() {
    dir=$(cd "$1" && pwd)
    port=$(cat "$dir/port")
    answers "$port" && die "port $port is taken"
    nohup "$0" run "$dir" >"$dir/server.out" 2>&1 &
    echo $! >"$dir/server.pid"
    tries=0
    until answers "$port"; do
        tries=$((tries + 1))
        if [ $tries -ge 100 ] || ! kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; then
            stop "$dir"
            die "the server does not answer on port $port: $(cat "$dir/server.out")"
        fi
        sleep 0.1
    done
}

stop() {
    dir=$(cd "$1" && pwd)
    [ -f "$dir/server.pid" ] || return 0
    pid=$(cat "$dir/server.pid")
    # Only the server of this instance: its environment names this folder.
    if kill -0 "$pid" 2>/dev/null && tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "FIREBIRD=$dir/root"; then
        kill "$pid"
        tries=0
        while kill -0 "$pid" 2>/dev/null && [ $tries -lt 100 ]; do
            tries=$((tries + 1))
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
    fi
    rm -f "$dir/server.pid"
}

# The system's server processes (those of other users: instances run as the user who starts them)
# and, while none runs, its configuration and security database (path, size, time of change): a
# running server changes its own security database at every login.
system_state() {
    me=$(id -u)
    processes=$(
        for p in /proc/[0-9]*; do
            # A process may end between the listing and the look: that is no error.
            program=$({ tr '\0' '\n' <"$p/cmdline" | head -n 1; } 2>/dev/null) || continue
            case $program in
            /usr/sbin/firebird | /usr/sbin/fbguard)
                [ "$(stat -c %u "$p" 2>/dev/null)" = "$me" ] || echo "process ${p#/proc/} $program"
                ;;
            esac
        done | sort
    )
    if [ -n "$processes" ]; then
        echo "$processes"
        return
    fi
    find /etc/firebird /var/lib/firebird -type f -printf 'file %p %s %T@\n' 2>/dev/null | sort || true
}

if [ "${1:-}" = system-state ]; then
    system_state
    exit 0
fi
[ $# -ge 2 ] || die "usage: $0 prepare|run|start|stop|port DIR [PORT] | system-state"
command=$1
shift
case $command in
prepare) prepare "$@" ;;
run) run "$1" ;;
start) start "$1" ;;
stop) stop "$1" ;;
port) cat "$1/port" ;;
*) die "unknown command $command" ;;
esac
